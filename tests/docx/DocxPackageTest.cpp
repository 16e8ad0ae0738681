// The package: its parts and their order, relationships, document properties, reproducible
// output and failures.
#include <filesystem>

#include "DocxTestSupport.h"
#include "component/CTesk.h"
#include "component/VTesk.h"
#include "toolbox/core/VErrorBase.h"

namespace nubo {
namespace {

using testing::Count;
using testing::DocumentOf;
using testing::Export;

// The live component with reproducible output asked for, for one test.
class DeterministicComponent {
 public:
  DeterministicComponent() : fComponent(static_cast<VTesk*>(static_cast<CTesk*>(VTesk::Create(kComponentGroupBasic)))) {
    // The flag sits on the component, not among the export's arguments, so an object of this class
    // has to be created before the first export it should affect.
    fComponent->SetOptionFlags(TESK_OPTION_DETERMINISTIC_OUTPUT);
  }
  ~DeterministicComponent() { fComponent->Release(); }

 private:
  // Held as a raw pointer; the destructor's Release gives it back.
  VTesk* fComponent;
};

TEST(DocxPackage, HoldsItsPartsInOrderWithConsecutiveRelationships) {
  VRefPtr<VDocText> document = DocumentOf({"one", "two"});
  testing::Package package = Export(*document);
  const std::vector<std::string> expected{
      "word/header1.xml",  "word/document.xml", "word/styles.xml", "word/settings.xml",  "word/_rels/document.xml.rels",
      "docProps/core.xml", "docProps/app.xml",  "_rels/.rels",     "[Content_Types].xml"};
  // Compares the whole list, so an extra, missing or moved part fails here.
  EXPECT_EQ(package.names, expected);
  const std::string& rels = package["word/_rels/document.xml.rels"];
  EXPECT_NE(
      rels.find("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\""),
      std::string::npos);
  EXPECT_NE(
      rels.find("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\""),
      std::string::npos);
  // The document has no list, so no numbering part is written and the content types must not name
  // one.
  EXPECT_EQ(Count(package["[Content_Types].xml"], "numbering"), 0u);
  // Without the pretty-print option nothing is added between tags.
  EXPECT_EQ(package["word/document.xml"].find('\r'), std::string::npos);
  // The root element has to start right after the two characters of "?>", hence the 2.
  EXPECT_EQ(package["word/document.xml"].find("?>"), package["word/document.xml"].find("<w:document") - 2);
}

TEST(DocxPackage, PropertiesGoOnOneLineExceptTheNotes) {
  VRefPtr<VDocText> document = DocumentOf({"x"});
  document->SetTitle("Two\rlines");
  document->SetNotes("Keep\rthis");
  document->SetCompany("A\r\nB");
  testing::Package package = Export(*document);
  // A line break becomes one space, and the pair \r\n in the company also gives a single space,
  // not two.
  EXPECT_NE(package["docProps/core.xml"].find("<dc:title>Two lines</dc:title>"), std::string::npos);
  EXPECT_NE(package["docProps/core.xml"].find("<dc:description>Keep\rthis</dc:description>"), std::string::npos);
  EXPECT_NE(package["docProps/app.xml"].find("<Company>A B</Company>"), std::string::npos);
}

TEST(DocxPackage, DeterministicExportsAreTheSameBytes) {
  DeterministicComponent deterministic;
  VRefPtr<VDocText> document = DocumentOf({"same", "every time"});
  // A current time makes the check for the fixed date meaningful: both exports share this
  // document, so comparing their bytes alone would not show that the real time got in.
  document->SetDateTimeCreation(VTime::Now());
  stWriteDocx record;  // one record serves several exports in turn
  VMemoryBuffer first, second;
  ASSERT_TRUE(record.ExportToMemory(document.Get(), &first, nullptr, 6, 0, nullptr, nullptr));
  // Anything the record kept from the first export, such as part names or counters, would show up
  // as a difference in these bytes.
  ASSERT_TRUE(record.ExportToMemory(document.Get(), &second, nullptr, 6, 0, nullptr, nullptr));
  EXPECT_EQ(first.GetBytes(), second.GetBytes());
  testing::Package package = testing::ReadPackage(first);
  // The fixed time stands for both the creation and the modification date.
  EXPECT_EQ(Count(package["docProps/core.xml"], "2018-01-01T00:00:00Z"), 2u);
  EXPECT_NE(package["docProps/app.xml"].find("<AppVersion>17.0006</AppVersion>"), std::string::npos);
}

TEST(DocxPackage, AFailedWriteIsAnExportErrorAndResetsTheRecord) {
  VRefPtr<VDocText> document = DocumentOf({"x"});
  auto target = MakeRef<VFile>(VFilePath(VString("/nonexistent-folder/out.docx")));
  // Has to be in place before the export, since the error code is read back from it afterwards.
  StErrorContextInstaller errors(false);
  stWriteDocx record;
  EXPECT_FALSE(record.ExportToFile(document.Get(), target.Get(), nullptr, 6, 0, nullptr, nullptr));
  EXPECT_EQ(errors.GetLastError(), docx::kErrorExport);
  // A failed export must leave no parts or pictures behind, as the same record may serve another
  // export.
  EXPECT_TRUE(record.GetPartNames().empty());
  EXPECT_TRUE(record.GetMediaPictures().empty());
}

}  // namespace
}  // namespace nubo
