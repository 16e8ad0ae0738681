// The geometry of headers, footers and text boxes on the pages that show them, the areas a
// view edits, the body's section ranges and the view settings a layout keeps.
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

using testing::MakeParagraph;

// 60 paragraphs over several pages, a second section from the 31st, and a header with two
// paragraphs for every page.
struct HeaderDocument {
  HeaderDocument() {
    for (int i = 0; i < 60; ++i) doc->AddChild(MakeParagraph("Some words that fill a line or two of text here").Get());
    doc->GetChild(29)->SetSectionBreakAfter(1);
    EXPECT_TRUE(layout.NewHeader(0, kPAGE_SECTION_ALL));
    ePageSection kind = kPAGE_SECTION_ALL;
    header = layout.RetainHeaderLayout(1, kind);
    IDocText* text = layout.GetDocumentInterface(header.Get());
    text->SetText(VString("Header line\rSecond"), nullptr, 0, -1, true, false, false);
    layout.Layout();
  }
  VRefPtr<VDocText> doc = VRefPtr<VDocText>::Adopt(new VDocText());
  VDocTextLayout layout{doc.Get()};
  VRefPtr<VDocNode> header;
};

TEST(AreaGeometry, CaretsPointsRunsAndMovesInAHeaderOnItsPage) {
  HeaderDocument d;
  ASSERT_GT(d.layout.GetPageCount(), 1);
  const auto shown = d.layout.FindAreaOnPage(d.header.Get(), 1);
  ASSERT_NE(shown.layout, nullptr);
  EXPECT_EQ(shown.page, 1);
  EXPECT_LT(shown.at.GetY(), d.layout.GetPage(1).body.GetTop());
  // Page -1: the first page that shows it.
  EXPECT_EQ(d.layout.FindAreaOnPage(d.header.Get(), -1).page, 0);

  // "Second" starts the header's second line: below the first, at the same left edge.
  const sLONG second = 12;
  const VPageCaret top = d.layout.GetAreaCaret(d.header.Get(), 1, 0);
  const VPageCaret below = d.layout.GetAreaCaret(d.header.Get(), 1, second);
  EXPECT_EQ(top.page, 1);
  EXPECT_NEAR(top.rect.GetLeft(), below.rect.GetLeft(), 1e-3);
  EXPECT_GT(below.rect.GetTop(), top.rect.GetTop());
  // A point just right of a caret hits its position again; moves go line by line and stop
  // at the area's edges.
  const VPageCaret third = d.layout.GetAreaCaret(d.header.Get(), 1, 3);
  EXPECT_EQ(d.layout.GetAreaCharIndexFromPoint(d.header.Get(), 1, third.rect.GetTopLeft() + VPoint(0.5, 1)), 3);
  EXPECT_EQ(d.layout.MoveAreaCharIndexDown(d.header.Get(), 1, 0), second);
  EXPECT_EQ(d.layout.MoveAreaCharIndexUp(d.header.Get(), 1, second), 0);
  EXPECT_EQ(d.layout.MoveAreaCharIndexUp(d.header.Get(), 1, 0), 0);
  // Runs over both lines: one rectangle each, on that page.
  const auto runs = d.layout.GetAreaRunBounds(d.header.Get(), 1, 0, -1);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].page, 1);
  EXPECT_NEAR(runs[0].rect.GetLeft(), top.rect.GetLeft(), 1e-3);
}

TEST(AreaGeometry, AreasAreHandedOutOncePerContainerAndLeaveWithTheirContainer) {
  HeaderDocument d;
  VRefPtr<VDocDIVLayout> area = d.layout.RetainDIVLayout(d.header.Get());
  ASSERT_TRUE(area);
  EXPECT_EQ(area, d.layout.RetainDIVLayout(d.header.Get()));
  EXPECT_TRUE(area->IsHeader());
  EXPECT_FALSE(area->IsFooter());
  EXPECT_EQ(area->GetDocumentInterface(), d.layout.GetDocumentInterface(d.header.Get()));
  EXPECT_FALSE(d.layout.RetainDIVLayout(d.doc.Get()));
  EXPECT_FALSE(d.layout.RetainDIVLayout(d.doc->GetChild(0)));
  // A selection kept with the area is clamped to its text.
  area->ChangeSelection(40, 3, true);
  sLONG start = -1, end = -1;
  area->GetSelection(start, end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, d.header->GetTextLength());

  ASSERT_TRUE(d.layout.DeleteHeader(0, kPAGE_SECTION_ALL));
  EXPECT_FALSE(d.layout.IsLayoutInDocument(area.Get()));
  EXPECT_EQ(area->GetDocumentInterface(), nullptr);
  EXPECT_FALSE(d.layout.RetainDIVLayout(d.header.Get()));
  d.layout.Layout();
  EXPECT_EQ(d.layout.FindAreaOnPage(d.header.Get(), -1).layout, nullptr);
  EXPECT_EQ(d.layout.GetAreaCaret(d.header.Get(), 0, 0).page, -1);
}

// Typing in a header lays out the header again, and fills the pages again only when it grew;
// either way the pages are those a fresh layout makes.
TEST(AreaGeometry, AnEditedHeaderLaysOutAsAFreshLayoutDoes) {
  HeaderDocument d;
  IDocText* text = d.layout.GetDocumentInterface(d.header.Get());
  const VPageLayout before = d.layout.GetPage(1);
  text->SetText(VString("Other"), nullptr, 0, 6, true, false, false);  // same height
  d.layout.Layout();
  EXPECT_EQ(d.layout.GetLastPaginatedCount(), 0);
  EXPECT_EQ(d.layout.GetPage(1).body, before.body);
  VDocTextLayout fresh(d.doc.Get());
  fresh.Layout();
  EXPECT_EQ(d.layout.Dump(), fresh.Dump());

  text->SetText(VString("\rC\rD\rE\rF\rG\rH"), nullptr, text->GetTextLength(), -1, true, false, false);  // taller
  d.layout.Layout();
  EXPECT_GT(d.layout.GetPage(1).body.GetTop(), before.body.GetTop());
  VDocTextLayout again(d.doc.Get());
  again.Layout();
  EXPECT_EQ(d.layout.Dump(), again.Dump());
}

TEST(AreaGeometry, SectionRangesCoverTheirParagraphs) {
  HeaderDocument d;
  const sLONG split = d.doc->GetChild(30)->GetTextStart();
  sLONG start = -1, end = -1;
  ASSERT_TRUE(d.layout.GetSectionCharRange(1, start, end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, split);
  ASSERT_TRUE(d.layout.GetSectionCharRange(2, start, end));
  EXPECT_EQ(start, split);
  EXPECT_EQ(end, d.doc->GetTextLength());
  EXPECT_FALSE(d.layout.GetSectionCharRange(3, start, end));
  EXPECT_EQ(start, d.doc->GetTextLength());
  EXPECT_EQ(end, start);

  struct Case {
    sLONG start, end, first, last;
  };
  const Case cases[] = {
      {0, 5, 1, 1}, {split - 2, split, 1, 1}, {split - 2, split + 1, 1, 2}, {split, -1, 2, 2}, {-7, 100000, 1, 2},
  };
  for (const Case& c : cases) {
    sLONG first = -1, last = -1;
    d.layout.GetSectionRangeFromCharRange(c.start, c.end, first, last);
    EXPECT_EQ(first, c.first) << c.start << "-" << c.end;
    EXPECT_EQ(last, c.last) << c.start << "-" << c.end;
  }
}

TEST(AreaGeometry, ViewSettingsCarryTheShowOptionsBothWays) {
  HeaderDocument d;
  VRefPtr<VDocViewSettings> settings = d.layout.GetViewSettings();
  EXPECT_EQ(*settings, VDocViewSettings());
  settings->ShouldShowHeader(false);
  settings->ShouldShowFrames(true);
  settings->SetLayoutPageMode(kLayoutPageModeDraft);
  settings->SetRulerStatus(kDocRulerBoth);
  settings->ShouldShowHTMLWysiwyg(true);
  d.layout.SetAndRetainViewSettings(settings.Get());
  EXPECT_FALSE(d.layout.ShouldShowHeader());
  EXPECT_TRUE(d.layout.ShouldShowFrames());
  EXPECT_EQ(d.layout.GetRulerStatus(), kDocRulerBoth);
  EXPECT_TRUE(d.layout.IsEnabledWYSIWYGInHTML());
  EXPECT_EQ(*d.layout.GetViewSettings(), *settings);
  // A hidden header gives its room back to the body.
  d.layout.Layout();
  EXPECT_EQ(d.layout.GetPage(0).header, nullptr);
}

}  // namespace
}  // namespace nubo
