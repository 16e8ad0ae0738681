// Paragraphs for layout tests, laid out and dumped.
#pragma once

#include <string>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/layout/VDocParagraphLayout.h"

namespace nubo::testing {

// A paragraph in Liberation Serif 12 pt unless the test says otherwise.
inline VRefPtr<VDocParagraph> MakeParagraph(const char* utf8, const char* font = "Liberation Serif",
                                            double size = 12) {
  auto paragraph = VRefPtr<VDocParagraph>::Adopt(new VDocParagraph(VString(utf8)));
  paragraph->SetFontFullName(VString(font));
  paragraph->SetFontSize(VDimensionCSS(size, kCSSUnitPoint));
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
