// The prose the toolbox's benchmarks edit: pages of paragraphs of plain words, every seventh
// word a longer one, so that lines break at varied places.
#pragma once

#include <functional>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VDocText.h"

namespace nubo::bench {

inline constexpr int kProseWordsPerParagraph = 100;
inline constexpr int kProseParagraphsPerPage = 6;  // about 590 words fill an A4 page
inline constexpr int kProseLongWordEvery = 7;

// One paragraph's words, without its end mark.
inline VString ProseParagraph() {
  VString paragraph;
  for (int w = 0; w < kProseWordsPerParagraph; ++w) paragraph += VString(w % kProseLongWordEvery ? "word " : "longer ");
  return paragraph;
}

// About `pages` pages of prose, a node a paragraph; `dress`, when given, styles each paragraph
// before it joins the document.
inline VRefPtr<VDocText> MakeProse(int pages, const std::function<void(VDocParagraph&)>& dress = {}) {
  auto document = MakeRef<VDocText>();
  const VString paragraph = ProseParagraph();
  for (int i = 0; i < pages * kProseParagraphsPerPage; ++i) {
    auto node = MakeRef<VDocParagraph>(paragraph);
    if (dress) dress(*node);
    document->AddChild(node.Get());
  }
  return document;
}

// The same prose as plain text, each paragraph ended by its mark.
inline VString MakeProseText(int pages) {
  VString paragraph = ProseParagraph();
  paragraph.AppendUniChar(kParagraphEnd);
  VString text;
  for (int i = 0; i < pages * kProseParagraphsPerPage; ++i) text += paragraph;
  return text;
}

}  // namespace nubo::bench
