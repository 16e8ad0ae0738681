// Where things are: pages and page numbers of the selection and the focused area, sections and
// page kinds of positions, points between the view and a page, and the view settings.
#include <cmath>

#include "tests/view/AreasFixture.h"

namespace nubo::testing {
namespace {

using Areas = AreasFixture;

TEST_F(Areas, PageNumbersFollowTheSelectionTheFocusedAreaAndThePageMode) {
  const sLONG pages = view->GetDocTextLayout()->GetPageCount();
  ASSERT_GE(pages, 2);
  sLONG index = -1;
  EXPECT_EQ(view->GetCurrentPageNumber(&index), 1);
  EXPECT_EQ(index, 0);
  const sLONG last = view->GetTextLength();
  view->SelectRange(last, last);
  EXPECT_EQ(view->GetCurrentPageNumber(&index), pages);
  EXPECT_EQ(index, pages - 1);
  EXPECT_EQ(view->GetPageNumberFromPageIndex(pages - 1), pages);
  // A header bound to a page: that page, whatever the body's selection.
  ASSERT_TRUE(view->SetFocusedDIVLayout(header.Get(), true, 0));
  EXPECT_EQ(view->GetCurrentPageNumber(&index), 1);
  EXPECT_EQ(index, 0);
  // Bound to no page: the body's selection.
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  view->FocusBody();
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  EXPECT_EQ(view->GetCurrentPageNumber(&index), pages);
  // Embedded: one page numbered 1.
  view->SetLayoutPageMode(kLayoutPageModeEmbedded);
  EXPECT_EQ(view->GetCurrentPageNumber(&index), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(view->GetPageNumberFromPageIndex(pages - 1), 1);
  EXPECT_EQ(view->GetCurrentPageNumber(nullptr), 1);
}

TEST_F(Areas, SectionsAnswerForTheBodyOrForTheFocusedHeader) {
  const sLONG second = SectionStart(2);
  EXPECT_GT(second, 0);
  EXPECT_EQ(view->GetSectionIndexFromCharPos(0), 1);
  EXPECT_EQ(view->GetSectionIndexFromCharPos(second), 2);
  EXPECT_EQ(view->GetSubSectionFromCharPos(second), kPAGE_SECTION_FIRST);
  sLONG first = -1, lastSection = -1;
  view->GetSectionRangeFromCharRange(second - 1, second + 1, first, lastSection);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(lastSection, 2);
  sLONG start = -1, end = -1;
  view->GetSectionCharRange(1, start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, second);

  // The header of section 2's first page answers 2 and "first" for any position.
  ASSERT_TRUE(view->GetDocTextLayout()->NewHeader(2, kPAGE_SECTION_FIRST));
  view->SelectRange(second, second);
  ASSERT_TRUE(view->FocusSectionHeader(false));
  for (sLONG position : {0, 5, second}) {
    EXPECT_EQ(view->GetSectionIndexFromCharPos(position), 2);
    EXPECT_EQ(view->GetSubSectionFromCharPos(position), kPAGE_SECTION_FIRST);
  }
}

TEST_F(Areas, FramePointsAndPagePointsConvertBothWays) {
  for (GReal zoom : {1.0, 1.5, 0.5}) {
    view->SetZoom(zoom);
    for (sLONG page : {0, 1}) {
      for (GReal dpi : {72.0, 96.0}) {
        VPoint point(100, 200);
        view->PageUserSpaceToFrame(point, page, dpi);
        sLONG found = -1;
        view->FrameToPageUserSpace(point, found, dpi);
        EXPECT_EQ(found, page) << zoom << " " << dpi;
        EXPECT_NEAR(point.GetX(), 100, 1e-6);
        EXPECT_NEAR(point.GetY(), 200, 1e-6);
      }
    }
  }
  // A page's top left in points is where the view shows that page.
  VPoint origin;
  view->PageUserSpaceToFrame(origin, 1, kPointsPerInch);
  EXPECT_EQ(origin, view->VirtualToFrame(view->GetPageOrigin(1)));
}

TEST_F(Areas, ViewSettingsCarryTheZoomInPercentTheDpiAndTheReferenceDisplay) {
  struct Case {
    GReal zoom;
    sLONG percent;
  };
  for (const Case c : {Case{1.5, 150}, Case{0.333, 33}, Case{1, 100}}) {
    view->SetZoom(c.zoom);
    VRefPtr<VDocViewSettings> settings = view->RetainViewSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetZoom(), c.percent);
    EXPECT_EQ(settings->GetDPI(), 96);
    EXPECT_EQ(settings->GetLayoutPageMode(), kLayoutPageModePage);
  }
  EXPECT_FALSE(view->RetainViewSettings()->ShouldShowReferences());
  view->SetShowRefs(kSpanRefShowSource);
  EXPECT_TRUE(view->RetainViewSettings()->ShouldShowReferences());
}

TEST_F(Areas, OutOfRangeArgumentsAreClamped) {
  const sLONG pages = view->GetDocTextLayout()->GetPageCount();
  struct Case {
    sLONG page;
    sLONG shown;
  };
  for (const Case c : {Case{-5, 0}, Case{pages + 3, pages - 1}}) {
    VPoint point;
    view->PageUserSpaceToFrame(point, c.page, 0);
    sLONG found = -1;
    view->FrameToPageUserSpace(point, found, -1);
    EXPECT_EQ(found, c.shown) << c.page;
  }
  EXPECT_EQ(view->GetPageNumberFromPageIndex(pages + 3), 1);
  // A page that does not show the header: edited wherever it shows.
  ASSERT_TRUE(view->SetFocusedDIVLayout(header.Get(), true, pages + 3));
  EXPECT_EQ(view->GetFocusedPageIndex(), -1);
  VPoint top;
  GReal height = 0;
  EXPECT_TRUE(view->GetPosFromCharOffset(100, top, height));
  EXPECT_GT(height, 0);
  sLONG start = -1, end = -1;
  view->SelectRange(-4, 1000);
  view->GetSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);  // the header is empty
}

TEST_F(Areas, SavedAreaAndContextClicks) {
  EXPECT_TRUE(view->IsFocusedDIVLayoutSaved());  // neither
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  EXPECT_FALSE(view->IsFocusedDIVLayoutSaved());
  view->SaveFocusedDIVLayout();
  EXPECT_TRUE(view->IsFocusedDIVLayoutSaved());
  view->FocusBody();
  EXPECT_FALSE(view->IsFocusedDIVLayoutSaved());
  // No rulers and no layout-edit delegate: a contextual click is the text's own.
  EXPECT_FALSE(view->HandleContextClick(VPoint(10, 10)));
}

}  // namespace
}  // namespace nubo::testing
