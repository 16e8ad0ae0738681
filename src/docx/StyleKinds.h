// The kinds of node whose styles the export writes, and helpers the style files share.
#pragma once

#include <utility>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/DocTypes.h"
#include "toolbox/document/VDocNode.h"

namespace nubo::docx {

// Paragraph styles, character styles (the run styles) and table-cell styles, with the Word
// type of each, in the order styles.xml lists them.
inline constexpr eDocNodeType kKindParagraph = kDOC_NODE_TYPE_PARAGRAPH;
inline constexpr eDocNodeType kKindRun = kDOC_NODE_TYPE_CLASS_STYLE;
inline constexpr eDocNodeType kKindCell = kDOC_NODE_TYPE_TABLECELL;

struct StyleKind {
  eDocNodeType kind;
  const char* typeName;
};
inline constexpr StyleKind kStyleKinds[] = {
    {kKindParagraph, "paragraph"}, {kKindRun, "character"}, {kKindCell, "table"}};

// Character properties a run may carry inline instead of in its automatic style.
inline constexpr eDocProperty kRunStylePropertyIDs[] = {kDOC_PROP_FONT_FULL_NAME, kDOC_PROP_TEXT_DECORATION,
                                                        kDOC_PROP_TEXT_LINETHROUGH_STYLE, kDOC_PROP_TEXT_SHADOW_COLOR,
                                                        kDOC_PROP_TEXT_TRANSFORM};
// Character properties Word has no place for.
inline constexpr eDocProperty kUnexportedCharPropertyIDs[] = {kDOC_PROP_TEXT_LINETHROUGH_COLOR,
                                                              kDOC_PROP_TEXT_SHADOW_OFFSET, kDOC_PROP_FONT_FAMILY};
// List properties: written as numbering levels, not in styles.
inline constexpr eDocProperty kListPropertyIDs[] = {
    kDOC_PROP_LIST_STYLE_TYPE, kDOC_PROP_LIST_STRING_FORMAT_LTR, kDOC_PROP_LIST_STRING_FORMAT_RTL,
    kDOC_PROP_LIST_FONT_NAME,  kDOC_PROP_LIST_STYLE_IMAGE,       kDOC_PROP_LIST_STYLE_IMAGE_HEIGHT,
    kDOC_PROP_LIST_START};
// Tab stops: written in the paragraph.
inline constexpr eDocProperty kTabPropertyIDs[] = {kDOC_PROP_TAB_STOP_OFFSETS, kDOC_PROP_TAB_STOP_TYPES,
                                                   kDOC_PROP_TAB_STOP_LEADINGS};
// Padding and borders: folded into margins and border spacing, written only on request.
inline constexpr eDocProperty kBorderPropertyIDs[] = {kDOC_PROP_PADDING, kDOC_PROP_BORDER_STYLE, kDOC_PROP_BORDER_WIDTH,
                                                      kDOC_PROP_BORDER_COLOR};

template <size_t N>
constexpr bool Contains(const eDocProperty (&set)[N], eDocProperty id) {
  for (eDocProperty member : set)
    if (member == id) return true;
  return false;
}

// A border side that is drawn: a style that shows and at least one twip.
inline bool IsVisibleBorder(sLONG style, const VDimensionCSS& width) {
  return style >= kBorderStyleDotted && width.GetNumberTWIPS() >= 1;
}

inline bool HasVisibleBorder(const VDocNode& node) {
  const sRectCSS styles = node.GetBorderStyle();
  const sRectDimensionCSS widths = node.GetBorderWidth();
  for (eCSSSide side : {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom})
    if (IsVisibleBorder(styles[side], widths[side])) return true;
  return false;
}

inline constexpr sLONG kOrientationLandscape = 1;  // a section's page orientation

// The outline DrawingML draws around a box: the first drawn side of its top, right, bottom
// and left borders; none, of width 0, when no side is drawn.
struct Outline {
  sLONG style = kBorderStyleNone;
  sLONG width = 0;  // twips
  uLONG color = 0;
};
inline Outline OutlineOf(const VDocNode& node) {
  const sRectCSS styles = node.GetBorderStyle();
  const sRectDimensionCSS widths = node.GetBorderWidth();
  const sRectCSS colors = node.GetBorderColor();
  for (eCSSSide side : {kCSSSideTop, kCSSSideRight, kCSSSideBottom, kCSSSideLeft})
    if (styles[side] > kBorderStyleHidden && widths[side].GetNumberTWIPS() > 0)
      return {styles[side], widths[side].GetNumberTWIPS(), static_cast<uLONG>(colors[side])};
  return {};
}

// The page of a section as it is printed, in twips: a landscape section turns a portrait
// page, and a page whose sizes are set for landscape stands as it is.
struct PrintedPage {
  sLONG width = 0;
  sLONG height = 0;
  bool landscape = false;
};
inline PrintedPage GetPrintedPage(const VDocNode& sectionStyle) {
  PrintedPage page{sectionStyle.GetPageWidth().GetNumberTWIPS(), sectionStyle.GetPageHeight().GetNumberTWIPS(),
                   sectionStyle.GetPageOrientation() == kOrientationLandscape};
  if (page.landscape && page.width < page.height) std::swap(page.width, page.height);
  return page;
}

// Whether the node's own value of the property is to be written over the base's (or the
// default, without a base).
bool DiffersFromBase(const VDocNode& node, eDocProperty id, const VDocNode* base);

}  // namespace nubo::docx
