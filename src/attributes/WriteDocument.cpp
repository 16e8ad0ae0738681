// Writing the document's settings and information: user unit, default fonts, title and the
// other information texts, the modification date and the fit of headers and footers. They
// always concern the whole document, whatever object writes them.
#include "attributes/AttributeWriter.h"
#include "attributes/ParserSupport.h"
#include "attributes/ValueParsers.h"
#include "objects/TeskErrors.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"

namespace nubo {

namespace {

using parsing::Fail;

bool WriteUserUnit(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelDocument) return AttributeWriter::Refuse(number);
  sLONG unit = 0;
  if (!ParseUserUnitName(*writer.document, number, value, unit)) return false;
  writer.pending->SetUserUnit(unit);
  return true;
}

// The default fonts by platform: each a font name or a list of them.
bool IsFontList(const VJSONValue& value) {
  if (value.IsString()) return true;
  if (!value.IsArray()) return false;
  const VJSONArray& names = *value.GetArray();
  for (VIndex i = 0; i < names.GetCount(); ++i)
    if (!names[i].IsString()) return false;
  return true;
}

bool WriteFontDefault(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelDocument) return AttributeWriter::Refuse(number);
  if (value.IsNull()) {
    writer.pending->SetFontDefault(VString());
    return true;
  }
  if (!value.IsObject()) return Fail(kErrorAttributeValueType, number);
  for (VJSONPropertyIterator it(value.GetObject()); it.IsValid(); ++it) {
    const VString& platform = it.GetName();
    const bool known = platform == VString("windows") || platform == VString("mac") || platform == VString("default");
    if (!known || !IsFontList(it.GetValue())) return Fail(kErrorAttributeValue, number);
  }
  // The model keeps the object as its JSON text.
  VString text;
  if (value.Stringify(text) != VE_OK) return Fail(kErrorAttributeValue, number);
  writer.pending->SetFontDefault(text);
  return true;
}

bool WriteInformation(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelDocument) return AttributeWriter::Refuse(number);
  if (!value.IsString() && !value.IsNull()) return Fail(kErrorAttributeValueType, number);
  VString text = value.IsString() ? value.GetString() : VString();
  VDocClassStyle& style = *writer.pending;
  switch (number) {
    case kAttrTitle:
      style.SetTitle(value.IsNull() ? GetDefaultPropValue(kDOC_PROP_TITLE).GetString() : text);
      break;
    case kAttrSubject:
      style.SetSubject(text);
      break;
    case kAttrAuthor:
      style.SetAuthor(text);
      break;
    case kAttrCompany:
      style.SetCompany(text);
      break;
    default:
      style.SetNotes(text);
      break;
  }
  return true;
}

// The date the document was made, which a reset of the modification date takes.
VTime CreationDate(AttributeWriter& writer) {
  VRefPtr<VDocClassStyle> settings = writer.text->CreateClassStyleFromCharPos(0, kDOC_NODE_TYPE_DOCUMENT);
  return settings ? settings->GetDateTimeCreation() : VTime();
}

bool WriteDateModified(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelDocument) return AttributeWriter::Refuse(number);
  VTime date;
  if (value.IsString()) {
    if (!date.FromXMLString(value.GetString())) return Fail(kErrorAttributeValue, number);
  } else if (value.IsDate()) {
    if (!value.GetTime(date)) return Fail(kErrorAttributeValue, number);
  } else if (value.IsNull()) {
    date = CreationDate(writer);
  } else {
    return Fail(kErrorAttributeValueType, number);
  }
  writer.pending->SetDateTimeModified(date);
  // The document object's own time follows, or the next save would stamp the date over.
  writer.document->SetModificationTime(date);
  return true;
}

bool WriteAutoFit(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelDocument) return AttributeWriter::Refuse(number);
  bool fit = true;
  if (value.IsBool())
    fit = value.GetBool();
  else if (value.IsNumber())
    fit = value.GetNumber() != 0;  // NaN, which is not a number of its own, fits too
  else if (!value.IsNull())
    return Fail(kErrorAttributeValueType, number);
  writer.pending->SetHeaderFooterAutoFit(fit ? 1 : 0);
  return true;
}

// The resolution is the view's; it is read, never written.
bool RefuseNamed(AttributeWriter&, sLONG, uLONG number, const VJSONValue&) { return AttributeWriter::Refuse(number); }

constexpr WriterEntry kDocumentWriters[] = {
    {kAttrUserUnit, WriteUserUnit},  {kAttrFontDefault, WriteFontDefault},
    {kAttrTitle, WriteInformation},  {kAttrSubject, WriteInformation},
    {kAttrAuthor, WriteInformation}, {kAttrCompany, WriteInformation},
    {kAttrNotes, WriteInformation},  {kAttrDateModified, WriteDateModified},
    {kAttrDpi, RefuseNamed},         {kAttrHeaderAndFooterAutoFit, WriteAutoFit},
};

}  // namespace

std::span<const WriterEntry> DocumentWriters() { return kDocumentWriters; }

}  // namespace nubo
