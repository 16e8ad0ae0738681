// Writing paragraph attributes: alignment, direction, line height and indent, lists, widow
// and orphan control, the style sheet of a new line and the style sheet itself.
// Tab stops are in WriteTabs.cpp.
#include "attributes/AttributeWriter.h"
#include "attributes/ParserSupport.h"
#include "attributes/ResetValues.h"
#include "attributes/ValueParsers.h"
#include "objects/TeskErrors.h"
#include "objects/VTeskElement.h"
#include "objects/VTeskStyleSheet.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

using parsing::Fail;
using parsing::WrongKind;

// Each parser fills a local first, so a value it turns down leaves the pending style untouched.
// Any number other than kAttrTextAlign takes the direction branch, so another attribute routed
// here needs a branch of its own.
bool WriteAlignOrDirection(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph) return AttributeWriter::Refuse(number);
  sLONG parsed = 0;
  if (number == kAttrTextAlign) {
    if (!ParseAlignment(*writer.document, kLevelParagraph, number, value, parsed)) return false;
    writer.pending->SetTextAlign(parsed);
  } else {
    if (!ParseDirection(*writer.document, number, value, parsed)) return false;
    writer.pending->SetDirection(parsed);
  }
  return true;
}

// One writer serves three lengths that differ in just two points: whether a negative value is
// turned down and which setter takes the result.
bool WriteParagraphLength(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph) return AttributeWriter::Refuse(number);
  VDimensionCSS length;
  // The first line may stand out to the left of the others.
  const bool refuseNegative = number != kAttrTextIndent;
  if (!ParseDimension(*writer.document, kLevelParagraph, number, value, length, refuseNegative, nullptr, nullptr))
    return false;
  // The image height is the fallback branch: a further length added to the table without its own
  // test would overwrite it.
  if (number == kAttrLineHeight)
    writer.pending->SetLineHeight(length);
  else if (number == kAttrTextIndent)
    writer.pending->SetTextIndent(length);
  else
    writer.pending->SetListStyleImageHeight(length);
  return true;
}

bool WriteListStyleType(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph) return AttributeWriter::Refuse(number);
  sLONG type = 0;
  if (!ParseListStyleType(*writer.document, number, value, type)) return false;
  writer.pending->SetListStyleType(type);
  return true;
}

bool WriteListStyleImage(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph) return AttributeWriter::Refuse(number);
  // The URL attribute takes text or null and nothing else. For the other image attribute the
  // choice of accepted kinds is left to ParseImageURL, so this test has to name the number.
  if (number == kAttrListStyleImageURL && !value.IsString() && !value.IsNull()) return WrongKind(number);
  VString url;
  if (!ParseImageURL(*writer.document, kLevelParagraph, number, value, url)) return false;
  writer.pending->SetListStyleImage(url);
  return true;
}

// The list texts: as given, or the default paragraph style's for null.
bool WriteListText(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph) return AttributeWriter::Refuse(number);
  VString text;
  if (value.IsNull()) {
    // A default that is not text leaves the string empty, and the empty string is then stored like
    // any other value.
    const VDocProperty reset = GetAttributeDefaultValue(*writer.document, number, kLevelParagraph);
    if (reset.IsString()) text = reset.GetString();
  } else if (value.IsString()) {
    text = value.GetString();
    // Spaces around a font name are dropped, while the two format strings keep theirs: " Arial "
    // becomes "Arial", but a format ending in a space is stored with it.
    if (number == kAttrListFont) text.TrimSpaces();
  } else {
    return WrongKind(number);
  }
  if (number == kAttrListStringFormatLtr)
    writer.pending->SetListStringFormatLTR(text);
  else if (number == kAttrListStringFormatRtl)
    writer.pending->SetListStringFormatRTL(text);
  else
    writer.pending->SetListFontName(text);
  return true;
}

// A start number belongs to paragraphs in the text, so a style sheet's definition refuses it even
// on the paragraph level.
bool WriteListStartNumber(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph || writer.IsDefinition()) return AttributeWriter::Refuse(number);
  // Null keeps this value, which lets the list continue instead of starting at a given number.
  // There is no range check beyond the conversion, so zero and negative integers are stored too.
  sLONG start = kListStartContinue;
  if (value.IsNumber()) {
    if (!NumberToInteger(value.GetNumber(), start)) return Fail(kErrorAttributeValue, GetAttributeName(number));
  } else if (!value.IsNull()) {
    return WrongKind(number);
  }
  writer.pending->SetListStart(start);
  return true;
}

bool WriteWidowsAndOrphans(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph) return AttributeWriter::Refuse(number);
  // Control stays on when the document's default is not an integer.
  sLONG control = 1;
  if (value.IsNumber()) {
    if (!NumberToInteger(value.GetNumber(), control)) return Fail(kErrorAttributeValue, GetAttributeName(number));
  } else if (value.IsNull()) {
    const VDocProperty reset = GetAttributeDefaultValue(*writer.document, number, kLevelParagraph);
    if (reset.IsSLONG()) control = reset.GetSLONG();
  } else {
    return WrongKind(number);
  }
  // The stored value is a flag, so a number is folded to 0 or 1: 0 gives 0, while 2 or -1 gives 1.
  writer.pending->SetWidowsAndOrphans(control != 0 ? 1 : 0);
  return true;
}

// A style sheet's display name as the class name that the document knows; false after the
// error (208 for a name that cannot be one, 207 for one the document lacks).
bool FindStyleSheet(AttributeWriter& writer, const VString& displayName, eDocNodeType type, VString& outName,
                    VRefPtr<VDocClassStyle>* outStyle) {
  // The name is converted in place, so outName is already changed when the lookup fails. Callers
  // have to return on false and not use it.
  outName = displayName;
  if (!VDocNode::DisplayNameToClassName(outName, true)) return Fail(kErrorStyleSheetName, displayName);
  IDocText* reader = writer.document->GetDocumentInterfaceForRead();
  // A document that gives no read interface ends in the same error as a name that is not found.
  // The type narrows the search: new-line style sheets ask for paragraph ones, WriteStyleSheet for
  // any kind.
  VRefPtr<VDocClassStyle> style = reader ? reader->RetainClassStyle(outName, type) : nullptr;
  if (!style) return Fail(kErrorStyleSheetNotFound, displayName);
  if (outStyle) *outStyle = style;
  return true;
}

// The class is only recorded as the one for the next paragraph; no text is restyled here, unlike
// in WriteStyleSheet.
bool WriteNewLineStyleSheet(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelParagraph) return AttributeWriter::Refuse(number);
  VString name;
  if (value.IsNull()) {
    const VDocProperty reset = GetAttributeDefaultValue(*writer.document, number, kLevelParagraph);
    if (reset.IsString()) name = reset.GetString();
  } else if (value.IsString()) {
    // Empty text skips the lookup and stores an empty class name, whereas null takes the
    // document's default. A name that is given must belong to an existing paragraph style sheet,
    // or nothing is written.
    if (!value.GetString().IsEmpty() &&
        !FindStyleSheet(writer, value.GetString(), kDOC_NODE_TYPE_PARAGRAPH, name, nullptr))
      return false;
  } else {
    return WrongKind(number);
  }
  writer.pending->SetNewParaClass(name);
  return true;
}

// Applies a style sheet passed as an object. It runs before the level checks of WriteStyleSheet,
// so the conditions it needs are tested here.
bool ApplyStyleSheetObject(AttributeWriter& writer, uLONG number, const VJSONValue& value) {
  ITeskIntf* sheet = GetScriptingObject(value.GetObject());
  // The null test has to come first, as the object may be something other than a scripting object
  // of this library and the later tests call into it.
  if (!sheet || !sheet->IsStyleSheet() || sheet->IsSection() || sheet->GetKind() == kKindNone || writer.target.anchored)
    return AttributeWriter::Refuse(number);
  VString name;
  sheet->GetName(name);
  if (name.IsEmpty()) return AttributeWriter::Refuse(number);
  // What is pending goes first, so that the class applies over it in list order.
  writer.Flush();
  // The sheet's own kind decides what the class is applied to, not the level the attribute was
  // written on.
  const sLONG kind = sheet->GetKind();
  writer.text->ApplyClass(name, kind != kKindCharacters, writer.start, writer.end, static_cast<eDocNodeType>(kind));
  return true;
}

// Takes a style sheet as object, name or null. Unlike the other writers of this table it acts on
// the text directly instead of filling the pending style, so its order relative to Flush matters.
bool WriteStyleSheet(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (writer.IsDefinition()) return AttributeWriter::Refuse(number);
  if (value.IsObject()) return ApplyStyleSheetObject(writer, number, value);
  const WriteTarget& target = writer.target;
  VDocNode* node = target.elementObject ? target.elementObject->GetNode() : nullptr;
  // A container element that already carries a class refuses a style sheet by name and a reset by
  // null.
  const bool namedContainer =
      target.element && node && node->GetType() == kDOC_NODE_TYPE_DIV && !node->GetClass().IsEmpty();
  if (!LevelHasStyleSheet(level) || target.section || namedContainer) return AttributeWriter::Refuse(number);
  if (value.IsString()) {
    VString name;
    VRefPtr<VDocClassStyle> style;
    // Any kind is accepted by name, so the style that was found is kept: its element type tells
    // ApplyClass what to apply to.
    if (!FindStyleSheet(writer, value.GetString(), kDOC_NODE_TYPE_ANY, name, &style)) return false;
    // What is pending goes first, so that the class applies over it in list order.
    writer.Flush();
    const VString pictureID = writer.AnchoredPictureID();
    if (!pictureID.IsEmpty()) {
      // A floating picture is no part of the text: its class goes to it by id.
      auto classed = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
      classed->SetClass(name);
      writer.text->ApplyClassStyleByID(*classed, pictureID, false, false);
    } else {
      writer.text->ApplyClass(name, true, writer.start, writer.end, style->GetElementType());
    }
    return true;
  }
  if (!value.IsNull()) return WrongKind(number);
  // The reset goes by the level, with one exception: a characters target written on the paragraph
  // level loses its character class, not the class of the paragraph around it.
  const sLONG type = target.kind == kLevelCharacters && level == kLevelParagraph ? kKindCharacters : level;
  writer.text->ResetClass(writer.start, writer.end, static_cast<eDocNodeType>(type));
  return true;
}

// A writer that appears in several rows tells its attributes apart by the number it receives, so a
// row and the branches of its writer have to change together.
constexpr WriterEntry kParagraphWriters[] = {
    {kAttrTextAlign, WriteAlignOrDirection},
    {kAttrDirection, WriteAlignOrDirection},
    {kAttrLineHeight, WriteParagraphLength},
    {kAttrTextIndent, WriteParagraphLength},
    {kAttrListStyleType, WriteListStyleType},
    {kAttrListStyleImage, WriteListStyleImage},
    {kAttrListStyleImageURL, WriteListStyleImage},
    {kAttrListStyleImageHeight, WriteParagraphLength},
    {kAttrListStringFormatLtr, WriteListText},
    {kAttrListStringFormatRtl, WriteListText},
    {kAttrListFont, WriteListText},
    {kAttrListStartNumber, WriteListStartNumber},
    {kAttrAvoidWidowsAndOrphans, WriteWidowsAndOrphans},
    {kAttrNewLineStyleSheet, WriteNewLineStyleSheet},
    {kAttrStyleSheet, WriteStyleSheet},
};

}  // namespace

// The span points into a constant with static storage, so callers may keep it.
std::span<const WriterEntry> ParagraphWriters() { return kParagraphWriters; }

}  // namespace nubo
