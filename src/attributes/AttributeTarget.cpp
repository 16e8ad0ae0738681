/*
 * Works out what an attribute call acts on and where on it each attribute lives.
 * ResolveAttributeTarget turns a scripting object into an AttributeTarget, ResolveTargetBounds
 * converts its uniform positions to character positions of one text, and GetAttributeLevel and
 * CreateTargetClassStyle then work from that struct, so flags set at the start steer the later
 * choices. A plain style sheet needs no text positions, because its fixed style answers at each
 * level. Other targets get a style gathered over their bounds, from a picture's node, or from the
 * page settings of one or more sections. Ends are exclusive, hence the end - 1 in several helpers.
 */
#include "attributes/AttributeTarget.h"

#include <algorithm>

#include "objects/DocumentNodes.h"
#include "objects/VTeskElement.h"
#include "objects/VTeskObject.h"
#include "objects/VTeskRange.h"
#include "objects/VTeskStyleSheet.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/document/editing/VDocEditor.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

// The page settings a section holds, which a section's style carries filled in.
constexpr eDocProperty kSectionProperties[] = {
    kDOC_PROP_PAGE_WIDTH,        kDOC_PROP_PAGE_HEIGHT,       kDOC_PROP_PAGE_MARGIN,       kDOC_PROP_PAGE_FIRST_RIGHT,
    kDOC_PROP_PAGE_FIRST_NUMBER, kDOC_PROP_PAGE_ORIENTATION,  kDOC_PROP_SECTION_NAME,      kDOC_PROP_COLUMN_COUNT,
    kDOC_PROP_COLUMN_SPACING,    kDOC_PROP_COLUMN_RULE_STYLE, kDOC_PROP_COLUMN_RULE_WIDTH, kDOC_PROP_COLUMN_RULE_COLOR,
    kDOC_PROP_BORDER_STYLE,      kDOC_PROP_BORDER_WIDTH,      kDOC_PROP_PADDING,
};

bool IsTableRangeKind(eObjectKind kind) {
  return kind == kKindTableRows || kind == kKindTableCells || kind == kKindTableColumns;
}

// Columns have no level of their own: they are handled as the cells they cross, so one comparison
// with kKindTableCells covers both kinds.
eObjectKind FoldColumns(eObjectKind kind) { return kind == kKindTableColumns ? kKindTableCells : kind; }

// The paragraph attributes, from textAlign to newLineStyleSheet, which only paragraphs hold.
bool IsParagraphOnly(uLONG number) { return number >= kAttrTextAlign && number <= kAttrNewLineStyleSheet; }

// A section sheet leaves with an index, a page kind and bounds, and its style is built later by
// CreateSectionPageStyle; a plain sheet must leave with fixedClassStyle set. On false the target
// may already be partly filled, so it must not be used.
bool ResolveStyleSheet(VTeskObject& document, VTeskStyleSheet& sheet, bool jsonMode, AttributeTarget& target) {
  if (sheet.IsSection()) {
    if (!sheet.GetClassStyle()) return false;
    target.isSection = true;
    target.isSubSection = sheet.IsSubSection();
    target.pageKind = sheet.GetPageKind();
    VString name;
    sheet.GetName(name);
    // A section sheet's name is its page class, and the index is parsed back out of it.
    // CreateSectionPageStyle goes the other way with GetClassPageSection.
    target.sectionIndex = VDocNode::GetPageSectionIndexFromClass(name);
    sheet.GetBounds(target.start, target.end);
    target.accessObject = &sheet;
    return true;
  }
  target.isPlainStyleSheet = true;
  VString name;
  sheet.GetName(name);
  // In JSON mode, or when the sheet has no name to look up, the style is the one the sheet object
  // holds. Otherwise the document's class style manager supplies it by kind and name. Without a
  // document text neither branch sets it, and the check below fails the call.
  if (jsonMode || name.IsEmpty()) {
    target.fixedClassStyle = VRefPtr<VDocClassStyle>(sheet.GetClassStyle());
  } else if (VDocText* text = document.GetDocText()) {
    target.fixedClassStyle =
        text->GetClassStyleManager()->RetainClassStyle(static_cast<eDocNodeType>(sheet.GetKind()), name, true);
  }
  if (!target.fixedClassStyle) return false;
  target.level = FoldKindToLevel(sheet.GetKind());
  target.accessObject = &document;
  target.start = target.end = 0;
  return true;
}

}  // namespace

std::vector<VDocNode*> GetBlockCells(VTeskElement& element) {
  std::vector<VDocNode*> cells;
  VDocNode* table = element.GetNode();
  if (!table || table->GetType() != kDOC_NODE_TYPE_TABLE || FoldColumns(element.GetKind()) != kKindTableCells)
    return cells;
  sLONG firstRow = 0, rowCount = 0, firstColumn = 0, columnCount = 0;
  element.GetRows(firstRow, rowCount);
  element.GetColumns(firstColumn, columnCount);
  // A count of 0 or less reaches the last row or column.
  const sLONG lastRow = rowCount > 0 ? firstRow + rowCount : table->GetChildCount();
  // Rows count from 0 and are clamped to those that exist: firstRow 1 with rowCount 2 in a table
  // of 5 rows gives lastRow 3, so rows 1 and 2 are visited. The column limit is worked out inside
  // the loop because rows may differ in their number of cells.
  for (sLONG r = std::max<sLONG>(firstRow, 0); r < lastRow && r < table->GetChildCount(); ++r) {
    VDocNode* row = table->GetChild(r);
    const sLONG lastColumn = columnCount > 0 ? firstColumn + columnCount : row->GetChildCount();
    for (sLONG c = std::max<sLONG>(firstColumn, 0); c < lastColumn && c < row->GetChildCount(); ++c)
      if (VDocNode* cell = row->GetChild(c)) cells.push_back(cell);
  }
  // These are plain pointers into the table's tree, not references, so they hold only as long as
  // the table keeps its cells.
  return cells;
}

namespace {

bool ResolveElement(VTeskObject& document, VTeskElement& element, AttributeTarget& target) {
  VDocNode* node = element.GetNode();
  if (!node) return false;
  target.node = VRefPtr<VDocNode>(node);
  target.isElement = true;
  target.isAnchoredPicture = element.IsAnchoredPicture();
  target.ownKind = FoldColumns(element.GetKind());
  target.level = target.ownKind;
  // An element whose node is the table but whose kind is not stands for a part of it. It is marked
  // as a range and not as an element, so GetTargetSuffixFlags keeps its suffixes, while
  // isTableSelection still leads GetAttributeLevel to the block rule. For rows blockCells stays
  // empty and the bounds alone describe the part.
  if (node->GetType() == kDOC_NODE_TYPE_TABLE && target.ownKind != kKindTable) {
    target.isElement = false;
    target.isRange = true;
    target.isTableSelection = true;
    target.blockCells = GetBlockCells(element);
  } else if (IsTableRangeKind(element.GetKind())) {
    target.isTableRangeElement = true;
  }
  const VString& className = node->GetClass();
  target.isHeaderFooter = node->GetType() == kDOC_NODE_TYPE_DIV && !className.IsEmpty() &&
                          (VDocNode::IsClassPageHeader(className) || VDocNode::IsClassPageFooter(className));
  // CreateTargetClassStyle finds an anchored picture's style by its node's ID, so the picture
  // needs no text position and access opens on the document.
  if (target.isAnchoredPicture) {
    target.accessObject = &document;
    target.start = target.end = 0;
  } else {
    element.GetBounds(target.start, target.end);
    target.accessObject = &element;
  }
  return true;
}

// Rule for the document, sections, plain ranges and ranges of paragraphs or pictures.
sLONG LevelOnText(const AttributeTarget& target, uLONG number, sLONG tableLevel) {
  const sLONG working = target.level;
  // This comes first because pageBreakInside (91) lies outside the range IsParagraphOnly tests (51
  // to 69); further down it could end up at the working level instead of the paragraph's.
  if (number == kAttrPageBreakInside) return working == kLevelImage ? kLevelImage : kLevelParagraph;
  if (working == kLevelCharacters) return tableLevel;
  // With the document as target, an attribute of table level paragraph splits by number:
  // lineHeight (53) goes to the paragraphs, while margin (3) stays on the document. Character
  // attributes go to the characters, except the background color, which paints the target itself.
  if (working == kLevelDocument || (working == kLevelSection && target.isSection)) {
    if (tableLevel == kLevelCharacters) return number == kAttrBackgroundColor ? working : kLevelCharacters;
    if (tableLevel == kLevelParagraph) return IsParagraphOnly(number) ? kLevelParagraph : working;
    return tableLevel;
  }
  if (tableLevel == kLevelCharacters) {
    if (number == kAttrVerticalAlign || number == kAttrBackgroundColor || working == kLevelImage) return working;
    return kLevelCharacters;
  }
  if (tableLevel == kLevelParagraph) {
    if (working == kLevelImage) return working;
    return IsParagraphOnly(number) ? kLevelParagraph : working;
  }
  if (tableLevel == kLevelDocument || tableLevel == kLevelInfo) return tableLevel;
  return working;
}

// Rule for elements, table selections and ranges of tables, rows, columns or cells.
sLONG LevelOnBlock(const AttributeTarget& target, uLONG number, sLONG tableLevel) {
  const sLONG working = target.level;
  const bool ofCells =
      target.isTableSelection || target.isTableRangeElement || (target.isRange && IsTableRangeKind(target.ownKind));
  // Some settings of a table are held by its cells, so a whole table passes them down to the cell
  // level just as a selection of rows, columns or cells does.
  auto cellsOrWorking = [&] { return (ofCells || target.ownKind == kKindTable) ? sLONG(kLevelCell) : working; };
  if (target.isAnchoredPicture || working == kLevelImage) {
    return (tableLevel == kLevelDocument || tableLevel == kLevelInfo) ? tableLevel : sLONG(kLevelImage);
  }
  if (tableLevel == kLevelCharacters) {
    if (number == kAttrVerticalAlign) return cellsOrWorking();
    return number == kAttrBackgroundColor ? working : sLONG(kLevelCharacters);
  }
  if (tableLevel == kLevelParagraph) {
    if (IsParagraphOnly(number)) return kLevelParagraph;
    if (number == kAttrPageBreakInside) return target.ownKind == kKindTable ? kLevelTable : kLevelParagraph;
    // On a whole table, padding gives kLevelCell but width gives the table's own level, since
    // ofCells is false there. On a selection of rows both give kLevelCell.
    if (number == kAttrPadding) return cellsOrWorking();
    if (number == kAttrWidth || number == kAttrMinWidth) return ofCells ? sLONG(kLevelCell) : working;
    return working;
  }
  return tableLevel;
}

void SetSectionProperty(VDocClassStyle& style, const VDocText& document, eDocProperty id, sLONG section,
                        ePageSection pageKind) {
  VDocProperty value = document.GetPageSectionProperty(id, section, pageKind);
  // An inherited value is left unset, so the style holds only properties that have an actual
  // value.
  if (!value.IsInherited()) style.SetProperty(id, value);
}

// A range of paragraphs stands for the whole paragraphs it touches.
void CoverWholeParagraphs(AttributeTarget& target, IDocText& text) {
  // For a range [10, 20) whose paragraph ends at 20, position 20 already belongs to the next
  // paragraph, so the lookup uses 19. An empty range uses its own position. If either paragraph is
  // not found, the bounds stay as they were.
  const sLONG last = target.end > target.start ? target.end - 1 : target.end;
  VRefPtr<VDocNode> first = text.RetainLayoutFromCharPos(target.start, kDOC_NODE_TYPE_PARAGRAPH);
  VRefPtr<VDocNode> final = text.RetainLayoutFromCharPos(last, kDOC_NODE_TYPE_PARAGRAPH);
  if (!first || !final) return;
  target.start = first->GetTextStart();
  target.end = std::min(final->GetTextStart() + final->GetTextLength(), text.GetTextLength());
}

}  // namespace

sLONG FoldKindToLevel(eObjectKind kind) {
  if (kind == kKindCharacters || kind == kKindNone) return kLevelCharacters;
  if (kind == kKindTableColumns) return kLevelCell;
  // The kind's number is returned as the level, so the values of eObjectKind and eAttributeLevel
  // must stay in step.
  return kind;
}

bool ResolveAttributeTarget(VTeskObject& document, eObjectKind kind, ITeskIntf* object, bool jsonMode,
                            AttributeTarget& outTarget) {
  outTarget = AttributeTarget();
  outTarget.document = &document;
  outTarget.object = object;
  outTarget.level = FoldKindToLevel(kind);
  outTarget.ownKind = kind;
  if (!object || object == &document) {
    outTarget.object = nullptr;
    outTarget.accessObject = &document;
    return true;
  }
  if (auto* sheet = dynamic_cast<VTeskStyleSheet*>(object))
    return ResolveStyleSheet(document, *sheet, jsonMode, outTarget);
  if (auto* range = dynamic_cast<VTeskRange*>(object)) {
    outTarget.isRange = true;
    // Only ownKind comes from the range; the working level remains the one folded from the kind
    // the caller passed.
    outTarget.ownKind = FoldColumns(range->GetKind());
    outTarget.isTableRange = IsTableRangeKind(range->GetKind());
    range->GetBounds(outTarget.start, outTarget.end);
    outTarget.accessObject = range;
    return true;
  }
  if (auto* element = dynamic_cast<VTeskElement*>(object)) return ResolveElement(document, *element, outTarget);
  return false;
}

// Converts the bounds in place, so it must run just once per resolved target: a second run would
// treat character positions as uniform ones.
void ResolveTargetBounds(AttributeTarget& target, IDocText& text) {
  if (target.fixedClassStyle || target.isAnchoredPicture) {
    target.start = target.end = 0;
    return;
  }
  // The bounds are still uniform here, so the length is converted to the same measure before they
  // are compared.
  sLONG length = text.GetTextLength();
  text.CharPosToUniform(length);
  // The end is settled before the start is compared with it. With start 12, end -1 and length 40
  // the end becomes 40 and the start stays 12; compared first, the start would have dropped to -1.
  if (target.end < 0 || target.end > length) target.end = length;
  if (target.start < 0) target.start = 0;
  if (target.start > target.end) target.start = target.end;
  text.RangeFromUniform(target.start, target.end);
  if (target.isRange && !target.isTableSelection && target.ownKind == kKindParagraph)
    CoverWholeParagraphs(target, text);
}

// Takes the bare number, not an id: the rules compare it unmasked, and padding with the Inside
// flag is 0x10008, which would not match kAttrPadding (8).
sLONG GetAttributeLevel(const AttributeTarget& target, uLONG number) {
  if (target.isPlainStyleSheet) return target.level;
  const sLONG tableLevel = GetAttributeInfo(number).level;
  const bool onBlock = target.isElement || target.isTableSelection ||
                       (target.isRange && (target.ownKind == kKindTable || IsTableRangeKind(target.ownKind)));
  return onBlock ? LevelOnBlock(target, number, tableLevel) : LevelOnText(target, number, tableLevel);
}

bool LevelTakesSuffix(sLONG level) { return level == kLevelParagraph || level == kLevelRow || level == kLevelCell; }

uLONG GetTargetSuffixFlags(const AttributeTarget& target, uLONG id) {
  return target.isElement ? 0 : (id & (kAttrFlagInside | kAttrFlagOutside));
}

VRefPtr<VDocClassStyle> CreateSectionPageStyle(VTeskObject& document, sLONG sectionIndex, ePageSection pageKind) {
  VDocText* text = document.GetDocText();
  if (!text) return nullptr;
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV);
  style->SetClass(VDocNode::GetClassPageSection(pageKind, sectionIndex));
  for (eDocProperty id : kSectionProperties) SetSectionProperty(*style, *text, id, sectionIndex, pageKind);
  return style;
}

void GetSectionsOfRange(const VDocText& document, sLONG start, sLONG end, sLONG& outFirst, sLONG& outLast) {
  outFirst = GetSectionIndexAt(document, start);
  // The max keeps outLast from falling below outFirst, so callers can loop from one to the other.
  outLast = std::max(outFirst, GetSectionIndexAt(document, end > start ? end - 1 : start));
}

VRefPtr<VDocClassStyle> CreateSectionsPageStyle(VTeskObject& document, sLONG first, sLONG last) {
  if (first == last) return CreateSectionPageStyle(document, first, kPAGE_SECTION_ALL);
  VDocText* text = document.GetDocText();
  if (!text) return nullptr;
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV);
  for (eDocProperty id : kSectionProperties) {
    VDocProperty value = text->GetPageSectionProperty(id, first, kPAGE_SECTION_ALL);
    for (sLONG section = first + 1; section <= last; ++section) {
      const VDocProperty other = text->GetPageSectionProperty(id, section, kPAGE_SECTION_ALL);
      // Once two sections differ, value holds the mixed marker and later sections are compared
      // with that, so MixedPropertyValue may be handed a value that is already mixed.
      if (!(other == value)) value = MixedPropertyValue(id, value, other);
    }
    if (!value.IsInherited()) style->SetProperty(id, value);
  }
  return style;
}

VRefPtr<VDocClassStyle> CreateTargetClassStyle(const AttributeTarget& target, IDocText& text, sLONG level,
                                               uLONG suffix) {
  // Must stay first: a style sheet target has empty bounds, and the paths below would read the
  // text at position 0 instead of the sheet. The caller gets the same object the target holds, not
  // a copy.
  if (target.fixedClassStyle) return target.fixedClassStyle;
  if (level == kLevelInfo) return nullptr;
  if (target.isAnchoredPicture && level != kLevelDocument) return text.CreateClassStyle(target.node->GetID());
  if (level == kLevelSection) {
    if (target.isSection) return CreateSectionPageStyle(*target.document, target.sectionIndex, target.pageKind);
    if (target.isElement && target.node->GetType() == kDOC_NODE_TYPE_DIV)
      return text.CreateClassStyleFromCharRange(target.start, target.end, kDOC_NODE_TYPE_DIV, 0);
    VDocText* document = target.document->GetDocText();
    // Sections are found by position in the document's text, so this needs a layout of the
    // document itself. The document as target (null object) and other layouts fall through to
    // section 0.
    if (target.object && text.IsDocumentLayout() && document) {
      sLONG first = 0, last = 0;
      GetSectionsOfRange(*document, target.start, target.end, first, last);
      return CreateSectionsPageStyle(*target.document, first, last);
    }
    return CreateSectionPageStyle(*target.document, 0, kPAGE_SECTION_ALL);
  }
  if (level == kLevelDocument) return text.CreateClassStyleFromCharRange(0, 0, kDOC_NODE_TYPE_DOCUMENT, 0);
  // Levels 2 to 6 are cast straight to node types, so those numbers must agree with eDocNodeType.
  // Characters (9) are mapped by hand, and levels 0, 1 and 8 have returned above.
  const eDocNodeType type = level == kLevelCharacters ? kDOC_NODE_TYPE_CLASS_STYLE : static_cast<eDocNodeType>(level);
  if (!target.blockCells.empty() &&
      (level == kLevelParagraph || level == kLevelImage || level == kLevelCell || level == kLevelCharacters)) {
    // A block of columns covers its cells and not the text of the cells between them.
    std::vector<std::pair<sLONG, sLONG>> ranges;
    // With column 1 of a table of 2 rows and 3 columns selected, this gives two ranges, one per
    // cell. A single range between the outer bounds would also take in the last cell of the first
    // row and the first cell of the second.
    for (const VDocNode* cell : target.blockCells)
      ranges.emplace_back(cell->GetTextStart(), cell->GetTextStart() + cell->GetTextLength());
    return text.CreateClassStyleFromCharRanges(ranges, type, SuffixOptions(suffix));
  }
  return text.CreateClassStyleFromCharRange(target.start, target.end, type, SuffixOptions(suffix));
}

}  // namespace nubo
