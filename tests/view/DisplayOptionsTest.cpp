// How the view shows its document: page modes, resolution and zoom, display options as undo
// steps, whole sets of view settings, the property word, and drawing a focused header.
#include <cstdlib>

#include "tests/view/AreasFixture.h"

namespace nubo::testing {
namespace {

using DisplayOptions = AreasFixture;

// The modes are tried one after the other on the same view, so each block starts from what the one
// before left. EnsureLayout comes before the page geometry is read, since a change of mode, bounds
// or property alters the pages that have to be laid out.
TEST_F(DisplayOptions, TheThreePageModes) {
  VDocTextLayout& layout = *view->GetDocTextLayout();
  // Page sizes are in points and the view's bounds are not, so the width is divided by the point
  // scale. It is kept from before the resize: at a width of 400 the page is expected to be half of
  // it.
  const GReal viewWidthInPoints = view->GetBounds().GetWidth() / view->GetPointScale();
  // Pages: A4 paper with headers and footers.
  EXPECT_GT(layout.GetPageCount(), 1);
  // A4 is 210 mm wide, which is 595.28 points.
  EXPECT_NEAR(layout.GetPage(0).paper.GetWidth(), 595.3, 0.1);
  EXPECT_NE(layout.GetPage(0).header, nullptr);
  EXPECT_EQ(view->RetainViewSettings()->GetLayoutPageMode(), kLayoutPageModePage);
  // Draft: one endless page, no headers.
  view->SetLayoutPageMode(kLayoutPageModeDraft);
  view->EnsureLayout();
  EXPECT_EQ(view->GetLayoutPageMode(), kLayoutPageModeDraft);
  EXPECT_EQ(layout.GetPageCount(), 1);
  EXPECT_EQ(layout.GetPage(0).header, nullptr);
  // Embedded: one page as wide as the view while it fits its width.
  view->SetLayoutPageMode(kLayoutPageModeEmbedded);
  view->EnsureLayout();
  EXPECT_EQ(layout.GetPageCount(), 1);
  EXPECT_NEAR(layout.GetPage(0).paper.GetWidth(), viewWidthInPoints, 0.5);
  view->SetBounds(VRect(0, 0, 400, 600));
  view->EnsureLayout();
  EXPECT_NEAR(layout.GetPage(0).paper.GetWidth(), viewWidthInPoints / 2, 0.5);
  // Without the fit to the view's width the embedded page goes back to the paper's own width,
  // although the view is now narrower.
  view->SetProperty(VStyledTextEditView::kPropertyFitWidth, false);
  view->EnsureLayout();
  EXPECT_NEAR(layout.GetPage(0).paper.GetWidth(), 595.3, 0.1);
  EXPECT_EQ(view->RetainViewSettings()->GetLayoutPageMode(), kLayoutPageModeEmbedded);
}

TEST_F(DisplayOptions, TheRenderResolutionStaysBetweenItsBounds) {
  struct Case {
    GReal dpi, zoom, render;
  };
  // The expected value is resolution times zoom, held between the two bounds. 96 at zoom 4 gives
  // 384 and passes unchanged, 1000 at 10 would give 10000 and stops at the maximum, and 96 at 0.1
  // would give 9.6 and is raised to the minimum.
  const Case cases[] = {
      {96, 4, 384},
      {96, 1, 96},
      {1000, 10, VStyledTextEditView::kDPIMax},
      {96, 0.1, VStyledTextEditView::kDPIMin},
      {96, 100, VStyledTextEditView::kDPIMax},
      {96, 0.05, VStyledTextEditView::kDPIMin},
  };
  for (const Case& c : cases) {
    view->SetDPI(c.dpi);
    view->SetZoom(c.zoom);
    EXPECT_DOUBLE_EQ(view->GetRenderDPI(), c.render) << c.dpi << " " << c.zoom;
  }
}

TEST_F(DisplayOptions, ZoomKeepsTheRelativeScrollPositionWhileTheDocumentIsLargerThanTheView) {
  const VRect content = view->GetVirtualBounds();
  // Scrolling to half the content's height gives a ratio of 0.5 that is easy to follow. After
  // doubling the zoom the origin must have moved with the content, or the view would show another
  // part of the document.
  view->SetVirtualOrigin(VPoint(0, content.GetHeight() / 2));
  view->SetZoom(2);
  const VRect zoomed = view->GetVirtualBounds();
  EXPECT_NEAR(zoomed.GetHeight(), 2 * content.GetHeight(), content.GetHeight() * 0.05);
  EXPECT_NEAR(view->GetVirtualOrigin().GetY() / zoomed.GetHeight(), 0.5, 0.01);
  // The whole document fits: the position is left to the content's bounds.
  view->SetZoom(VStyledTextEditView::kMinZoom);
  EXPECT_LE(view->GetVirtualBounds().GetHeight(), view->GetBounds().GetHeight() * 2);
  EXPECT_GE(view->GetVirtualOrigin().GetY(), 0);
}

TEST_F(DisplayOptions, HidingTheFooterLeavesAFocusedFooterOnly) {
  ASSERT_TRUE(view->FocusFooter(1, kPAGE_SECTION_ALL));
  // The header is hidden first, while the footer is being edited. Only the hiding of the area that
  // has the focus may send editing back to the body.
  view->ShouldShowHeader(false);
  EXPECT_TRUE(view->IsFooterFocused());
  view->ShouldShowFooter(false);
  EXPECT_TRUE(view->IsBodyFocused());
  EXPECT_FALSE(view->ShouldShowFooter());
  // The page keeps its areas from the last layout, so it is laid out again before the missing
  // footer is checked.
  view->EnsureLayout();
  EXPECT_EQ(view->GetDocTextLayout()->GetPage(0).footer, nullptr);
}

TEST_F(DisplayOptions, ViewSettingsApplyAsAWholeAndComeBack) {
  VRefPtr<VDocViewSettings> settings = view->RetainViewSettings();
  // Settings hold the zoom in percent and the view holds it as a factor, so 150 here comes back as
  // 1.5 from GetZoom.
  settings->SetZoom(150);
  settings->SetDPI(144);
  settings->SetLayoutPageMode(kLayoutPageModeDraft);
  settings->ShouldShowFrames(true);
  settings->ShouldShowHiddenCharacters(true);
  settings->ShouldShowHeader(false);
  settings->ShouldShowReferences(true);
  settings->SetRulerStatus(kDocRulerHorizontal);
  settings->ShouldShowHTMLWysiwyg(true);
  view->ApplyViewSettings(settings.Get());
  EXPECT_DOUBLE_EQ(view->GetZoom(), 1.5);
  EXPECT_DOUBLE_EQ(view->GetDPI(), 144);
  EXPECT_EQ(view->GetLayoutPageMode(), kLayoutPageModeDraft);
  EXPECT_TRUE(view->ShouldShowFrames());
  EXPECT_TRUE(view->ShouldShowHiddenCharacters());
  EXPECT_FALSE(view->ShouldShowHeader());
  EXPECT_EQ(view->GetRulerStatus(), kDocRulerHorizontal);
  EXPECT_TRUE(view->IsEnabledWYSIWYGInHTML());
  // One switch for references becomes several bits in the view: both source bits and the mode bit
  // must be set together, while the value bit must be clear. Testing only one of them would let a
  // half-applied setting pass.
  const uLONG refs = view->GetShowRefs();
  EXPECT_EQ(refs & (kSpanRefShowSource | kSpanRefShowSourceAll | kSpanRefModeFromView),
            kSpanRefShowSource | kSpanRefShowSourceAll | kSpanRefModeFromView);
  EXPECT_EQ(refs & kSpanRefShowValue, 0u);
  // The view is asked for its settings again and the two objects are compared by content, which
  // also covers values without a check of their own above.
  EXPECT_EQ(*view->RetainViewSettings(), *settings);
}

TEST_F(DisplayOptions, PropertyBitsAndTheirSideEffects) {
  // The two properties exclude each other. The first is set beforehand so that its absence
  // afterwards shows that setting the second one cleared it.
  view->SetProperty(VTeskView::kPropertyExclusiveFirst, true);
  view->SetProperty(VTeskView::kPropertyExclusiveSecond, true);
  EXPECT_TRUE(view->HasProperty(VTeskView::kPropertyExclusiveSecond));
  EXPECT_FALSE(view->HasProperty(VTeskView::kPropertyExclusiveFirst));
  view->SetProperty(VStyledTextEditView::kPropertyReadOnly, true);
  EXPECT_TRUE(view->IsReadOnly());
  EXPECT_TRUE(view->GetUndoList().empty());
  EXPECT_FALSE(view->_CanUndo());
}

TEST_F(DisplayOptions, RelayoutLeavesAnAreaThatLeftTheDocument) {
  ASSERT_TRUE(view->FocusFooter(1, kPAGE_SECTION_ALL));
  view->SelectRange(0, 0);
  // The footer is removed through the layout, behind the view's back, while the view is still
  // editing it. Relayout is where the view finds out and must move to the body, after which its
  // text length is the document's again.
  ASSERT_TRUE(view->GetDocTextLayout()->DeleteFooter(0, kPAGE_SECTION_ALL));
  view->Relayout(false);
  EXPECT_TRUE(view->IsBodyFocused());
  EXPECT_EQ(view->GetTextLength(), view->GetDocTextLayout()->GetDocument()->GetTextLength());
}

// Draws the first page with the header being edited, for a look at the PNG.
TEST_F(DisplayOptions, DrawsAPageWithAFocusedHeader) {
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  Type("Quarterly report/Draft");
  auto gc = VGraphicContext::CreateBitmapGraphicContext(800, 600);
  ASSERT_TRUE(gc);
  view->DoDraw(*gc);
  // The picture is saved only when the environment variable names a folder, so an ordinary run
  // draws the page but writes no file.
  if (const char* folder = std::getenv("TESK_VIEW_PNG_DIR")) {
    EXPECT_EQ(gc->SaveAsPNG(VString(folder) + VString("/focused-header.png")), VE_OK);
  }
  // The header's text is drawn above the body, in the page's top margin.
  VRect caret;
  ASSERT_TRUE(view->_GetCaretMetricsFromCharIndex(0, caret));
  const VRect& body = view->GetDocTextLayout()->GetPage(0).body;
  // The caret is in frame coordinates, so the body's top is brought there as well: the page origin
  // is converted from virtual coordinates, and the offset within the page is scaled from points. Y
  // grows downwards, so a smaller value lies higher.
  const GReal bodyTop = view->VirtualToFrame(view->GetPageOrigin(0)).GetY() + body.GetTop() * view->GetPointScale();
  EXPECT_LT(caret.GetBottom(), bodyTop);
}

}  // namespace
}  // namespace nubo::testing
