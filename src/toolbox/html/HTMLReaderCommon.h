// What both readers share: collecting a paragraph's text and runs. Internal to the HTML layer.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/html/HTMLDialect.h"

namespace nubo::html {

// The text and runs of one paragraph, appended piece by piece.
class ParagraphBuilder {
 public:
  // Appends text in a style (a style that sets nothing adds no run).
  void Append(const VString& text, const VTextStyle& style);
  void Append(const VString& text, VTextStyle&& style);
  // Appends the one character that stands for a reference, in a style.
  void AppendReference(std::unique_ptr<VSpanTextRef> reference, const VTextStyle& style, uLONG mode);
  const VString& GetText() const { return fText; }
  bool IsEmpty() const { return fText.IsEmpty(); }
  // Drops characters from the end (trailing blanks); runs shrink with them.
  void TruncateTo(VIndex length);
  // Gives the paragraph the text and runs; the builder is empty afterwards.
  void Finish(VDocParagraph& paragraph);

 private:
  VString fText;
  std::vector<VTextStyle> fRuns;
};

// A CSS string ("..." with escapes) or a bare word.
std::optional<VString> ReadCSSString(const VString& text);

sLONG ClampToLong(double value);

}  // namespace nubo::html
