// Paragraphs for layout tests, laid out and dumped.
#pragma once

#include <string>

#include <memory>
#include <vector>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/layout/VDocParagraphLayout.h"

namespace nubo::testing {

// A paragraph in Liberation Serif 12 pt unless the test says otherwise.
inline VRefPtr<VDocParagraph> MakeParagraph(const char* utf8, const char* font = "Liberation Serif", double size = 12) {
  auto paragraph = VRefPtr<VDocParagraph>::Adopt(new VDocParagraph(VString(utf8)));
  paragraph->SetFontFullName(VString(font));
  paragraph->SetFontSize(VDimensionCSS(size, kCSSUnitPoint));
  return paragraph;
}

// A paragraph "<label> #" whose last character is a reference to a host expression.
inline VRefPtr<VDocParagraph> MakeExpressionParagraph(const char* label, const char* expression) {
  VString text = VString(label) + VString(" #");
  const sLONG at = text.GetLength() - 1;
  VTreeTextStyle runs(text.GetLength());
  std::vector<VTextStyle> sequence(1);
  sequence[0].SetRange(at, at + 1);
  sequence[0].SetSpanRef(std::make_unique<VSpanTextRef>(kSpanTextRefExpression, VString(expression), VString("?")));
  runs.BuildCascadingStylesFromSequentialStyles(sequence, true);
  VTreeTextStyle::UpdateSpanRefs(text, runs, 0, -1);
  auto paragraph = VRefPtr<VDocParagraph>::Adopt(new VDocParagraph(text, &runs));
  paragraph->SetFontFullName(VString("Liberation Serif"));
  paragraph->SetFontSize(VDimensionCSS(12, kCSSUnitPoint));
  return paragraph;
}

inline std::string DumpLayout(const VDocParagraph& paragraph, GReal width, bool withRuns = false,
                              sLONG listNumber = 1) {
  VDocParagraphLayout layout(&paragraph);
  VParagraphLayoutOptions options;
  options.width = width;
  options.listNumber = listNumber;
  layout.Layout(options);
  return layout.Dump(withRuns).ToUTF8();
}

}  // namespace nubo::testing
