// What the laid-out document tells a word-processing export.
#include <gtest/gtest.h>

#include "../document/editing/DocNotation.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

using Key = sWordExportComputedData;

VDimensionCSS Pt(double value) { return VDimensionCSS(value, kCSSUnitPoint); }

// Page is a zero-based index, where -1 means every page and -2 a section's first page; section -1
// means every section. The callers drop the returned reference, so registering the picture with
// the document has to be enough for it to reach the export.
VRefPtr<VDocImage> FloatingPicture(VDocText& doc, const char* id, sLONG section, sLONG page) {
  auto image = MakeRef<VDocImage>();
  image->SetID(VString(id));
  image->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  image->SetAnchorSection(section);
  image->SetAnchorPage(page);
  image->SetWidth(Pt(72));
  image->SetHeight(Pt(36));
  doc.RegisterFixedNode(image.Get());
  return image;
}

// Joins the IDs in list order with nothing between them, so a match with a single ID also shows
// that the list holds no other named picture.
std::string IDs(const VDocImageList& images) {
  std::string out;
  for (const auto& image : images) out += image->GetID().ToUTF8();
  return out;
}

TEST(WordExportData, SectionsPicturesFootersAndPageSettings) {
  // Two sections: "one" (0-4) and "two", "three" (4-13).
  auto doc = testing::Doc("one¶two¶three");
  // Each paragraph but the last counts one character for its end: "one" takes 0 to 4, "two" 4 to 8
  // and "three" 8 to 13, so the second section starts at 4.
  doc->GetChild(0)->SetSectionBreakAfter(1);
  VDocClassStyleManager& styles = *doc->GetClassStyleManager();
  styles.RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0), true)
      ->SetBackgroundColor(0xFFFFEEDD);
  auto second = styles.RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 2), true);
  second->SetPageMargin({Pt(90), Pt(50), Pt(40), Pt(50)});
  second->SetPageFirstNumber(5);
  // Left pages swap the first and third margins, 90 and 40, which is what makes the export report
  // mirrored margins.
  styles.RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_LEFT, 2), true)
      ->SetPageMargin({Pt(40), Pt(50), Pt(90), Pt(50)});
  auto footer = MakeRef<VDocDIV>();
  testing::ParseInto("f", *footer);
  doc->SetHeaderFooter(eHeaderFooter::kFooter, 0, kPAGE_SECTION_ALL, footer.Get());
  FloatingPicture(*doc, "onPage2", -1, 1);
  FloatingPicture(*doc, "everywhere", -1, -1);
  FloatingPicture(*doc, "section2", 2, -1);
  FloatingPicture(*doc, "firstOf2", 2, -2);
  auto inlinePicture = MakeRef<VDocImage>();
  inlinePicture->SetID(VString("inline"));
  inlinePicture->SetWidth(Pt(10));
  inlinePicture->SetHeight(Pt(5));
  VTextStyle run;
  // The picture hangs on a run of one character, so its range must cover exactly the object
  // replacement character that makes up the footer's last paragraph.
  run.SetSpanRef(std::make_unique<VSpanTextRef>(VRefPtr<VDocNode>(inlinePicture.Get()), VString("x.png")));
  run.SetRange(0, 1);
  auto runs = MakeRef<VTreeTextStyle>(1);
  std::vector<VTextStyle> list;
  list.push_back(std::move(run));
  runs->BuildCascadingStylesFromSequentialStyles(list, true);
  // The document already has the footer, so the picture is exported only because the document uses
  // this very node and has not been laid out yet.
  footer->AddChild(MakeRef<VDocParagraph>(VString(u"\uFFFC"), runs.Get()).Get());

  VDocTextLayout layout(doc.Get());
  sWordExportComputedData data;
  layout.ComputeDataForWordExport(data);

  ASSERT_EQ(data.fSectionStarts.size(), 2u);
  EXPECT_EQ(data.fSectionStarts.at(0).first, 4);
  EXPECT_EQ(data.fSectionStarts.at(4).first, 13);
  // A section's style holds what every section and the section set.
  const VDocClassStyle& style2 = *data.fSectionStarts.at(4).second;
  EXPECT_EQ(style2.GetPageFirstNumber(), 5);
  EXPECT_EQ(style2.GetBackgroundColor(), 0xFFFFEEDDu);
  // Compared by address: both maps hold the same merged style object.
  EXPECT_EQ(data.fSectionClassStyles.at(Key::Key(2, kPAGE_SECTION_ALL)).Get(), &style2);
  ASSERT_TRUE(data.fSectionClassStyles.count(Key::Key(2, kPAGE_SECTION_LEFT)));
  // The number was set only for section 2 as a whole, so the left-page style must have it merged
  // in.
  EXPECT_EQ(data.fSectionClassStyles.at(Key::Key(2, kPAGE_SECTION_LEFT))->GetPageFirstNumber(), 5);
  EXPECT_FALSE(data.fSectionClassStyles.count(Key::Key(1, kPAGE_SECTION_LEFT)));

  EXPECT_EQ(IDs(data.fAnchoredImagesByParagraph.at(4)), "onPage2");  // page 2 begins with "two"
  // Only the picture bound to a single page is tied to a paragraph; the other three are found in
  // the maps below.
  EXPECT_EQ(data.fAnchoredImagesByParagraph.size(), 1u);
  EXPECT_EQ(IDs(data.fPageImages.at(Key::Key(1, kPAGE_SECTION_ALL))), "everywhere");
  EXPECT_EQ(IDs(data.fPageImages.at(Key::Key(2, kPAGE_SECTION_ALL))), "everywhere");
  EXPECT_EQ(IDs(data.fPageImages.at(Key::Key(2, kPAGE_SECTION_FIRST))), "firstOf2");
  // Keyed by the character where section 2 starts. The exact match for section 2's page images
  // above shows that this picture is not listed there too.
  EXPECT_EQ(IDs(data.fSectionBreakImages.at(4)), "section2");

  // Sizes are in twentieths of a point: 72 by 36 points give 1440 by 720, and the inline 10 by 5
  // give 200 by 100.
  EXPECT_EQ(data.fImageSizes.at(VString("everywhere")), std::make_pair(1440u, 720u));
  EXPECT_EQ(data.fImageSizes.at(VString("inline")), std::make_pair(200u, 100u));

  // The footer sits on the bottom margin: its distance is that margin less its height.
  const VPageLayout& page = layout.GetPage(0);
  ASSERT_TRUE(page.footer);
  const sLONG expected =
      static_cast<sLONG>(std::lround((page.paper.GetHeight() - page.footerAt.GetY() - page.footer->GetHeight()) * 20));
  EXPECT_GT(expected, 0);
  EXPECT_EQ(data.fFooterDistances.at(Key::Key(1, kPAGE_SECTION_FIRST)), expected);
  EXPECT_TRUE(data.fFooterDistances.count(Key::Key(2, kPAGE_SECTION_FIRST)));

  EXPECT_EQ(data.fPageBackgroundColor, 0xFFFFEEDDu);
  EXPECT_TRUE(data.fMirrorMargins);
  EXPECT_FALSE(data.fEvenAndOddHeaders);
}

TEST(WordExportData, EmptyDocumentAndEvenAndOddHeaders) {
  auto doc = MakeRef<VDocText>();
  auto header = MakeRef<VDocDIV>();
  testing::ParseInto("left", *header);
  doc->SetHeaderFooter(eHeaderFooter::kHeader, 1, kPAGE_SECTION_LEFT, header.Get());
  VDocTextLayout layout(doc.Get());
  sWordExportComputedData data;
  data.fMirrorMargins = true;  // filled anew
  layout.ComputeDataForWordExport(data);
  // A document without text still has one section, running from 0 to 0.
  ASSERT_EQ(data.fSectionStarts.size(), 1u);
  EXPECT_EQ(data.fSectionStarts.at(0).first, 0);
  // One header for left pages is enough to set this, while the mirrored margins of the test above
  // did not.
  EXPECT_TRUE(data.fEvenAndOddHeaders);
  EXPECT_FALSE(data.fMirrorMargins);
  EXPECT_EQ(data.fPageBackgroundColor, 0xFFFFFFFFu);
  EXPECT_TRUE(data.fFooterDistances.empty());
  // A colour the document itself sets is its pages' background, as they are drawn.
  doc->SetBackgroundColor(0xFFFFFDF5);
  // The colour is set after the layout was computed, so the layout is invalidated before the data
  // is asked for again.
  layout.InvalidateAll();
  layout.ComputeDataForWordExport(data);
  EXPECT_EQ(data.fPageBackgroundColor, 0xFFFFFDF5u);
}

}  // namespace
}  // namespace nubo
