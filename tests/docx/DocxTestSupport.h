// Helpers of the export's tests: documents from HTML, exports to memory, parts read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "docx/WriteDocx.h"
#include "toolbox/core/CZip.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo::testing {

inline VRefPtr<VDocText> DocumentFromHTML(const std::string& html) {
  return VDocHTMLParserSerializer::Get()->Parse(VString(std::string_view(html)), kHTMLInputDocument, 96, 0, true,
                                                nullptr, kHTMLParseDocument | kHTMLParseForeign);
}

// The package's entries: part names to their text (pictures as their bytes).
struct Package {
  std::vector<std::string> names;  // in the archive's order
  std::map<std::string, std::string> entries;
  std::string bytes;
  const std::string& operator[](const std::string& name) const {
    static const std::string kNone;
    auto found = entries.find(name);
    return found != entries.end() ? found->second : kNone;
  }
  bool Has(const std::string& name) const { return entries.count(name) > 0; }
};

// With TESK_DOCX_KEEP naming a folder, every export of the tests is kept there, to be opened
// by other programs.
inline void KeepExport(const VMemoryBuffer& memory) {
  const char* folder = std::getenv("TESK_DOCX_KEEP");
  if (!folder) return;
  static int count = 0;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      std::string(folder) + "/" + (test ? test->name() : "export") + "-" + std::to_string(++count) + ".docx";
  std::ofstream(name, std::ios::binary) << memory.GetBytes();
}

inline Package ReadPackage(const VMemoryBuffer& memory) {
  KeepExport(memory);
  Package package;
  package.bytes = std::string(memory.GetBytes());
  VRefPtr<CZip> zip = VRefPtr<CZip>::Adopt(CreateZipComponent());
  std::unique_ptr<VZipReader> reader = zip->OpenReaderOnMemory(memory.GetDataPtr(), memory.GetDataSize());
  if (!reader) return package;
  std::vector<VString> names;
  reader->GetEntryNames(names);
  for (const VString& name : names) {
    VBlobWithPtr blob;
    reader->ReadBlobEntry(name, blob);
    package.names.push_back(name.ToUTF8());
    package.entries[name.ToUTF8()] = std::string(blob.GetBytes());
  }
  reader->CloseReader();
  return package;
}

// The layout's data of the document, as the export gets it.
inline sWordExportComputedData ComputeExportData(VDocText& document) {
  sWordExportComputedData data;
  VDocTextLayout layout(&document);
  layout.ComputeDataForWordExport(data);
  return data;
}

inline Package Export(VDocText& document, uLONG options = 0) {
  stWriteDocx record;
  VMemoryBuffer memory;
  const sWordExportComputedData data = ComputeExportData(document);
  EXPECT_TRUE(record.ExportToMemory(&document, &memory, &data, 6, options, nullptr, nullptr));
  return ReadPackage(memory);
}

inline Package ExportHTML(const std::string& html, uLONG options = 0) {
  VRefPtr<VDocText> document = DocumentFromHTML(html);
  EXPECT_TRUE(document);
  if (!document) return {};
  VRefPtr<VDocText> copy = PrepareDocxCopy(*document, true);
  return Export(*copy, options);
}

// How often `needle` occurs in `haystack`.
inline size_t Count(const std::string& haystack, const std::string& needle) {
  size_t count = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size()))
    ++count;
  return count;
}

}  // namespace nubo::testing

namespace nubo::testing {

// A document of plain paragraphs, one per text.
inline VRefPtr<VDocText> DocumentOf(std::initializer_list<const char*> texts) {
  auto document = MakeRef<VDocText>();
  for (const char* text : texts) document->AddChild(MakeRef<VDocParagraph>(VString(text)).Get());
  return document;
}

inline VDocParagraph* ParagraphAt(VDocText& document, sLONG index) {
  return dynamic_cast<VDocParagraph*>(document.GetChild(index));
}

// The element of `xml` that begins with `start` (up to its end tag `</name>`), or empty.
inline std::string ElementStarting(const std::string& xml, const std::string& start, const std::string& name) {
  const size_t at = xml.find(start);
  if (at == std::string::npos) return {};
  const size_t end = xml.find("</" + name + ">", at);
  return end == std::string::npos ? xml.substr(at) : xml.substr(at, end + name.size() + 3 - at);
}

inline std::string StyleElement(const Package& package, const std::string& id) {
  return ElementStarting(package["word/styles.xml"], "w:styleId=\"" + id + "\"", "w:style");
}

// The names of the elements in `xml`, in order.
inline std::vector<std::string> ElementNames(const std::string& xml) {
  std::vector<std::string> names;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    if (xml[at + 1] == '/' || xml[at + 1] == '?') continue;
    const size_t end = xml.find_first_of(" />", at + 1);
    names.push_back(xml.substr(at + 1, end - at - 1));
  }
  return names;
}

}  // namespace nubo::testing
