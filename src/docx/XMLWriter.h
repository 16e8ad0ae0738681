// A streaming writer of XML text: the parts of an exported package are appended to a string
// through it. It keeps no stack of open elements; callers close what they open, in order,
// naming each element again for its end tag.
#pragma once

#include <string_view>
#include <vector>

#include "toolbox/core/VString.h"

namespace nubo {

class stXMLWriter {
 public:
  // Appends to `output`, which the caller keeps. With `prettyPrint`, every start and end tag
  // begins a new line (a carriage return) indented by one space per open element.
  stXMLWriter(VString* output, bool prettyPrint) : fOutput(output), fPrettyPrint(prettyPrint) {}
  virtual ~stXMLWriter() = default;

  VString& Output() const { return *fOutput; }
  bool IsPrettyPrinting() const { return fPrettyPrint; }
  void SetPrettyPrint(bool prettyPrint) { fPrettyPrint = prettyPrint; }
  sLONG GetDepth() const { return fDepth; }

  // Element and attribute names are ASCII.
  // "<name"; the element stays open until CloseEmptyElement or CloseElement.
  void OpenElement(std::string_view name);
  void AddAttribute(std::string_view name, const VString& value);
  // An ASCII value.
  void AddAttribute(std::string_view name, const char* value);
  void AddIntAttribute(std::string_view name, sLONG8 value);
  // ">" after the attributes of an element that has content.
  void CloseStartTag();
  // "/>" after the attributes of an element without content.
  void CloseEmptyElement();
  // "</name>".
  void CloseElement(std::string_view name);
  void WriteIndent(sLONG count);
  // Takes back what was written since the output had `length` units and the depth was `depth`.
  void Rewind(VIndex length, sLONG depth) {
    fOutput->Truncate(length);
    fDepth = depth;
  }
  // A whole element on one line: start tag with the attributes (parallel lists, either may
  // be null), the text escaped, the end tag. An empty text still gives a start and an end
  // tag. With `preserveSpace`, xml:space="preserve" follows the other attributes.
  void WriteTextElement(std::string_view name, const VString& text,
                        const std::vector<VString>* attributeNames = nullptr,
                        const std::vector<VString>* attributeValues = nullptr, bool preserveSpace = false);
  // The empty element <name attribute="value"/>, the most common shape of a property.
  void WriteValueElement(std::string_view name, std::string_view attribute, const VString& value);
  void WriteValueElement(std::string_view name, std::string_view attribute, const char* value);
  void WriteIntValueElement(std::string_view name, std::string_view attribute, sLONG8 value);
  // The empty element <name first="firstValue" second="secondValue"/>: a point or a size.
  void WriteIntPairElement(std::string_view name, std::string_view first, sLONG8 firstValue, std::string_view second,
                           sLONG8 secondValue);
  void WriteEmptyElement(std::string_view name);

  // Appends text escaped for element content or an attribute value. Characters that XML 1.0
  // does not allow (most controls, lone surrogates, U+FFFE and U+FFFF) are left out, so that
  // the output is always well-formed.
  static void AppendEscaped(VString& output, const VString& text, bool forAttribute);

 private:
  void NewLine();
  void AppendASCII(std::string_view text);

  VString* fOutput;
  bool fPrettyPrint;
  sLONG fDepth = 0;
};

// Turns indentation off for a stretch of output where a line break between two tags would
// become text; the flag is restored when the guard ends.
class stXMLWriterPrettyPrintDisabled {
 public:
  explicit stXMLWriterPrettyPrintDisabled(stXMLWriter* writer)
      : fWriter(writer), fSavedPrettyPrint(writer->IsPrettyPrinting()) {
    fWriter->SetPrettyPrint(false);
  }
  virtual ~stXMLWriterPrettyPrintDisabled() { fWriter->SetPrettyPrint(fSavedPrettyPrint); }
  stXMLWriterPrettyPrintDisabled(const stXMLWriterPrettyPrintDisabled&) = delete;
  stXMLWriterPrettyPrintDisabled& operator=(const stXMLWriterPrettyPrintDisabled&) = delete;

 private:
  stXMLWriter* fWriter;
  bool fSavedPrettyPrint;
};

}  // namespace nubo
