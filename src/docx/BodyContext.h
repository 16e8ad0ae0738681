// What the body writer knows while it writes one paragraph, shared by the files that write
// its blocks (Content.cpp) and its runs (Runs.cpp).
#pragma once

#include "docx/WriteDocx.h"

namespace nubo {

namespace docx {

// Runs carry inline only what their style cannot: fonts are in the styles, and switches a
// style turns on are written off.
inline constexpr uLONG kBodyRunFlags = kPropsNoFonts | kPropsExplicitOff;

inline bool IsInsideCell(const VDocNode* node) {
  for (; node; node = node->GetParent())
    if (node->GetType() == kDOC_NODE_TYPE_TABLECELL) return true;
  return false;
}

}  // namespace docx

// What the writer of one container knows while it writes one paragraph.
struct stWriteDocx::ParagraphContext {
  stXMLWriter* partRels = nullptr;
  sLONG* relCounter = nullptr;
  void* hostContext = nullptr;
  bool inBody = false;
  bool topLevelBody = false;
  bool containerIsCell = false;
  SectionState* sections = nullptr;
  BookmarkMarks starts, ends;
  VRefPtr<VDocClassStyle> paragraphStyle;  // the base of the runs' styles
  sLONG transform = 0;
  VString openLink;  // the target of the w:hyperlink open in the paragraph
};

struct stWriteDocx::RunContext {
  VString runProperties;  // the run's w:rPr as written
  VIndex runMark = 0;     // where the run's content starts in the output
  VString link;
  sLONG start = 0, end = 0;
  sLONG transform = 0;
};

}  // namespace nubo
