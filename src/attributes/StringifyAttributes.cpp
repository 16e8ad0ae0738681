/*
 * Chooses which attributes the JSON text of an object lists, and writes their values. The
 * collecting functions only append attribute numbers to a vector; AppendAttributeValues then reads
 * those numbers in one call and sets the results on the JSON object in the same order. Elements
 * and the body go through Comparison, which looks for what a node sets differently from a
 * reference, while style sheets are only asked whether they set a property. The two paths have
 * separate attribute lists, so an attribute that both should show must be added to both.
 */
#include "attributes/StringifyAttributes.h"

#include <initializer_list>

#include "attributes/AttributeValues.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocNode.h"
#include "toolbox/document/VDocText.h"

namespace nubo {

namespace {

using Attributes = std::initializer_list<uLONG>;

// The arrays behind these namespace-scope lists live as long as the program, so passing a list by
// value copies no numbers and leaves nothing dangling.
constexpr Attributes kMargins = {kAttrMarginLeft, kAttrMarginTop, kAttrMarginRight, kAttrMarginBottom};
constexpr Attributes kPaddings = {kAttrPaddingLeft, kAttrPaddingTop, kAttrPaddingRight, kAttrPaddingBottom};
constexpr Attributes kBorderStyles = {kAttrBorderStyleLeft, kAttrBorderStyleTop, kAttrBorderStyleRight,
                                      kAttrBorderStyleBottom};
constexpr Attributes kBorderColors = {kAttrBorderColorLeft, kAttrBorderColorTop, kAttrBorderColorRight,
                                      kAttrBorderColorBottom};
constexpr Attributes kBorderWidths = {kAttrBorderWidthLeft, kAttrBorderWidthTop, kAttrBorderWidthRight,
                                      kAttrBorderWidthBottom};
constexpr Attributes kAnchoring = {
    kAttrAnchorSection,         kAttrAnchorPage,           kAttrAnchorOrigin,       kAttrAnchorHorizontalOffset,
    kAttrAnchorHorizontalAlign, kAttrAnchorVerticalOffset, kAttrAnchorVerticalAlign};

// The cast is unchecked, so pass only attributes whose table entry names a document property.
eDocProperty PropertyOf(uLONG number) { return static_cast<eDocProperty>(GetAttributeInfo(number).property); }

// What a node (or style) sets against what it would show without it: its style sheet's
// value, or the default's.
class Comparison {
 public:
  Comparison(const VDocNode& own, const VDocNode* reference) : fOwn(own), fReference(reference) {}

  bool Differs(eDocProperty property) const {
    // Both halves are needed: a property the node leaves alone never differs, and one it sets to
    // the reference's own value does not either. A width set to 100 over a style sheet width of
    // 100 is therefore not listed; 120 is.
    return fOwn.IsOverriden(property, false) && !(fOwn.GetProperty(property) == Reference(property));
  }
  bool Differs(uLONG number) const { return Differs(PropertyOf(number)); }
  // One member of a property that holds a pair (a background's position or size).
  bool MemberDiffers(eDocProperty property, size_t index) const {
    // A pair is set as a whole, so this test covers both members; only the values are then
    // compared one by one.
    if (!fOwn.IsOverriden(property, false)) return false;
    const VDocProperty own = fOwn.GetProperty(property), reference = Reference(property);
    if (own.IsVectorDimension() && reference.IsVectorDimension()) {
      const std::vector<VDimensionCSS>& a = own.GetVectorDimension();
      const std::vector<VDimensionCSS>& b = reference.GetVectorDimension();
      // With {0, 10} against {0, 20}, index 0 is equal and index 1 differs, so only the second
      // member's attribute is listed. An index that either vector lacks counts as different, which
      // also keeps the reads in range.
      return index >= a.size() || index >= b.size() || !(a[index] == b[index]);
    }
    if (own.IsVectorSLONG() && reference.IsVectorSLONG()) {
      const std::vector<sLONG>& a = own.GetVectorSLONG();
      const std::vector<sLONG>& b = reference.GetVectorSLONG();
      return index >= a.size() || index >= b.size() || a[index] != b[index];
    }
    // Values that are not two vectors of the same kind are compared whole, so both members then
    // get the same answer.
    return !(own == reference);
  }
  // A URL the node sets itself; empty when it sets none.
  VString OwnText(eDocProperty property) const {
    // The test comes first so that text is read only from a property the node sets itself; the
    // reference's URL is never returned here.
    return fOwn.IsOverriden(property, false) ? fOwn.GetProperty(property).GetString() : VString();
  }
  const VDocNode& Own() const { return fOwn; }

 private:
  VDocProperty Reference(eDocProperty property) const {
    // A null reference is a valid state, not an error: the toolbox default then takes the style
    // sheet's place.
    return fReference ? fReference->GetPropertyValue(property) : GetDefaultPropValue(property);
  }
  // Neither object is owned. The node and the reference must outlive the comparison, so a caller
  // holding a counted reference has to keep it until the collecting is done.
  const VDocNode& fOwn;
  const VDocNode* fReference;
};

// For attributes that share one test: the whole list is appended in its order, or nothing is.
void AddWhen(bool condition, Attributes numbers, std::vector<uLONG>& ioIDs) {
  if (condition) ioIDs.insert(ioIDs.end(), numbers.begin(), numbers.end());
}

// For attributes with a test each: every number is checked against its own document property, so
// any subset can be appended.
void AddEachThatDiffers(const Comparison& comparison, Attributes numbers, std::vector<uLONG>& ioIDs) {
  for (uLONG number : numbers)
    if (comparison.Differs(number)) ioIDs.push_back(number);
}

// One attribute of a picture pair: the picture when the document holds it, else its URL.
uLONG PictureAttribute(const VString& url, uLONG picture, uLONG link) { return IsHeldPictureURL(url) ? picture : link; }

// Margins, paddings, background and borders, as the document's body and every element show them.
void CollectBoxAttributes(const Comparison& comparison, std::vector<uLONG>& ioIDs) {
  // All four margins are one document property. When only the left one differs, the property
  // differs, and all four sides are listed; paddings and the border lists work the same way.
  AddWhen(comparison.Differs(kDOC_PROP_MARGIN), kMargins, ioIDs);
  AddWhen(comparison.Differs(kDOC_PROP_PADDING), kPaddings, ioIDs);
  AddEachThatDiffers(comparison, {kAttrBackgroundColor}, ioIDs);
  // The picture and its URL are two attributes of one property, so exactly one of them is listed:
  // the picture if the document holds it, the URL if it is linked.
  if (comparison.Differs(kDOC_PROP_BACKGROUND_IMAGE))
    ioIDs.push_back(PictureAttribute(comparison.OwnText(kDOC_PROP_BACKGROUND_IMAGE), kAttrBackgroundImage,
                                     kAttrBackgroundImageURL));
  // Index 0 is the horizontal member and index 1 the vertical one, so a changed vertical position
  // does not bring the horizontal one along. The size below is split in the same way into width
  // and height.
  if (comparison.MemberDiffers(kDOC_PROP_BACKGROUND_POSITION, 0)) ioIDs.push_back(kAttrBackgroundPositionHorizontal);
  if (comparison.MemberDiffers(kDOC_PROP_BACKGROUND_POSITION, 1)) ioIDs.push_back(kAttrBackgroundPositionVertical);
  AddEachThatDiffers(comparison, {kAttrBackgroundRepeat, kAttrBackgroundClip, kAttrBackgroundOrigin}, ioIDs);
  if (comparison.MemberDiffers(kDOC_PROP_BACKGROUND_SIZE, 0)) ioIDs.push_back(kAttrBackgroundWidth);
  if (comparison.MemberDiffers(kDOC_PROP_BACKGROUND_SIZE, 1)) ioIDs.push_back(kAttrBackgroundHeight);
  AddWhen(comparison.Differs(kDOC_PROP_BORDER_STYLE), kBorderStyles, ioIDs);
  AddWhen(comparison.Differs(kDOC_PROP_BORDER_COLOR), kBorderColors, ioIDs);
  AddWhen(comparison.Differs(kDOC_PROP_BORDER_WIDTH), kBorderWidths, ioIDs);
  AddEachThatDiffers(comparison, {kAttrBorderRadius}, ioIDs);
}

// Looks at the node's own flags without a reference, so an underline that the style sheet also
// gives still counts when the node sets the decoration itself. The property holds several flags: a
// node that sets only a line-through gives false for the underline.
bool SetsDecoration(const VDocNode& node, sLONG flag) {
  return node.IsOverriden(kDOC_PROP_TEXT_DECORATION, false) && (node.GetTextDecoration() & flag) != 0;
}

// What a paragraph shows beyond its box.
void CollectParagraphAttributes(const Comparison& comparison, std::vector<uLONG>& ioIDs) {
  AddEachThatDiffers(comparison, {kAttrTextAlign, kAttrDirection, kAttrLineHeight, kAttrTextIndent}, ioIDs);
  // Tab stops are spread over three properties that together make up the tabs, so a difference in
  // any one of them lists both tab attributes.
  AddWhen(comparison.Differs(kDOC_PROP_TAB_STOP_OFFSETS) || comparison.Differs(kDOC_PROP_TAB_STOP_TYPES) ||
              comparison.Differs(kDOC_PROP_TAB_STOP_LEADINGS),
          {kAttrTabDefault, kAttrTabs}, ioIDs);
  AddEachThatDiffers(comparison, {kAttrListStyleType}, ioIDs);
  if (comparison.Differs(kDOC_PROP_LIST_STYLE_IMAGE))
    ioIDs.push_back(
        PictureAttribute(comparison.OwnText(kDOC_PROP_LIST_STYLE_IMAGE), kAttrListStyleImage, kAttrListStyleImageURL));
  AddEachThatDiffers(comparison,
                     {kAttrListStyleImageHeight, kAttrListStringFormatLtr, kAttrListStringFormatRtl, kAttrListFont,
                      kAttrListStartNumber, kAttrNewLineStyleSheet, kAttrColor, kAttrFont, kAttrFontSize,
                      kAttrTextTransform, kAttrTextShadowColor, kAttrTextShadowOffset},
                     ioIDs);
  const VDocNode& own = comparison.Own();
  // The line styles depend on the decoration flags, while their colours are compared like any
  // other property. A colour can thus be listed without its line style, and the other way round.
  if (SetsDecoration(own, kTextDecorationUnderline)) ioIDs.push_back(kAttrTextUnderlineStyle);
  AddEachThatDiffers(comparison, {kAttrTextUnderlineColor}, ioIDs);
  if (SetsDecoration(own, kTextDecorationLineThrough)) ioIDs.push_back(kAttrTextLinethroughStyle);
  AddEachThatDiffers(comparison, {kAttrTextLinethroughColor, kAttrAvoidWidowsAndOrphans}, ioIDs);
}

bool Overrides(const VDocClassStyle& style, eDocProperty property) { return style.IsOverriden(property, false); }
bool Overrides(const VDocClassStyle& style, uLONG number) { return Overrides(style, PropertyOf(number)); }

void AddEachOverridden(const VDocClassStyle& style, Attributes numbers, std::vector<uLONG>& ioIDs) {
  for (uLONG number : numbers)
    if (Overrides(style, number)) ioIDs.push_back(number);
}

// The character settings a paragraph or character style sheet shows.
void CollectStyleSheetCharacters(const VDocClassStyle& style, bool paragraph, std::vector<uLONG>& ioIDs) {
  AddEachOverridden(
      style, {kAttrColor, kAttrFont, kAttrFontSize, kAttrTextTransform, kAttrTextShadowColor, kAttrTextShadowOffset},
      ioIDs);
  // Here the decoration only has to be set, whatever its flags. A sheet that sets it to no line at
  // all still lists both line styles, which lets the text show that the sheet turns the lines off.
  const bool decorated = Overrides(style, kDOC_PROP_TEXT_DECORATION);
  // A character style sheet can also set the line's style property without the decoration, and
  // that alone is enough for it; for a paragraph sheet only the decoration counts.
  if (decorated || (!paragraph && Overrides(style, kDOC_PROP_TEXT_UNDERLINE_STYLE)))
    ioIDs.push_back(kAttrTextUnderlineStyle);
  AddEachOverridden(style, {kAttrTextUnderlineColor}, ioIDs);
  if (decorated || (!paragraph && Overrides(style, kDOC_PROP_TEXT_LINETHROUGH_STYLE)))
    ioIDs.push_back(kAttrTextLinethroughStyle);
  AddEachOverridden(style, {kAttrTextLinethroughColor}, ioIDs);
}

}  // namespace

bool IsHeldPictureURL(const VString& url) {
  return VDocImagePictureDataManager::IsUrlID(url) || url.BeginsWith(VString("data:"), false);
}

void CollectBodyBoxAttributes(const VDocClassStyle& body, std::vector<uLONG>& ioIDs) {
  // The null reference makes every test compare the body with the toolbox defaults.
  CollectBoxAttributes(Comparison(body, nullptr), ioIDs);
}

void CollectElementAttributes(VTeskObject& document, const VDocNode& node, bool anchoredPicture,
                              std::vector<uLONG>& ioIDs) {
  const sLONG type = node.GetType();
  VRefPtr<VDocClassStyle> reference;
  // The reference is the style sheet of the node's own type and class. Without a document text it
  // stays null, and the node is compared with the toolbox defaults instead. Being declared before
  // the comparison, the counted pointer keeps the style alive for as long as the comparison uses
  // it.
  if (const VDocText* text = document.GetDocText())
    reference = const_cast<const VDocClassStyleManager*>(text->GetClassStyleManager())
                    ->RetainClassStyle(static_cast<eDocNodeType>(type), node.GetClass());
  const Comparison comparison(node, reference.Get());
  auto is = [type](std::initializer_list<sLONG> types) {
    for (sLONG t : types)
      if (t == type) return true;
    return false;
  };
  if (type == kDOC_NODE_TYPE_IMAGE) {
    // An image lists its source without any comparison, as a picture or as a URL. The alternate
    // text and the expression are not compared with a style sheet either: they are listed when
    // they are not empty.
    ioIDs.push_back(PictureAttribute(comparison.OwnText(kDOC_PROP_IMG_SOURCE), kAttrImage, kAttrImageURL));
    if (!comparison.OwnText(kDOC_PROP_IMG_ALT_TEXT).IsEmpty()) ioIDs.push_back(kAttrImageAlternateText);
    // The expression is tied to the caller's flag, so an image node that is not an anchored
    // picture never lists one, even if it sets it.
    if (anchoredPicture && !comparison.OwnText(kDOC_PROP_IMG_EXPRESSION).IsEmpty())
      ioIDs.push_back(kAttrImageExpression);
  }
  if (type == kDOC_NODE_TYPE_TABLE && comparison.Differs(kAttrTableAlign)) ioIDs.push_back(kAttrTableAlign);
  if (is({kDOC_NODE_TYPE_PARAGRAPH, kDOC_NODE_TYPE_IMAGE, kDOC_NODE_TYPE_TABLECELL}))
    AddEachThatDiffers(comparison, {kAttrWidth, kAttrMinWidth}, ioIDs);
  if (is({kDOC_NODE_TYPE_IMAGE, kDOC_NODE_TYPE_TABLEROW, kDOC_NODE_TYPE_TABLECELL}))
    AddEachThatDiffers(comparison, {kAttrHeight}, ioIDs);
  if (is({kDOC_NODE_TYPE_PARAGRAPH, kDOC_NODE_TYPE_IMAGE})) AddEachThatDiffers(comparison, {kAttrMinHeight}, ioIDs);
  // Written as an exclusion, so any node type not named here gets the vertical alignment,
  // including types added later.
  if (!is({kDOC_NODE_TYPE_DOCUMENT, kDOC_NODE_TYPE_TABLE, kDOC_NODE_TYPE_TABLEROW}))
    AddEachThatDiffers(comparison, {kAttrVerticalAlign}, ioIDs);
  CollectBoxAttributes(comparison, ioIDs);
  if (type == kDOC_NODE_TYPE_IMAGE) AddEachThatDiffers(comparison, {kAttrAnchorLayout}, ioIDs);
  // The layout above depends on the node being an image, but the placing attributes depend on the
  // caller's flag alone, since the node does not tell this function whether it is anchored.
  if (anchoredPicture) AddEachThatDiffers(comparison, kAnchoring, ioIDs);
  if (type == kDOC_NODE_TYPE_PARAGRAPH) CollectParagraphAttributes(comparison, ioIDs);
  if (is({kDOC_NODE_TYPE_PARAGRAPH, kDOC_NODE_TYPE_TABLE, kDOC_NODE_TYPE_TABLEROW}))
    AddEachThatDiffers(comparison, {kAttrPageBreakInside}, ioIDs);
}

void CollectStyleSheetAttributes(const VDocClassStyle& style, eObjectKind kind, std::vector<uLONG>& ioIDs) {
  // Character sheets keep vertical alignment and background colour in properties of their own, so
  // this flag picks the property to test further down. The attribute number that is listed stays
  // the same for every kind.
  const bool characters = kind == kKindCharacters;
  auto is = [kind](std::initializer_list<eObjectKind> kinds) {
    for (eObjectKind k : kinds)
      if (k == kind) return true;
    return false;
  };
  if (kind == kKindTable) AddEachOverridden(style, {kAttrTableAlign}, ioIDs);
  if (is({kKindParagraph, kKindImage, kKindTableCells})) {
    if (Overrides(style, kDOC_PROP_WIDTH)) ioIDs.push_back(kAttrWidth);
    if (Overrides(style, kDOC_PROP_MIN_WIDTH)) ioIDs.push_back(kAttrMinWidth);
  }
  if (is({kKindImage, kKindTableRows, kKindTableCells}) && Overrides(style, kDOC_PROP_HEIGHT))
    ioIDs.push_back(kAttrHeight);
  if (is({kKindParagraph, kKindImage}) && Overrides(style, kDOC_PROP_MIN_HEIGHT)) ioIDs.push_back(kAttrMinHeight);
  // A character sheet that sets kDOC_PROP_CHAR_VERTICAL_ALIGN lists kAttrVerticalAlign; one that
  // sets only kDOC_PROP_VERTICAL_ALIGN does not. GetAttributeDefaultValue makes the same swap for
  // resets.
  if (!is({kKindDocument, kKindTable, kKindTableRows}) &&
      Overrides(style, characters ? kDOC_PROP_CHAR_VERTICAL_ALIGN : kDOC_PROP_VERTICAL_ALIGN))
    ioIDs.push_back(kAttrVerticalAlign);
  AddWhen(Overrides(style, kDOC_PROP_MARGIN), kMargins, ioIDs);
  AddWhen(Overrides(style, kDOC_PROP_PADDING), kPaddings, ioIDs);
  if (Overrides(style, characters ? kDOC_PROP_TEXT_BACKGROUND_COLOR : kDOC_PROP_BACKGROUND_COLOR))
    ioIDs.push_back(kAttrBackgroundColor);
  if (Overrides(style, kDOC_PROP_BACKGROUND_IMAGE))
    ioIDs.push_back(PictureAttribute(style.GetBackgroundImage(), kAttrBackgroundImage, kAttrBackgroundImageURL));
  // Nothing is compared by member here, so a sheet that sets the position lists both directions,
  // where an element may list just one.
  AddWhen(Overrides(style, kDOC_PROP_BACKGROUND_POSITION),
          {kAttrBackgroundPositionHorizontal, kAttrBackgroundPositionVertical}, ioIDs);
  AddEachOverridden(style, {kAttrBackgroundRepeat, kAttrBackgroundClip, kAttrBackgroundOrigin}, ioIDs);
  AddWhen(Overrides(style, kDOC_PROP_BACKGROUND_SIZE), {kAttrBackgroundWidth, kAttrBackgroundHeight}, ioIDs);
  AddWhen(Overrides(style, kDOC_PROP_BORDER_STYLE), kBorderStyles, ioIDs);
  AddWhen(Overrides(style, kDOC_PROP_BORDER_COLOR), kBorderColors, ioIDs);
  AddWhen(Overrides(style, kDOC_PROP_BORDER_WIDTH), kBorderWidths, ioIDs);
  AddEachOverridden(style, {kAttrBorderRadius}, ioIDs);
  if (kind == kKindParagraph) {
    AddEachOverridden(style, {kAttrTextAlign, kAttrDirection, kAttrLineHeight, kAttrTextIndent}, ioIDs);
    AddWhen(Overrides(style, kDOC_PROP_TAB_STOP_OFFSETS) || Overrides(style, kDOC_PROP_TAB_STOP_TYPES) ||
                Overrides(style, kDOC_PROP_TAB_STOP_LEADINGS),
            {kAttrTabDefault, kAttrTabs}, ioIDs);
    AddEachOverridden(style, {kAttrListStyleType}, ioIDs);
    if (Overrides(style, kDOC_PROP_LIST_STYLE_IMAGE))
      ioIDs.push_back(PictureAttribute(style.GetListStyleImage(), kAttrListStyleImage, kAttrListStyleImageURL));
    // The list start number, which a paragraph element can show, is not among a style sheet's
    // attributes. Colour, font and the other text settings follow from
    // CollectStyleSheetCharacters.
    AddEachOverridden(style,
                      {kAttrListStyleImageHeight, kAttrListStringFormatLtr, kAttrListStringFormatRtl, kAttrListFont,
                       kAttrNewLineStyleSheet, kAttrAvoidWidowsAndOrphans},
                      ioIDs);
  }
  // Only two kinds get here, so not being a character sheet means being a paragraph sheet.
  if (kind == kKindParagraph || characters) CollectStyleSheetCharacters(style, !characters, ioIDs);
  if (is({kKindParagraph, kKindTable})) AddEachOverridden(style, {kAttrPageBreakInside}, ioIDs);
}

void AppendAttributeValues(VTeskObject& document, eObjectKind kind, ITeskIntf* target, const std::vector<uLONG>& ids,
                           VJSONObject& object) {
  if (ids.empty()) return;
  // The read takes one format per id, so this vector must stay as long as the ids.
  std::vector<eValueFormat> formats(ids.size(), kValueFormatDefault);
  std::vector<VJSONValue> values;
  // A failed read shows nothing; its errors are not the stringifying caller's.
  StErrorContextInstaller quiet(false, true);
  // The object is touched only after the whole read has succeeded, so a failure cannot leave it
  // with some of the values.
  if (!GetAttributeValues(&document, kind, ids, formats, values, target, true)) return;
  // Values and ids are matched by index; the loop stops at the shorter of the two so that neither
  // is read past its end.
  for (size_t i = 0; i < values.size() && i < ids.size(); ++i) {
    // An undefined value is left out, so its name does not appear at all.
    if (!values[i].IsUndefined()) object.SetProperty(GetAttributeName(ids[i]), values[i]);
  }
}

}  // namespace nubo
