// Host expressions as fields, and picture bullets.
#include "DocxTestSupport.h"
#include "toolbox/document/ISpanTextRefDelegate.h"

namespace nubo {
namespace {

using testing::Count;

// A host that offers its page number as a field.
class PageFieldHost : public ISpanTextRefDelegate {
 public:
  void NormalizeExpression(VString&, void*, bool, bool) override {}
  // Answers "3" for whatever expression it is asked, so the value in the export can be recognised.
  bool EvaluateExpression(VSpanTextRef*, const VString&, VString& outResult, const VString&, void*,
                          VCacheOstrelVariables*, VObject**) override {
    outResult = "3";
    return true;
  }
  bool FollowLink(bool, const VString&, void*, VCacheOstrelVariables*) override { return false; }
  bool TokenizedCodeToText(const void*, VSize, VString&) override { return false; }
  bool GetWordField(VString& expression, void*) override {
    // On a match the expression is rewritten in place to the field's code. For others it returns
    // false and leaves the text alone, and the export writes the evaluated value instead.
    if (expression != VString("$page")) return false;
    expression = "PAGE";
    return true;
  }
  bool ConvertLegacyText(const char*, VSize, VString&) override { return false; }
};

// Builds one paragraph whose expressions are span references laid over placeholder characters in
// the text.
VRefPtr<VDocText> DocumentWithExpressions() {
  auto document = MakeRef<VDocText>();
  auto paragraph = MakeRef<VDocParagraph>();
  VTreeTextStyle tree(9);
  std::vector<VTextStyle> runs(2);
  // Ranges are start and end offsets with the end left out: "Page " takes 0 to 4, so 5 to 6 is the
  // single "#".
  runs[0].SetRange(5, 6);
  runs[0].SetSpanRef(std::make_unique<VSpanTextRef>(kSpanTextRefExpression, "$page", "#"));
  runs[1].SetRange(8, 9);
  runs[1].SetSpanRef(std::make_unique<VSpanTextRef>(kSpanTextRefExpression, "$title", "T"));
  tree.BuildCascadingStylesFromSequentialStyles(runs, true);
  paragraph->SetText("Page # / T", &tree);
  document->AddChild(paragraph.Get());
  return document;
}

TEST(DocxFields, ExpressionsTheHostOffersBecomeFieldsAndTheOthersTheirValues) {
  PageFieldHost host;
  // The delegate is global, so the one found here is kept and put back after the export.
  ISpanTextRefDelegate* previous = GetSpanTextRefDelegate();
  SetSpanTextRefDelegate(&host);
  VRefPtr<VDocText> document = DocumentWithExpressions();
  stWriteDocx record;
  VMemoryBuffer memory;
  int context = 0;  // the host's language context
  ASSERT_TRUE(record.ExportToMemory(document.Get(), &memory, nullptr, 6, 0, &context, nullptr));
  SetSpanTextRefDelegate(previous);
  // Copied into a string because the package is a temporary that ends with this statement.
  const std::string body = testing::ReadPackage(memory)["word/document.xml"];
  // The instruction is the "PAGE" that GetWordField put in place of "$page", followed by the
  // switch the writer adds.
  EXPECT_NE(body.find("<w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:rPr><w:noProof/></w:rPr>"
                      "<w:instrText xml:space=\"preserve\">PAGE \\* MERGEFORMAT</w:instrText>"),
            std::string::npos)
      << body;
  // Between separate and end stands the field's last result, which readers show until they update
  // it: the "3" from EvaluateExpression.
  EXPECT_NE(body.find("<w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:rPr><w:noProof/></w:rPr>"
                      "<w:t xml:space=\"preserve\">3</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"),
            std::string::npos);
  EXPECT_EQ(Count(body, "fldCharType=\"begin\""), 1u);  // the other expression is its value
  EXPECT_NE(body.find("<w:t xml:space=\"preserve\">3</w:t></w:r>"), std::string::npos);
}

TEST(DocxFields, PictureBulletsArePicturesOfTheNumbering) {
  VRefPtr<VDocText> document = testing::DocumentOf({"item"});
  auto* paragraph = testing::ParagraphAt(*document, 0);
  paragraph->SetListStyleType(kListStyleDisc);
  paragraph->SetListStyleImage(
      "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/"
      "YURmXYAAAAASUVORK5CYII=");
  // 240 twips are 12 points. The level's font size is written in half points, hence the 24
  // expected below.
  paragraph->SetListStyleImageHeight(VDimensionCSS(240));
  testing::Package package = testing::Export(*document);
  const std::string& numbering = package["word/numbering.xml"];
  // The bullet picture is declared once with an id, and the list level refers to it by that id, so
  // the 1 here and the 1 in lvlPicBulletId must agree.
  EXPECT_NE(numbering.find("<w:numPicBullet w:numPicBulletId=\"1\"><w:pict><v:shape"), std::string::npos) << numbering;
  EXPECT_NE(numbering.find("<v:imagedata r:id=\"rId1\"/>"), std::string::npos);
  EXPECT_NE(numbering.find("<w:lvlPicBulletId w:val=\"1\"/>"), std::string::npos);
  EXPECT_NE(numbering.find("<w:sz w:val=\"24\"/>"), std::string::npos);
  // The rId1 of the image data is resolved through the numbering part's own relationships, not
  // those of the document.
  EXPECT_TRUE(package.Has("word/_rels/numbering.xml.rels"));
  // The picture goes in as PNG data and is expected as a part named .jpg.
  EXPECT_TRUE(package.Has("word/media/image1.jpg"));
  const std::vector<std::string>& names = package.names;
  // The relationships part comes directly before the part it belongs to in the package's order of
  // names.
  EXPECT_EQ(std::find(names.begin(), names.end(), "word/_rels/numbering.xml.rels") + 1,
            std::find(names.begin(), names.end(), "word/numbering.xml"));
}

}  // namespace
}  // namespace nubo
