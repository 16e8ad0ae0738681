// Helpers of the export's tests: documents from HTML, exports to memory, parts read back.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "docx/WriteDocx.h"
#include "toolbox/core/CZip.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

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

inline Package ReadPackage(const VMemoryBuffer& memory) {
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

inline Package Export(VDocText& document, uLONG options = 0) {
  stWriteDocx record;
  VMemoryBuffer memory;
  EXPECT_TRUE(record.ExportToMemory(&document, &memory, 6, options, nullptr, nullptr));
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
