/*
 * Builds XML by appending tags, attributes and escaped text to a string the caller owns. An
 * element goes from "<name" through its attributes to ">" or "/>", and nothing checks that the
 * calls come in that order. The depth rises when a start tag is begun and falls when the element
 * ends; pretty printing takes its indent from it, so each opened element needs exactly one closing
 * call. The whole-element helpers are made of the same steps and leave the depth as they found it.
 */
#include "docx/XMLWriter.h"

#include <algorithm>
#include <cstdio>

#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {

namespace {

constexpr UniChar kLineBreak = 13;

// What XML 1.0 allows: tab, line feed, carriage return, and the rest from U+0020 on except
// the two non-characters at the end of the basic plane. Surrogates are checked in pairs.
constexpr bool IsAllowedUnit(UniChar c) {
  // Surrogates pass this test, so a caller has to deal with them before relying on it.
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  return c != 0xFFFE && c != 0xFFFF;
}

// The text without the units XML cannot carry; the same text when it has none.
VString WithoutForbiddenUnits(const VString& text) {
  // The first loop looks for a unit to drop, and the second copies from there on. For "a", U+0001,
  // "b" it stops at index 1, keeps "a", skips the control and appends "b", giving "ab".
  const VIndex length = text.GetLength();
  VIndex first = 0;
  for (; first < length; ++first) {
    const UniChar c = text[first];
    if (IsHighSurrogate(c) && first + 1 < length && IsLowSurrogate(text[first + 1])) {
      ++first;
      continue;
    }
    if (IsHighSurrogate(c) || IsLowSurrogate(c) || !IsAllowedUnit(c)) break;
  }
  if (first == length) return text;
  VString kept = text.SubString(0, first);
  for (VIndex i = first; i < length; ++i) {
    const UniChar c = text[i];
    if (IsHighSurrogate(c)) {
      if (i + 1 < length && IsLowSurrogate(text[i + 1])) {
        kept.AppendUniChar(c).AppendUniChar(text[i + 1]);
        ++i;
      }
      // A lone high surrogate is dropped without advancing past the next unit, which the loop then
      // judges by itself.
      continue;
    }
    if (!IsLowSurrogate(c) && IsAllowedUnit(c)) kept.AppendUniChar(c);
  }
  return kept;
}

}  // namespace

void stXMLWriter::AppendEscaped(VString& output, const VString& text, bool forAttribute) {
  // Most text has nothing to escape or leave out: it is appended as it is.
  bool plain = true;
  for (VIndex i = 0, length = text.GetLength(); i < length && plain; ++i) {
    const UniChar c = text[i];
    // Tabs, line breaks and even well-paired surrogates count as not plain. They are allowed in
    // XML, but the slower path below decides what becomes of them.
    plain = c >= 0x20 ? (c != u'&' && c != u'<' && c != u'>' && c != u'"' && c < 0xD800) || (c > 0xDFFF && c < 0xFFFE)
                      : false;
  }
  if (plain) {
    output.AppendString(text);
    return;
  }
  output.AppendString(VDocHTMLParserSerializer::Get()->Escape(WithoutForbiddenUnits(text), forAttribute));
}

void stXMLWriter::NewLine() {
  if (!fPrettyPrint) return;
  fOutput->AppendUniChar(kLineBreak);
  for (sLONG i = 0; i < fDepth; ++i) fOutput->AppendUniChar(u' ');
}

void stXMLWriter::AppendASCII(std::string_view text) {
  constexpr size_t kChunk = 64;
  UniChar wide[kChunk];
  while (!text.empty()) {
    const size_t count = std::min(kChunk, text.size());
    // The step through unsigned char stops a byte above 0x7F from being sign-extended: 0xE9 would
    // otherwise become 0xFFE9.
    for (size_t i = 0; i < count; ++i) wide[i] = static_cast<UniChar>(static_cast<unsigned char>(text[i]));
    fOutput->AppendUniChars(wide, static_cast<VIndex>(count));
    text.remove_prefix(count);
  }
}

void stXMLWriter::OpenElement(std::string_view name) {
  NewLine();
  fOutput->AppendUniChar(u'<');
  AppendASCII(name);
  // Raised after the line break, so that a start tag is indented by its ancestors and not by
  // itself.
  ++fDepth;
}

void stXMLWriter::AddAttribute(std::string_view name, const VString& value) {
  fOutput->AppendUniChar(u' ');
  AppendASCII(name);
  AppendASCII("=\"");
  AppendEscaped(*fOutput, value, true);
  fOutput->AppendUniChar(u'"');
}

void stXMLWriter::AddAttribute(std::string_view name, const char* value) {
  // The value must not be null, as its length is measured here. Markup characters and white space
  // controls send it to the escaping overload; other values are appended directly.
  const std::string_view text(value);
  if (text.find_first_of("&<>\"\t\n\r") != std::string_view::npos) {
    AddAttribute(name, VString(value));
    return;
  }
  fOutput->AppendUniChar(u' ');
  AppendASCII(name);
  AppendASCII("=\"");
  AppendASCII(text);
  fOutput->AppendUniChar(u'"');
}

void stXMLWriter::AddIntAttribute(std::string_view name, sLONG8 value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters and a terminator, so the
  // result is never cut short.
  char digits[24];
  const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  fOutput->AppendUniChar(u' ');
  AppendASCII(name);
  AppendASCII("=\"");
  AppendASCII(std::string_view(digits, static_cast<size_t>(length)));
  fOutput->AppendUniChar(u'"');
}

void stXMLWriter::CloseStartTag() { fOutput->AppendUniChar(u'>'); }

void stXMLWriter::CloseEmptyElement() {
  fOutput->AppendCString("/>");
  --fDepth;
}

void stXMLWriter::CloseElement(std::string_view name) {
  // Lowered before the line break, so that the end tag lines up with its start tag.
  --fDepth;
  NewLine();
  AppendASCII("</");
  AppendASCII(name);
  fOutput->AppendUniChar(u'>');
}

void stXMLWriter::WriteIndent(sLONG count) {
  if (!fPrettyPrint) return;
  for (sLONG i = 0; i < count; ++i) fOutput->AppendUniChar(u' ');
}

void stXMLWriter::WriteTextElement(std::string_view name, const VString& text,
                                   const std::vector<VString>* attributeNames,
                                   const std::vector<VString>* attributeValues, bool preserveSpace) {
  // The break has to be written before the guard turns pretty printing off. After that the breaks
  // of OpenElement and CloseElement do nothing; otherwise the one before the end tag would become
  // part of the text.
  NewLine();
  stXMLWriterPrettyPrintDisabled sameLine(this);
  OpenElement(name);
  // Lists of unequal length are read up to the shorter one: three names with two values give two
  // attributes.
  if (attributeNames && attributeValues)
    for (size_t i = 0; i < attributeNames->size() && i < attributeValues->size(); ++i)
      AddAttribute((*attributeNames)[i].ToUTF8(), (*attributeValues)[i]);
  if (preserveSpace) AddAttribute("xml:space", "preserve");
  CloseStartTag();
  AppendEscaped(*fOutput, text, false);
  CloseElement(name);
}

void stXMLWriter::WriteValueElement(std::string_view name, std::string_view attribute, const VString& value) {
  OpenElement(name);
  AddAttribute(attribute, value);
  CloseEmptyElement();
}

void stXMLWriter::WriteValueElement(std::string_view name, std::string_view attribute, const char* value) {
  OpenElement(name);
  AddAttribute(attribute, value);
  CloseEmptyElement();
}

void stXMLWriter::WriteIntValueElement(std::string_view name, std::string_view attribute, sLONG8 value) {
  OpenElement(name);
  AddIntAttribute(attribute, value);
  CloseEmptyElement();
}

void stXMLWriter::WriteIntPairElement(std::string_view name, std::string_view first, sLONG8 firstValue,
                                      std::string_view second, sLONG8 secondValue) {
  OpenElement(name);
  AddIntAttribute(first, firstValue);
  AddIntAttribute(second, secondValue);
  CloseEmptyElement();
}

void stXMLWriter::WriteEmptyElement(std::string_view name) {
  OpenElement(name);
  CloseEmptyElement();
}

}  // namespace nubo
