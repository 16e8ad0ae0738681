// The layout-edit delegate driven by real mouse events on an off-screen view: floating pictures
// are selected, moved and resized by their handles, pictures in the text are resized with a
// preview, each gesture one undo step; pictures behind the text wait for the shortcut key.
#include <set>

#include "tests/toolbox/layout/LayoutTestSupport.h"
#include "tests/view/ViewFixture.h"
#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/gui/VCursor.h"
#include "view/VLayoutEditDelegate.h"

namespace nubo::testing {
namespace {

// The padding test multiplies 6 points by this to get 120 twips for each side of the picture.
constexpr sLONG kTwipsPerPoint = 20;
// The floating picture: 144 x 72 points, its top left 100 points from the paper's corner.
constexpr GReal kPictureLeft = 100;
constexpr GReal kPictureTop = 100;
// Twice as wide as high, like the 64 x 32 bitmap. The corner cases of the resize test rely on this
// 2:1 shape for their expected 168 x 84 and 72 x 36.
constexpr GReal kPictureWidth = 144;
constexpr GReal kPictureHeight = 72;

// A picture with something to see: a blue square on orange.
VString MakePictureURL() {
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(64, 32);
  gc->SetFillColor(VColor(0xF0, 0x90, 0x30));
  gc->FillRect(VRect(0, 0, 64, 32));
  gc->SetFillColor(VColor(0x30, 0x60, 0xD0));
  gc->FillRect(VRect(8, 8, 16, 16));
  return VDocImagePictureDataManager::Get()->CreateUrlIDFromPictureData(gc->CreatePictureData());
}

// Each test starts in page mode with two paragraphs, one floating picture in front of the text and
// an empty undo list. The helpers take page points or window points: OnPage turns the first into
// the second, and the mouse helpers expect window points.
struct LayoutEditDelegateTest : TeskViewFixture {
  LayoutEditDelegateTest() {
    Load(
        "<p>Some text that runs across the page, over and over, some text that runs across the page.</p>"
        "<p>More text below it, and more again.</p>");
    view->SetLayoutPageMode(kLayoutPageModePage);
    view->_UpdateLayout(false);
    picture = AddPicture(kAnchorLayoutInFrontOfText);
    // Adding the picture must not count as a step, since tests compare UndoCount with 0 or with
    // the number they read before a gesture.
    view->ClearUndoHistory();
  }
  // The modifiers live in VEventMgr, outside the fixture. A failed ASSERT between Press and
  // Release leaves the test early, and without this reset the next test would start with the mouse
  // button down.
  ~LayoutEditDelegateTest() override { VEventMgr::SetModifiers(0); }

  // Describes the picture in a style, in twips: 144 points become 2880 and an offset of 100
  // becomes 2000. Returns the id that AddFixedNode fills in, which is how the other helpers and
  // the delegate name the picture.
  VString AddPicture(sLONG anchorLayout, GReal left = kPictureLeft, GReal top = kPictureTop) {
    auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
    style->SetProperty(kDOC_PROP_IMG_SOURCE, VDocProperty(MakePictureURL()));
    style->SetWidth(VDimensionCSS(ICSSUtil::PointToTWIPS(kPictureWidth)));
    style->SetHeight(VDimensionCSS(ICSSUtil::PointToTWIPS(kPictureHeight)));
    style->SetAnchorLayout(anchorLayout);
    style->SetAnchorHOffset(VDimensionCSS(ICSSUtil::PointToTWIPS(left)));
    style->SetAnchorVOffset(VDimensionCSS(ICSSUtil::PointToTWIPS(top)));
    VString id;
    EXPECT_TRUE(view->AddFixedNode(id, kDOC_NODE_TYPE_IMAGE, style.Get(), -1));
    // Lays the page out with the new picture, so that a test can click on it right away.
    view->_UpdateLayout(false);
    return id;
  }

  VLayoutEditDelegate& Delegate() const {
    auto* delegate = dynamic_cast<VLayoutEditDelegate*>(view->GetLayoutEditDelegate());
    EXPECT_NE(delegate, nullptr);
    return *delegate;
  }
  // A point of the first page, in points from the paper's corner, as a window point.
  VPoint OnPage(GReal x, GReal y) const {
    // The point is converted in place, first from the page with index 0 to the view's frame, then
    // to the window. Tests can so state positions in points, whatever the zoom or scroll position.
    VPoint point(x, y);
    view->PageUserSpaceToFrame(point, 0, 72);
    return view->FrameToHwnd(point);
  }
  // With the default place and size this is (172, 136) on the page. It follows the constants and
  // not the picture, so after a move it still names the old centre.
  VPoint PictureCenter() const { return OnPage(kPictureLeft + kPictureWidth / 2, kPictureTop + kPictureHeight / 2); }
  // Where the floating node shows on the first page, in points.
  VRect Bounds(const VString& id) const {
    // An edit or an undo may leave the layout out of date, so it is brought up to date before the
    // bounds are read.
    view->EnsureLayout();
    VRect bounds;
    EXPECT_TRUE(view->GetDocTextLayout()->GetFixedNodeLayoutBounds(id, 0, bounds));
    return bounds;
  }

  void Press(const VPoint& point, uLONG modifiers = 0) {
    // The same keys go to VEventMgr and into the event, and to VEventMgr first, so a handler finds
    // one answer whichever of the two it asks.
    VEventMgr::SetModifiers(modifiers | kModifierLeftButton);
    view->DoMouseDown(VMouseEvent(point, modifiers | kModifierLeftButton));
  }
  void MoveTo(const VPoint& point) {
    // Only the button is held here. Modifier keys given to Press or Drag therefore count for the
    // press alone, not for the moves after it.
    VEventMgr::SetModifiers(kModifierLeftButton);
    view->DoMouseMoved(VMouseEvent(point, kModifierLeftButton));
  }
  void Release(const VPoint& point) {
    VEventMgr::SetModifiers(0);
    view->DoMouseUp(VMouseEvent(point, 0));
  }
  void Click(const VPoint& point, uLONG modifiers = 0) {
    Press(point, modifiers);
    Release(point);
  }
  // A drag from one window point to another in a few moves.
  void Drag(const VPoint& from, const VPoint& to, uLONG modifiers = 0) {
    // The gesture is a press, three moves and a release. For a distance of 90 the moves land at
    // 30, 60 and 90, so the last move is already at the end point before the button goes up.
    Press(from, modifiers);
    constexpr int kSteps = 3;
    for (int i = 1; i <= kSteps; ++i)
      MoveTo(VPoint(from.GetX() + (to.GetX() - from.GetX()) * i / kSteps,
                    from.GetY() + (to.GetY() - from.GetY()) * i / kSteps));
    Release(to);
  }
  // Undo steps: the groups of the undo list.
  size_t UndoCount() const {
    // One gesture may leave several states with the same group index, and the set counts them
    // once: groups 4, 4 and 5 are two steps.
    std::set<sLONG> groups;
    for (const auto& state : view->GetUndoList()) groups.insert(state->fGroupIndex);
    return groups.size();
  }
  std::pair<sLONG, sLONG> Selection() const {
    sLONG start = 0;
    sLONG end = 0;
    view->GetSelection(start, end);
    return {start, end};
  }
  // The handle's centre on the selected element, in window coordinates.
  VPoint HandleCenter(sLONG handle) const {
    VRect square;
    // The element's rectangle is read from the delegate, so it is refreshed first. Otherwise the
    // handle could be looked for where the element was before the last edit.
    Delegate().UpdateTargetBounds();
    const VRect& element = Delegate().GetElementRect();
    // Only the top left corner is converted from frame to window coordinates. Width and height are
    // passed on as they are, which holds as long as the two systems differ by a shift alone.
    Delegate().GetHandleRect(
        VRect(view->FrameToHwnd(element.GetTopLeft()).GetX(), view->FrameToHwnd(element.GetTopLeft()).GetY(),
              element.GetWidth(), element.GetHeight()),
        handle, square);
    return VPoint(square.GetLeft() + square.GetWidth() / 2, square.GetTop() + square.GetHeight() / 2);
  }

  VString picture;
};

TEST_F(LayoutEditDelegateTest, AClickSelectsAFloatingPictureWithItsPage) {
  // A target id of "#" stands for no target. The end of this test expects it again after the click
  // in the text.
  EXPECT_EQ(*Delegate().GetTargetID(), VString("#"));
  EXPECT_FALSE(view->IsFixedNodeSelected());
  Click(PictureCenter());
  ASSERT_TRUE(view->IsFixedNodeSelected());
  VString id;
  // The variables start with values other than the expected ones, so the checks below pass only if
  // the call really fills them in.
  eDocNodeType type = kDOC_NODE_TYPE_DOCUMENT;
  sLONG section = 0;
  sLONG number = 0;
  ASSERT_TRUE(view->GetSelectedFixedNode(id, &type, &section, nullptr, &number));
  EXPECT_EQ(id, picture);
  EXPECT_EQ(type, kDOC_NODE_TYPE_IMAGE);
  // Section and number count from 1 here, while the page index passed by OnPage and Bounds counts
  // from 0.
  EXPECT_EQ(section, 1);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(UndoCount(), 0u) << "selecting changes nothing";

  // A click in the text lets it go.
  Click(OnPage(300, 400));
  EXPECT_FALSE(view->IsFixedNodeSelected());
  EXPECT_EQ(*Delegate().GetTargetID(), VString("#"));
}

TEST_F(LayoutEditDelegateTest, ADragMovesThePictureAsOneUndoStepOfItsOwn) {
  view->SelectRange(0, 0);
  // Leaves a typing step just before the drag. The drag must not merge with it: the undo below has
  // to give back the text with the "x" still in it.
  Type("x");
  const size_t typed = UndoCount();
  const std::string before = Saved();
  Click(PictureCenter());
  // 60 x 30 points further, in window units.
  const VPoint to = OnPage(kPictureLeft + kPictureWidth / 2 + 60, kPictureTop + kPictureHeight / 2 + 30);
  // The drag starts at the centre and ends 60 x 30 points from it, so the picture's top left
  // should go from (100, 100) to (160, 130) with its size unchanged.
  Drag(PictureCenter(), to);
  const VRect moved = Bounds(picture);
  EXPECT_NEAR(moved.GetLeft(), kPictureLeft + 60, 0.1);
  EXPECT_NEAR(moved.GetTop(), kPictureTop + 30, 0.1);
  EXPECT_NEAR(moved.GetWidth(), kPictureWidth, 0.01);
  EXPECT_TRUE(view->IsFixedNodeSelected()) << "the moved picture stays selected";
  EXPECT_EQ(UndoCount(), typed + 1);

  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), before) << "one undo takes the whole drag back, and only it";
  ASSERT_TRUE(view->DoRedo());
  EXPECT_NEAR(Bounds(picture).GetLeft(), kPictureLeft + 60, 0.1);
}

TEST_F(LayoutEditDelegateTest, HandlesResizeFromTheOppositeSideAndCorner) {
  // Window units for one point. Drag distances are multiplied by it so that the expected
  // rectangles can be written in points.
  const GReal scale = view->GetPointScale();
  struct Case {
    sLONG handle;
    GReal dx;  // window units
    GReal dy;
    VRect expected;  // points, on the page
  };
  // The right edge lies at 244 and the bottom edge at 172. They are the sides that must stay put
  // when the left, top or top left handle is dragged.
  const GReal right = kPictureLeft + kPictureWidth;
  const GReal bottom = kPictureTop + kPictureHeight;
  // At a corner the smaller of the two factors wins. Bottom right by 144 x 12 points asks for 288
  // x 84, factors 2 and 1.167, which gives 168 x 84. Top left by 72 x 0 asks for 72 x 72, factors
  // 0.5 and 1, which gives 72 x 36. At an edge the movement along it is ignored, as with the 20
  // units of the right handle.
  const Case cases[] = {
      // Edges change one side only; never below 4 units.
      {kHandleRight, 48 * scale, 20, VRect(kPictureLeft, kPictureTop, kPictureWidth + 48, kPictureHeight)},
      {kHandleLeft, 24 * scale, 0, VRect(kPictureLeft + 24, kPictureTop, kPictureWidth - 24, kPictureHeight)},
      {kHandleTop, 0, 500, VRect(kPictureLeft, bottom - 4 / scale, kPictureWidth, 4 / scale)},
      {kHandleBottom, 0, 36 * scale, VRect(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight + 36)},
      // Corners keep the proportions (here 2:1) and the opposite corner.
      {kHandleBottomRight, 144 * scale, 12 * scale, VRect(kPictureLeft, kPictureTop, 168, 84)},
      {kHandleTopLeft, 72 * scale, 0, VRect(right - 72, bottom - 36, 72, 36)},
  };
  for (const Case& c : cases) {
    // Selects the picture anew in each round. The undo that ends a round brings back the 144 x 72
    // picture, so each case starts from the same place and size.
    Click(PictureCenter());
    ASSERT_TRUE(view->IsFixedNodeSelected());
    // Read after the click, so that the one extra step expected below can come only from the drag.
    const size_t steps = UndoCount();
    const std::string before = Saved();
    const VPoint from = HandleCenter(c.handle);
    Drag(from, VPoint(from.GetX() + c.dx, from.GetY() + c.dy));
    const VRect bounds = Bounds(picture);
    EXPECT_NEAR(bounds.GetLeft(), c.expected.GetLeft(), 1) << "handle " << c.handle;
    EXPECT_NEAR(bounds.GetTop(), c.expected.GetTop(), 1) << "handle " << c.handle;
    EXPECT_NEAR(bounds.GetWidth(), c.expected.GetWidth(), 1) << "handle " << c.handle;
    EXPECT_NEAR(bounds.GetHeight(), c.expected.GetHeight(), 1) << "handle " << c.handle;
    EXPECT_EQ(UndoCount(), steps + 1) << "handle " << c.handle;
    ASSERT_TRUE(view->DoUndo());
    EXPECT_EQ(Saved(), before) << "handle " << c.handle;
  }
}

TEST_F(LayoutEditDelegateTest, ATextBoxIsSelectedAndResizedWithoutAPreview) {
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV);
  style->SetWidth(VDimensionCSS(ICSSUtil::PointToTWIPS(144)));
  style->SetHeight(VDimensionCSS(ICSSUtil::PointToTWIPS(72)));
  style->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  style->SetAnchorHOffset(VDimensionCSS(ICSSUtil::PointToTWIPS(300)));
  style->SetAnchorVOffset(VDimensionCSS(ICSSUtil::PointToTWIPS(250)));
  VString box;
  ASSERT_TRUE(view->AddFixedNode(box, kDOC_NODE_TYPE_DIV, style.Get(), -1));
  view->ClearUndoHistory();
  // The box's centre: 300 + 72 and 250 + 36. It lies clear of the fixture's picture, which ends at
  // 244 x 172.
  Click(OnPage(372, 286));
  VString id;
  eDocNodeType type = kDOC_NODE_TYPE_IMAGE;
  ASSERT_TRUE(view->GetSelectedFixedNode(id, &type, nullptr, nullptr, nullptr));
  EXPECT_EQ(id, box);
  EXPECT_EQ(type, kDOC_NODE_TYPE_DIV);
  const std::string before = Saved();
  const VPoint from = HandleCenter(kHandleBottom);
  // Press, move and release are sent one by one instead of through Drag, because the preview has
  // to be checked while the button is still down.
  Press(from);
  MoveTo(VPoint(from.GetX(), from.GetY() + 36 * view->GetPointScale()));
  EXPECT_FALSE(Delegate().HasPreview());
  Release(VPoint(from.GetX(), from.GetY() + 36 * view->GetPointScale()));
  // The box was 72 points high and its bottom edge went down by 36, hence 108. The width must not
  // follow.
  EXPECT_NEAR(Bounds(box).GetHeight(), 108, 1);
  EXPECT_NEAR(Bounds(box).GetWidth(), 144, 1);
  EXPECT_EQ(UndoCount(), 1u);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), before);
}

TEST_F(LayoutEditDelegateTest, TheFrameGrownByFiveTakesTheClickWithACursorPerHandle) {
  Click(PictureCenter());
  ASSERT_TRUE(view->IsFixedNodeSelected());
  const VLayoutEditDelegate& delegate = Delegate();
  const VPoint topLeft = view->FrameToHwnd(delegate.GetElementRect().GetTopLeft());
  sLONG handle = -1;
  // The frame reaches 5 units beyond the element. A point 4 units out still hits the top left
  // handle, and the point 6 units to the left, just below, hits nothing.
  EXPECT_TRUE(delegate.GetHandleFromPoint(VPoint(topLeft.GetX() - 4, topLeft.GetY() - 4), handle));
  EXPECT_EQ(handle, kHandleTopLeft);
  EXPECT_FALSE(delegate.GetHandleFromPoint(VPoint(topLeft.GetX() - 6, topLeft.GetY() + 20), handle));
  // This method takes frame coordinates, unlike GetHandleFromPoint and GetCursor, so the window
  // points are converted back.
  EXPECT_FALSE(view->IsPointOutsideEditHandles(view->HwndToFrame(PictureCenter())));
  EXPECT_TRUE(view->IsPointOutsideEditHandles(view->HwndToFrame(OnPage(400, 500))));

  // Indexed by the handle number: the element itself first, then the four edges, then the four
  // corners. The entries must stay in the order of the handle constants, or the loop compares the
  // wrong cursors.
  const sLONG expected[] = {kCursorMove,
                            kCursorResizeVertical,
                            kCursorResizeVertical,
                            kCursorResizeHorizontal,
                            kCursorResizeHorizontal,
                            kCursorResizeDiagonal,
                            kCursorResizeAntiDiagonal,
                            kCursorResizeAntiDiagonal,
                            kCursorResizeDiagonal};
  for (sLONG h = kHandleElement; h <= kHandleBottomRight; ++h) {
    // The element as a whole has no square of its own, so its cursor is tried at the centre of the
    // picture.
    const VPoint point = h == kHandleElement ? PictureCenter() : HandleCenter(h);
    EXPECT_EQ(delegate.GetCursor(point), expected[h]) << "handle " << h;
    // A move with no button down must make the view show the same cursor that the delegate answers
    // when asked directly.
    view->DoMouseMoved(VMouseEvent(point, 0));
    EXPECT_EQ(view->GetCurrentCursor(), expected[h]) << "handle " << h;
  }
  // Away from the element the text's own cursor shows.
  EXPECT_EQ(delegate.GetCursor(OnPage(400, 500)), kCursorNone);
}

TEST_F(LayoutEditDelegateTest, APictureBehindTheTextNeedsTheShortcutKey) {
  // Behind the first paragraph's text.
  const VString behind = AddPicture(kAnchorLayoutBehindText, 80, 70);
  view->ClearUndoHistory();
  // The picture behind covers 80 to 224 across and 70 to 142 down, so this point is on it. The
  // fixture's picture starts at 100 down and so can't take the click.
  const VPoint onText = OnPage(100, 78);
  Click(onText);
  EXPECT_FALSE(view->IsFixedNodeSelected());
  Click(onText, kModifierControl);
  ASSERT_TRUE(view->IsFixedNodeSelected());
  VString id;
  ASSERT_TRUE(view->GetSelectedFixedNode(id, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(id, behind);
  // Selected, a plain click on it where text lies goes to the text.
  Click(onText);
  EXPECT_FALSE(view->IsFixedNodeSelected());
  // Equal ends mean a caret: the click went to the text and selected nothing.
  EXPECT_EQ(Selection().first, Selection().second);
}

TEST_F(LayoutEditDelegateTest, StackingOrderPutsBehindFirstThenInFront) {
  const VString back = AddPicture(kAnchorLayoutBehindText, 300, 300);
  // Added after the fixture's picture, which is also in front of the text, so within that group
  // this one has the higher stacking index.
  const VString front = AddPicture(kAnchorLayoutInFrontOfText, 300, 400);
  const VLayoutEditDelegate& delegate = Delegate();
  EXPECT_TRUE(delegate.IsFixedNodeBefore(back, picture));
  EXPECT_FALSE(delegate.IsFixedNodeBefore(picture, back));
  EXPECT_TRUE(delegate.IsFixedNodeBefore(picture, front)) << "in the same group, by stacking index";
  EXPECT_FALSE(delegate.IsFixedNodeBefore(front, picture));
  // The anchor groups are compared before the stacking index. An unknown id has the group "none",
  // which sorts after body and before page, so it comes after the picture behind the text and
  // before the one in front.
  EXPECT_TRUE(delegate.IsFixedNodeBefore(back, VString("missing"))) << "no anchor lies between the groups";
  EXPECT_TRUE(delegate.IsFixedNodeBefore(VString("missing"), front));
  EXPECT_EQ(delegate.GetFixedNodeAnchorLayout(back), kFixedNodeAnchorBody);
  EXPECT_EQ(delegate.GetFixedNodeAnchorLayout(front), kFixedNodeAnchorPage);
  EXPECT_EQ(delegate.GetFixedNodeAnchorLayout(VString("missing")), kFixedNodeAnchorNone);
}

TEST_F(LayoutEditDelegateTest, ASelectedNodeWhoseLayoutIsGoneAnswersTypeNine) {
  Click(PictureCenter());
  ASSERT_TRUE(view->IsFixedNodeSelected());
  VDocText& document = *view->GetDocTextLayout()->GetDocument();
  // Removes the node from the document directly, past the view, so the delegate keeps the id of a
  // node that no longer has a layout.
  document.UnregisterFixedNode(document.RetainNode(picture).Get());
  VString id;
  eDocNodeType type = kDOC_NODE_TYPE_DOCUMENT;
  ASSERT_TRUE(view->GetSelectedFixedNode(id, &type, nullptr, nullptr, nullptr));
  EXPECT_EQ(id, picture);
  EXPECT_EQ(type, kDOC_NODE_TYPE_UNKNOWN);
  // The old rectangle must not survive the refresh, or handles would show around an empty place.
  Delegate().UpdateTargetBounds();
  EXPECT_TRUE(Delegate().GetElementRect().IsEmpty()) << "no handles where it was";
}

TEST_F(LayoutEditDelegateTest, AReadOnlyViewNeverSelectsNorChanges) {
  view->SetProperty(VStyledTextEditView::kPropertyReadOnly, true);
  const std::string before = Saved();
  // One drag covers both promises: its press would select the picture in an editable view, and its
  // moves would shift it.
  Drag(PictureCenter(), OnPage(300, 300));
  EXPECT_FALSE(view->IsFixedNodeSelected());
  EXPECT_EQ(Saved(), before);
}

TEST_F(LayoutEditDelegateTest, ApplyingAStyleToTheSelectedNodeKeepsItSelected) {
  Click(PictureCenter());
  ASSERT_TRUE(view->IsFixedNodeSelected());
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  style->SetWidth(VDimensionCSS(ICSSUtil::PointToTWIPS(200)));
  ASSERT_TRUE(view->ApplyClassStyleToLayout(*style, picture, false, false));
  EXPECT_TRUE(view->IsFixedNodeSelected());
  Delegate().UpdateTargetBounds();
  const VRect& element = Delegate().GetElementRect();
  // The element's rectangle is in the view's units, so the 200 points are scaled before they are
  // compared.
  EXPECT_NEAR(element.GetWidth(), 200 * view->GetPointScale(), 1) << "at its new bounds";
}

// A picture in the text: "ab", the picture (position 2), "cd".
TEST_F(LayoutEditDelegateTest, TheHandlesOfANodeUnderTheRulersStayBelowThem) {
  view->SetRulerStatus(kDocRulerBoth);
  Click(PictureCenter());
  ASSERT_TRUE(view->IsFixedNodeSelected());
  // The picture's top edge, with its handles, goes half way up the horizontal band.
  Delegate().UpdateTargetBounds();
  const GReal top = Delegate().GetElementRect().GetTop();
  view->SetVirtualOrigin(view->GetVirtualOrigin() + VPoint(0, top - VDocRuler::kThickness / 2));
  const VPoint origin = view->GetVirtualOrigin();
  // Draws the view into a new bitmap and returns the pixels of its top rows only, as many as the
  // ruler is thick. Two results can be compared only if the scroll position is the same for both.
  auto drawBand = [&] {
    auto gc = VGraphicContext::CreateBitmapGraphicContext(800, 600);
    view->Invalidate();
    view->DoDraw(*gc);
    std::vector<uLONG> band;
    for (sLONG y = 0; y < static_cast<sLONG>(VDocRuler::kThickness); ++y)
      for (sLONG x = 0; x < 800; ++x) band.push_back(gc->GetPixel(x, y).GetRGBAColor());
    return band;
  };
  const std::vector<uLONG> selected = drawBand();
  // Takes the handles away without a click, which could also change the selection or the scroll
  // position and so the band.
  Delegate().SetActive(false);
  ASSERT_EQ(view->GetVirtualOrigin(), origin);
  // The two bands are equal only if the handles painted nothing over the ruler.
  EXPECT_EQ(selected, drawBand());
}

TEST_F(LayoutEditDelegateTest, ANodeOnEveryPageSelectedOnOneOfThemGivesThatPage) {
  std::string html;
  // Enough lines for at least three pages, so that the caret's page at the end of the text is not
  // the first one.
  for (int i = 0; i < 120; ++i) html += "<p>Line " + std::to_string(i) + "</p>";
  Load(html);
  view->SetLayoutPageMode(kLayoutPageModePage);
  view->_UpdateLayout(false);
  const VString everyPage = AddPicture(kAnchorLayoutInFrontOfText);
  ASSERT_GE(view->GetDocTextLayout()->GetPageCount(), 3);
  sLONG first = 0;
  sLONG last = 0;
  ASSERT_TRUE(
      view->GetDocTextLayout()->GetPageRangeFromCharRange(view->GetTextLength(), view->GetTextLength(), first, last));
  view->SelectRange(view->GetTextLength(), view->GetTextLength());
  // Selecting by id names no page, as a click would. The page then comes from the caret, which is
  // why the caret is put at the end of the text first.
  view->SelectFixedNode(everyPage);
  ASSERT_TRUE(view->IsFixedNodeSelected());
  sLONG index = -1;
  // The returned number counts from 1 and the index from 0: with the caret on the third page they
  // are 3 and 2.
  EXPECT_EQ(view->GetCurrentPageNumber(&index), first + 1);
  EXPECT_EQ(index, first);
}

// Replaces the text with one that has a picture in its line. The picture takes one position, 2,
// after "a" and "b", so the helpers and tests address it as the range 2 to 3.
struct InlinePictureTest : LayoutEditDelegateTest {
  InlinePictureTest() {
    // 96 x 48 CSS pixels are 72 x 36 points, the size the resize test starts from.
    Load("<p>ab<img src=\"" + MakePictureURL().ToUTF8() +
         "\" style=\"width:96px;height:48px\">cd and more text after it.</p>");
    view->SetLayoutPageMode(kLayoutPageModePage);
    view->_UpdateLayout(false);
    view->ClearUndoHistory();
  }
  VDocImage& Image() const {
    // Looks the picture up on each call, so a test reads the node that is in the text now, also
    // after an edit.
    const VSpanTextRef* reference = view->GetReferenceAtRange(2, 3);
    EXPECT_TRUE(reference && reference->HasImage());
    return *dynamic_cast<VDocImage*>(reference->GetImage());
  }
  VPoint ImageCenter() const {
    const auto pageRuns = view->GetDocTextLayout()->GetRunBoundsFromRange(2, 3);
    // The picture is a single run on the first page, so the first entry is enough. Its rectangle
    // is in page points, which OnPage turns into a window point.
    const VRect& run = pageRuns.front().rect;
    return OnPage(run.GetLeft() + run.GetWidth() / 2, run.GetTop() + run.GetHeight() / 2);
  }
};

TEST_F(InlinePictureTest, AClickSelectsThePictureAndItsHandlesResizeItWithAPreview) {
  Click(ImageCenter());
  EXPECT_TRUE(Delegate().IsActive());
  EXPECT_FALSE(view->IsFixedNodeSelected());
  // A picture in the text is selected as the text range it takes, where a floating one is selected
  // by its id.
  EXPECT_EQ(Selection(), std::make_pair(2, 3));
  // The frame itself does not move a picture in the text.
  sLONG handle = -1;
  EXPECT_FALSE(Delegate().GetHandleFromPoint(ImageCenter(), handle));

  const std::string before = Saved();
  const size_t steps = UndoCount();
  const GReal scale = view->GetPointScale();
  const VPoint from = HandleCenter(kHandleRight);
  Press(from);
  MoveTo(VPoint(from.GetX() + 48 * scale, from.GetY()));
  EXPECT_TRUE(Delegate().HasPreview());
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(800, 600);
  // Draws once in the middle of the drag, so that the code that paints the preview runs. The
  // pixels are not checked.
  view->DoDraw(*gc);
  Release(VPoint(from.GetX() + 48 * scale, from.GetY()));
  EXPECT_FALSE(Delegate().HasPreview());
  // The right edge moved by 48 points, so the width goes from 72 to 120. The height stays 36,
  // because an edge does not keep the proportions.
  EXPECT_EQ(ICSSUtil::TWIPSToPoint(Image().GetWidth().GetNumberTWIPS()), 72 + 48);
  EXPECT_EQ(ICSSUtil::TWIPSToPoint(Image().GetHeight().GetNumberTWIPS()), 36);
  EXPECT_EQ(UndoCount(), steps + 1);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), before);
}

TEST_F(InlinePictureTest, ASizeBelowEightTwipsIsDropped) {
  // 6 points of padding each side: an edge dragged to its 4 units leaves nothing of the picture.
  auto padding = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  padding->SetPadding(sRectDimensionCSS::All(VDimensionCSS(6 * kTwipsPerPoint)));
  ASSERT_TRUE(view->ApplyClassStyleToLayout(*padding, Image().GetID(), false, false));
  // The padding makes the picture's run larger, and ImageCenter and the handles need its new
  // bounds.
  view->_UpdateLayout(false);
  Click(ImageCenter());
  ASSERT_TRUE(Delegate().IsActive());
  const std::string before = Saved();
  // Counted after the padding was applied, since that may be a step of its own.
  const size_t steps = UndoCount();
  const VPoint from = HandleCenter(kHandleRight);
  // 500 units to the left is far past the opposite edge, so the drag ends at the smallest frame
  // allowed.
  Drag(from, VPoint(from.GetX() - 500, from.GetY()));
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(UndoCount(), steps);
}

TEST_F(LayoutEditDelegateTest, APictureInAHeaderIsFramedByItsOwnBoxNotItsLine) {
  Load(
      "<html xmlns:qz=\"http://tesk.example/ns/qz\"><body><div qz:header=\"0 0\"><p><span "
      "style=\"font-size:40pt\">X</span><img src=\"" +
      MakePictureURL().ToUTF8() + "\" style=\"width:32px;height:16px\"></p></div><p>Body</p></body></html>");
  view->SetLayoutPageMode(kLayoutPageModePage);
  view->_UpdateLayout(false);
  // With the header in focus the ranges refer to its text, where "X" is at 0 and the picture at 1.
  ASSERT_TRUE(view->FocusSectionHeader(false));
  const VSpanTextRef* reference = view->GetReferenceAtRange(1, 2);
  ASSERT_TRUE(reference && reference->HasImage());
  // The target is set by hand instead of by a click, so the test depends only on how the delegate
  // finds the bounds. The 40-point "X" makes the line far higher than the picture, so a frame
  // taken from the line would fail the height check.
  Delegate().SetTarget(kDOC_NODE_TYPE_IMAGE, reference->GetImage()->GetID(), 1, 2);
  Delegate().SetActive(true);
  Delegate().UpdateTargetBounds();
  const GReal scale = view->GetPointScale();
  EXPECT_NEAR(Delegate().GetElementRect().GetHeight(), 12 * scale, 1);  // 16 px are 12 points
  EXPECT_NEAR(Delegate().GetElementRect().GetWidth(), 24 * scale, 1);
}

// A text box with words in it, in front of the text below the body's last line: the body's
// nearest text is far from it.
struct TextBoxMouseTest : LayoutEditDelegateTest {
  static constexpr GReal kBoxLeft = 300;
  static constexpr GReal kBoxTop = 400;
  TextBoxMouseTest() {
    auto div = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
    div->AddChild(MakeParagraph("Boxed words here").Get());
    // Only the width is given. The height comes from the layout, which is why InBox asks for the
    // bounds instead of using constants.
    div->SetWidth(VDimensionCSS(ICSSUtil::PointToTWIPS(144)));
    div->SetAnchorLayout(kAnchorLayoutInFrontOfText);
    div->SetAnchorHOffset(VDimensionCSS(ICSSUtil::PointToTWIPS(kBoxLeft)));
    div->SetAnchorVOffset(VDimensionCSS(ICSSUtil::PointToTWIPS(kBoxTop)));
    view->GetDocTextLayout()->GetDocument()->RegisterFixedNode(div.Get());
    // The box was registered with the document directly and not through the view, so the layout
    // has to be invalidated and updated by hand before the box can be clicked.
    view->GetDocTextLayout()->InvalidateAll();
    view->_UpdateLayoutNoDirty(false);
    box = div;
    view->ClearUndoHistory();
    // The body's text before any typing. Tests compare with it to show that keys meant for the box
    // did not reach the body.
    body = BodyText();
  }
  void DoubleClick(const VPoint& point) {
    // A double click arrives as a full single click followed by a second press with a click count
    // of 2. The first click may already select the box, and the second press has to cope with
    // that.
    Click(point);
    VEventMgr::SetModifiers(kModifierLeftButton);
    view->DoMouseDown(VMouseEvent(point, kModifierLeftButton, 2));
    Release(point);
  }
  std::string BodyText() const {
    VString text;
    // Asks for the body by name, so the answer stays the body's text even while the box is being
    // edited. BoxText does the same for the box.
    view->GetDocTextLayout()->GetDocumentInterface()->GetText(text, 0, -1);
    text.ExchangeUniChar(kParagraphEnd, '/');
    return text.ToUTF8();
  }
  std::string BoxText() const {
    VString text;
    view->GetDocTextLayout()->GetDocumentInterface(box.Get())->GetText(text, 0, -1);
    return text.ToUTF8();
  }
  // A point on the box's first line, `x` points into it.
  VPoint InBox(GReal x) const {
    VRect bounds;
    view->EnsureLayout();
    EXPECT_TRUE(view->GetDocTextLayout()->GetFixedNodeLayoutBounds(box->GetID(), 0, bounds));
    // 7 points below the top edge falls on the first line of words.
    return OnPage(bounds.GetLeft() + x, bounds.GetTop() + 7);
  }
  // Hides the fixture's Type for these tests. Each byte is sent as one character key, so the text
  // must be plain ASCII.
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) view->DoKeyDown(VKeyEvent(VString::FromUniChar(*c)));
  }

  VRefPtr<VDocNode> box;
  std::string body;
};

// A double click edits the text box where it was clicked; clicks in it place the caret there and
// a double click selects its words; a click outside it goes back to the body.
TEST_F(TextBoxMouseTest, ADoubleClickEditsATextBoxAndAClickOutsideLeavesIt) {
  // One point into the line is left of the middle of the first letter, so the caret lands at 0 and
  // the typed "My " goes in front of "Boxed".
  DoubleClick(InBox(1));
  ASSERT_EQ(view->GetFocusedDIVLayout(false), box.Get());
  EXPECT_FALSE(view->IsFixedNodeSelected());
  EXPECT_EQ(Selection(), std::make_pair(0, 0));
  Type("My ");
  EXPECT_EQ(BoxText(), "My Boxed words here");
  EXPECT_EQ(BodyText(), body);

  // A click inside it puts the caret there; a double click selects a word of it.
  Click(InBox(1));
  EXPECT_EQ(view->GetFocusedDIVLayout(false), box.Get());
  EXPECT_EQ(Selection(), std::make_pair(0, 0));
  DoubleClick(InBox(40));
  EXPECT_EQ(view->GetFocusedDIVLayout(false), box.Get());
  // "My " takes positions 0 to 2, so the word starts at 3 and ends at 8. The next typing replaces
  // exactly these five letters.
  EXPECT_EQ(Selection(), std::make_pair(3, 8));  // "Boxed"
  Type("Red");
  EXPECT_EQ(BoxText(), "My Red words here");
  EXPECT_EQ(BodyText(), body);

  // Outside, the click is the body's, where it lands.
  Click(OnPage(80, 76));
  EXPECT_EQ(view->GetFocusedDIVLayout(false), nullptr);
  EXPECT_TRUE(view->IsSelectionEmpty());
  // Typed where the click put the caret, so it must change the body and leave the box alone. The
  // undo then shows that the body's text comes back.
  Type("!");
  EXPECT_EQ(BoxText(), "My Red words here");
  EXPECT_NE(BodyText(), body);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(BodyText(), body);
}

// Typing while a text box is selected types at the end of its text; a key that types nothing
// does not enter it.
TEST_F(TextBoxMouseTest, TextTypedWhileATextBoxIsSelectedGoesIntoIt) {
  Click(InBox(20));
  ASSERT_TRUE(view->IsFixedNodeSelected());
  // An arrow key produces no text, so it must not open the box for editing.
  Key(kKeyLeft);
  EXPECT_EQ(view->GetFocusedDIVLayout(false), nullptr);
  // The arrow may have changed the selection, so the box is selected again before the typing is
  // tried.
  Click(InBox(20));
  ASSERT_TRUE(view->IsFixedNodeSelected());
  Type("!");
  EXPECT_EQ(view->GetFocusedDIVLayout(false), box.Get());
  // The click was 20 points into the line, but the "!" goes to the end: a click that only selects
  // the box sets no caret in it.
  EXPECT_EQ(BoxText(), "Boxed words here!");
  EXPECT_EQ(BodyText(), body);
}

// A double click on a floating picture keeps the picture selected: no text hidden under it is
// selected for the next keys to replace.
TEST_F(TextBoxMouseTest, ADoubleClickOnAFloatingPictureSelectsNoTextUnderIt) {
  DoubleClick(PictureCenter());
  EXPECT_TRUE(view->IsFixedNodeSelected());
  EXPECT_TRUE(view->IsSelectionEmpty());
  // Delete must act on the selected picture. Of the two floating nodes only the text box is left,
  // and the body's text is unchanged.
  view->DoKeyDown(VKeyEvent(kKeyDelete));
  EXPECT_EQ(BodyText(), body);
  EXPECT_TRUE(view->GetDocTextLayout()->GetDocument()->GetFixedNodes().size() == 1u);
}
}  // namespace
}  // namespace nubo::testing
