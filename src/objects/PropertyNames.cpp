// The names that elements and style sheets list as their properties: their custom ones, then
// the attributes that make sense for what they stand for (for a style sheet, those it sets).
#include "objects/PropertyNames.h"

#include "objects/VTeskStyleSheet.h"

namespace nubo {

namespace {

using Names = std::initializer_list<const char*>;

// These tables serve documents and elements. SheetRows repeats the names for style sheets, so a
// name added here does not appear there until a row has it too.
constexpr const char* kBoxMargins[] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
constexpr const char* kBoxPaddings[] = {"paddingLeft", "paddingTop", "paddingRight", "paddingBottom"};
// The document and the elements that are not narrowed table selections list these whether or not a
// background is set.
constexpr const char* kBackgrounds[] = {"backgroundColor",
                                        "backgroundImage",
                                        "backgroundImageURL",
                                        "backgroundPositionHorizontal",
                                        "backgroundPositionVertical",
                                        "backgroundRepeat",
                                        "backgroundClip",
                                        "backgroundOrigin",
                                        "backgroundWidth",
                                        "backgroundHeight"};
// Sides run left, top, right, bottom, once each for style, color and width. The radius has a
// single name for all corners.
constexpr const char* kBorders[] = {"borderStyleLeft", "borderStyleTop", "borderStyleRight", "borderStyleBottom",
                                    "borderColorLeft", "borderColorTop", "borderColorRight", "borderColorBottom",
                                    "borderWidthLeft", "borderWidthTop", "borderWidthRight", "borderWidthBottom",
                                    "borderRadius"};
// Listed for anchored elements alone. An inline picture gets just the anchorLayout name.
constexpr const char* kAnchors[] = {
    "anchorSection",         "anchorPage",           "anchorOrigin",       "anchorHorizontalOffset",
    "anchorHorizontalAlign", "anchorVerticalOffset", "anchorVerticalAlign"};
// A paragraph element lists all of these, set or not. For a style sheet the rows decide one by
// one, so the two lists can differ in length for the same paragraph.
constexpr const char* kParagraphNames[] = {"textAlign",
                                           "direction",
                                           "lineHeight",
                                           "textIndent",
                                           "tabDefault",
                                           "tabs",
                                           "tabStopOffsets",
                                           "tabStopTypes",
                                           "tabStopLeadings",
                                           "listStyleType",
                                           "listStyleImage",
                                           "listStyleImageURL",
                                           "listStyleImageHeight",
                                           "listStringFormatLtr",
                                           "listStringFormatRtl",
                                           "listFont",
                                           "listStartNumber",
                                           "newLineStyleSheet",
                                           "color",
                                           "font",
                                           "fontSize",
                                           "textTransform",
                                           "textShadowColor",
                                           "textShadowOffset",
                                           "textUnderlineStyle",
                                           "textUnderlineColor",
                                           "textLinethroughStyle",
                                           "textLinethroughColor",
                                           "avoidWidowsAndOrphans"};
// Section sheets list this table as a whole, without asking what the section overrides, and do not
// go through SheetRows at all.
constexpr const char* kSectionNames[] = {"sectionIndex",
                                         "sectionName",
                                         "type",
                                         "start",
                                         "end",
                                         "pageWidth",
                                         "pageHeight",
                                         "pageOrientation",
                                         "pageMarginLeft",
                                         "pageMarginTop",
                                         "pageMarginRight",
                                         "pageMarginBottom",
                                         "pageFirstRight",
                                         "pageFirstNumber",
                                         "columnCount",
                                         "columnSpacing",
                                         "columnRuleStyle",
                                         "columnRuleWidth",
                                         "columnRuleColor",
                                         "columnWidth",
                                         "owner"};

// The array is taken by reference so that its length is deduced and the loop needs no count. The
// overload below serves the braced lists written at the calls. Both add to the end, so the order
// of the calls is the order of the names.
template <size_t N>
void Append(std::vector<VString>& out, const char* const (&names)[N]) {
  for (const char* name : names) out.push_back(VString(name));
}
void Append(std::vector<VString>& out, Names names) {
  for (const char* name : names) out.push_back(VString(name));
}

// Plain numbers are compared, so the same helper takes node types and object kinds. An empty list
// matches nothing.
bool In(sLONG value, std::initializer_list<sLONG> values) {
  for (sLONG v : values)
    if (v == value) return true;
  return false;
}

// A style sheet's row: names listed for kinds that `kinds` accepts when it sets one of the
// properties.
// Vectors: the arrays behind initializer lists would not outlive the table.
struct SheetRow {
  // The pointers refer to string literals, which live as long as the program, so copying them into
  // the vector is enough.
  std::vector<const char*> names;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  bool (*kinds)(sLONG kind);
  // One property that is set is enough for the row. The tab row names three, so setting just the
  // tab types already lists "tabDefault" and "tabs".
  std::vector<eDocProperty> properties;              // any of them
  // kDOC_PROP_COUNT means that there is no substitute and the row's own properties are asked on
  // character sheets as well.
  eDocProperty characterProperty = kDOC_PROP_COUNT;  // stands in on character style sheets
};

bool IsParagraph(sLONG k) { return k == kKindParagraph; }
bool IsParagraphOrCharacters(sLONG k) { return k == kKindParagraph || k == kKindCharacters; }
// This accepts the document kind and kKindNone too, since characters are the single kind it turns
// down.
bool NotCharacters(sLONG k) { return k != kKindCharacters; }

// The table is built on the first call and shared afterwards, so callers get a constant reference.
// The order of the rows is the order in which a style sheet lists its names.
const std::vector<SheetRow>& SheetRows() {
  static const std::vector<SheetRow> rows = {
      {{"tableAlign"}, [](sLONG k) { return k == kKindTable; }, {kDOC_PROP_HORIZONTAL_ALIGN}},
      {{"width"},
       [](sLONG k) {
         // The kinds in these rows match the tests in AppendElementNames. Change both together, or
         // a paragraph and its style sheet would disagree on which names exist.
         return In(k, {kKindParagraph, kKindImage, kKindTableCells});
       },
       {kDOC_PROP_WIDTH}},
      {{"minWidth"},
       [](sLONG k) {
         return In(k, {kKindParagraph, kKindImage, kKindTableCells});
       },
       {kDOC_PROP_MIN_WIDTH}},
      {{"height"},
       [](sLONG k) {
         // Paragraphs are absent here because they have a minimum height but no fixed one.
         return In(k, {kKindImage, kKindTableRows, kKindTableCells});
       },
       {kDOC_PROP_HEIGHT}},
      {{"minHeight"},
       [](sLONG k) {
         // Table cells are absent, although they have a minimum width, because for them "height"
         // is the name that is listed.
         return In(k, {kKindParagraph, kKindImage});
       },
       {kDOC_PROP_MIN_HEIGHT}},
      {{"verticalAlign"},
       [](sLONG k) {
         // Characters pass this test, which is why the row carries a substitute property: their
         // vertical alignment is kept as kDOC_PROP_CHAR_VERTICAL_ALIGN.
         return !In(k, {kKindDocument, kKindTable, kKindTableRows});
       },
       {kDOC_PROP_VERTICAL_ALIGN},
       kDOC_PROP_CHAR_VERTICAL_ALIGN},
      {{"marginLeft", "marginTop", "marginRight", "marginBottom"},
       [](sLONG k) {
         // Margins and paddings split the table kinds between them. A table has margins but no
         // paddings, a cell has paddings but no margins, and a row has neither.
         return !In(k, {kKindTableRows, kKindTableCells, kKindCharacters});
       },
       {kDOC_PROP_MARGIN}},
      {{"paddingLeft", "paddingTop", "paddingRight", "paddingBottom"},
       [](sLONG k) {
         // Tables are left out here and cells are let in, the reverse of the margins row.
         return !In(k, {kKindTable, kKindTableRows, kKindCharacters});
       },
       {kDOC_PROP_PADDING}},
      {{"backgroundColor"}, [](sLONG) { return true; }, {kDOC_PROP_BACKGROUND_COLOR}, kDOC_PROP_TEXT_BACKGROUND_COLOR},
      {{"backgroundImage", "backgroundImageURL"}, NotCharacters, {kDOC_PROP_BACKGROUND_IMAGE}},
      {{"backgroundPositionHorizontal", "backgroundPositionVertical"}, NotCharacters, {kDOC_PROP_BACKGROUND_POSITION}},
      {{"backgroundRepeat"}, NotCharacters, {kDOC_PROP_BACKGROUND_REPEAT}},
      {{"backgroundClip"}, NotCharacters, {kDOC_PROP_BACKGROUND_CLIP}},
      {{"backgroundOrigin"}, NotCharacters, {kDOC_PROP_BACKGROUND_ORIGIN}},
      {{"backgroundWidth", "backgroundHeight"}, NotCharacters, {kDOC_PROP_BACKGROUND_SIZE}},
      {{"borderStyleLeft", "borderStyleTop", "borderStyleRight", "borderStyleBottom"},
       NotCharacters,
       {kDOC_PROP_BORDER_STYLE}},
      {{"borderColorLeft", "borderColorTop", "borderColorRight", "borderColorBottom"},
       NotCharacters,
       {kDOC_PROP_BORDER_COLOR}},
      {{"borderWidthLeft", "borderWidthTop", "borderWidthRight", "borderWidthBottom"},
       NotCharacters,
       {kDOC_PROP_BORDER_WIDTH}},
      {{"borderRadius"}, NotCharacters, {kDOC_PROP_BORDER_RADIUS}},
      {{"textAlign"}, IsParagraph, {kDOC_PROP_TEXT_ALIGN}},
      {{"direction"}, IsParagraph, {kDOC_PROP_DIRECTION}},
      {{"lineHeight"}, IsParagraph, {kDOC_PROP_LINE_HEIGHT}},
      {{"textIndent"}, IsParagraph, {kDOC_PROP_TEXT_INDENT}},
      {{"tabDefault", "tabs"},
       IsParagraph,
       {kDOC_PROP_TAB_STOP_OFFSETS, kDOC_PROP_TAB_STOP_TYPES, kDOC_PROP_TAB_STOP_LEADINGS}},
      {{"tabStopOffsets"}, IsParagraph, {kDOC_PROP_TAB_STOP_OFFSETS}},
      {{"tabStopTypes"}, IsParagraph, {kDOC_PROP_TAB_STOP_TYPES}},
      {{"tabStopLeadings"}, IsParagraph, {kDOC_PROP_TAB_STOP_LEADINGS}},
      {{"listStyleType"}, IsParagraph, {kDOC_PROP_LIST_STYLE_TYPE}},
      {{"listStyleImage", "listStyleImageURL"}, IsParagraph, {kDOC_PROP_LIST_STYLE_IMAGE}},
      {{"listStyleImageHeight"}, IsParagraph, {kDOC_PROP_LIST_STYLE_IMAGE_HEIGHT}},
      {{"listStringFormatLtr"}, IsParagraph, {kDOC_PROP_LIST_STRING_FORMAT_LTR}},
      {{"listStringFormatRtl"}, IsParagraph, {kDOC_PROP_LIST_STRING_FORMAT_RTL}},
      {{"listFont"}, IsParagraph, {kDOC_PROP_LIST_FONT_NAME}},
      {{"newLineStyleSheet"}, IsParagraph, {kDOC_PROP_NEW_PARA_CLASS}},
      {{"color"}, IsParagraphOrCharacters, {kDOC_PROP_COLOR}},
      {{"font"}, IsParagraphOrCharacters, {kDOC_PROP_FONT_FULL_NAME}},
      {{"fontSize"}, IsParagraphOrCharacters, {kDOC_PROP_FONT_SIZE}},
      {{"textTransform"}, IsParagraphOrCharacters, {kDOC_PROP_TEXT_TRANSFORM}},
      {{"textShadowColor"}, IsParagraphOrCharacters, {kDOC_PROP_TEXT_SHADOW_COLOR}},
      {{"textShadowOffset"}, IsParagraphOrCharacters, {kDOC_PROP_TEXT_SHADOW_OFFSET}},
      {{"textUnderlineStyle"}, IsParagraphOrCharacters, {kDOC_PROP_TEXT_DECORATION}},
      {{"textUnderlineColor"}, IsParagraphOrCharacters, {kDOC_PROP_TEXT_UNDERLINE_COLOR}},
      {{"textLinethroughStyle"}, IsParagraphOrCharacters, {kDOC_PROP_TEXT_DECORATION}},
      {{"textLinethroughColor"}, IsParagraphOrCharacters, {kDOC_PROP_TEXT_LINETHROUGH_COLOR}},
      {{"avoidWidowsAndOrphans"}, IsParagraph, {kDOC_PROP_WIDOWS_AND_ORPHANS}},
      {{"pageBreakInside"},
       [](sLONG k) { return k == kKindParagraph || k == kKindTable; },
       {kDOC_PROP_PAGE_BREAK_INSIDE}},
  };
  return rows;
}

}  // namespace

void AppendDocumentNames(std::vector<VString>& out) {
  // Nothing is tested here, so a document lists the same names in the same order whatever its
  // settings are.
  Append(out, {"title", "subject", "author", "company", "notes", "dateCreation", "dateModified", "version", "dpi",
               "userUnit", "fontDefault", "headerAndFooterAutoFit"});
  Append(out, kBoxMargins);
  Append(out, kBoxPaddings);
  Append(out, kBackgrounds);
  Append(out, kBorders);
  // These names also stand in kSectionNames, as a section can have its own values for them.
  // "pageFirstNumber" is listed for sections but not for the document.
  Append(out, {"pageWidth", "pageHeight", "pageMarginLeft", "pageMarginTop", "pageMarginRight", "pageMarginBottom",
               "pageOrientation", "pageFirstRight", "columnCount", "columnSpacing", "columnRuleStyle",
               "columnRuleWidth", "columnRuleColor", "columnWidth"});
}

void AppendElementNames(const VDocNode& node, eObjectKind kind, bool anchored, std::vector<VString>& out) {
  // The node type is compared with kKind values from here on, which relies on both enumerations
  // using the same numbers. The kind parameter is needed just to tell a whole table from a
  // selection in it.
  sLONG t = node.GetType();
  // A table node with another kind is a selection of rows, columns or cells. It returns early, so
  // it lists no ID, style sheet, box or border names.
  if (t == kDOC_NODE_TYPE_TABLE && kind != kKindTable) {
    Append(out, {"tableID", "table", "type"});
    // The two tests together give a selection of rows its row names, one of columns its column
    // names, and one of cells both pairs, as it is bounded in both directions.
    if (kind != kKindTableColumns) Append(out, {"firstRow", "rowCount"});
    if (kind != kKindTableRows) Append(out, {"firstColumn", "columnCount"});
    Append(out, {"owner"});
    return;
  }
  const VString& id = node.GetID();
  // An ID that was generated is left out, just like an empty one, so that the names show an ID
  // that was given on purpose.
  if (!id.IsEmpty() && !VDocNode::IsGeneratedID(id)) Append(out, {"id"});
  // This concerns nodes that are themselves rows or cells. Selections in a table have got the name
  // above.
  if (In(t, {kKindTableRows, kKindTableCells})) Append(out, {"tableID"});
  Append(out, {"type", "owner"});
  if (!node.GetClass().IsEmpty()) Append(out, {"styleSheet"});
  if (t == kKindTableRows) Append(out, {"cellCount"});
  if (t == kKindTable) Append(out, {"rowCount", "columnCount", "tableAlign"});
  if (t == kKindImage) Append(out, {"image", "imageURL", "imageAlternateText"});
  // Unlike the other picture names, this one depends on the picture being anchored.
  if (t == kKindImage && anchored) Append(out, {"imageExpression"});
  if (In(t, {kKindParagraph, kKindImage, kKindTableCells})) Append(out, {"width", "minWidth"});
  if (In(t, {kKindImage, kKindTableRows, kKindTableCells})) Append(out, {"height"});
  if (In(t, {kKindParagraph, kKindImage})) Append(out, {"minHeight"});
  // An anchored element is placed by its anchor names instead, so it has no vertical alignment
  // within a line.
  if (!In(t, {kKindDocument, kKindTable, kKindTableRows}) && !anchored) Append(out, {"verticalAlign"});
  if (!In(t, {kKindTableRows, kKindTableCells})) Append(out, kBoxMargins);
  if (!In(t, {kKindTable, kKindTableRows})) Append(out, kBoxPaddings);
  Append(out, kBackgrounds);
  Append(out, kBorders);
  // This is listed for inline pictures as well, while the anchor names on the next line need an
  // anchored element of whatever type.
  if (t == kKindImage) Append(out, {"anchorLayout"});
  if (anchored) Append(out, kAnchors);
  if (t == kKindParagraph) Append(out, kParagraphNames);
  if (In(t, {kKindParagraph, kKindTable, kKindTableRows})) Append(out, {"pageBreakInside"});
}

void AppendStyleSheetNames(const VTeskStyleSheet& sheet, eObjectKind kind, std::vector<VString>& out) {
  // Sections are answered before the rows are looked at, because their settings are listed whether
  // they are set or not. The "parent" name is added just for a sheet that reports itself as a
  // subsection.
  if (sheet.IsSectionSheet()) {
    Append(out, kSectionNames);
    if (sheet.IsSubSection()) Append(out, {"parent"});
    return;
  }
  // These three come first and do not depend on anything the style sets. A style sheet that sets
  // nothing lists them and no more.
  Append(out, {"type", "owner", "name"});
  for (const SheetRow& row : SheetRows()) {
    // The kind is tested before the properties, so a property that is set but makes no sense for
    // the kind stays unlisted. A table sheet that sets a text color, for example, does not list
    // "color".
    if (!row.kinds(kind)) continue;
    bool overridden = false;
    for (eDocProperty property : row.properties) {
      // On a character sheet the row for "backgroundColor" asks for
      // kDOC_PROP_TEXT_BACKGROUND_COLOR, because that is where such a sheet keeps its background.
      // On a paragraph sheet the same row asks for kDOC_PROP_BACKGROUND_COLOR.
      eDocProperty asked =
          kind == kKindCharacters && row.characterProperty != kDOC_PROP_COUNT ? row.characterProperty : property;
      // An earlier hit is kept, and the sheet is not asked again once one property was found.
      overridden = overridden || sheet.IsPropertyOverridden(asked);
    }
    // All names of a row are listed together. A margin set on a single side still lists four
    // names, as the sides share kDOC_PROP_MARGIN. In the same way kDOC_PROP_TEXT_DECORATION lists
    // both the underline and the line-through style.
    if (overridden)
      for (const char* name : row.names) out.push_back(VString(name));
  }
}

}  // namespace nubo
