// Drag and drop driven as a user does it: a press inside the selection, moves with the button
// down and a release, or the drag object handed to another view. Each drop is one undo step;
// bookmarks travel with a range moved inside a view; data from outside that does not read
// drops nothing.
#include <set>
#include <string>

#include "tests/objects/ScriptingFixture.h"
#include "tests/view/AreasFixture.h"
#include "tests/view/ViewStylesFixture.h"
#include "toolbox/core/VFile.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/gui/VDragAndDrop.h"

namespace nubo::testing {
namespace {

constexpr uLONG kButton = kModifierLeftButton;

struct DragAndDropTest : ViewStylesFixture {
  ~DragAndDropTest() override {
    if (VDragAndDrop* drag = VDragAndDrop::GetCurrent()) drag->End(kDragActionNone);
  }

  // A window point over the character at a position, half way down its line.
  static VPoint PointAt(VTeskView& target, sLONG position) {
    VPoint top;
    GReal height = 0;
    EXPECT_TRUE(target.GetPosFromCharOffset(position, top, height));
    return target.FrameToHwnd(VPoint(top.GetX() + 1, top.GetY() + height / 2));
  }
  // Presses inside the selection and moves away until the view has started its drag.
  static VDragAndDrop* StartDrag(VTeskView& source, sLONG from, uLONG modifiers = 0) {
    const VPoint press = PointAt(source, from);
    source.DoMouseDown(VMouseEvent(press, kButton | modifiers, 1));
    source.DoMouseMoved(VMouseEvent(press + VPoint(12, 0), kButton | modifiers));
    return VDragAndDrop::GetCurrent();
  }
  // A whole drag inside the view, from one position to another.
  void DragWithin(sLONG from, sLONG to, uLONG modifiers = 0) {
    ASSERT_NE(StartDrag(*view, from), nullptr);
    view->DoMouseMoved(VMouseEvent(PointAt(*view, to), kButton | modifiers));
    EXPECT_TRUE(view->IsDropCaretShown());
    view->DoMouseUp(VMouseEvent(PointAt(*view, to), modifiers));
    EXPECT_EQ(VDragAndDrop::GetCurrent(), nullptr);
    EXPECT_FALSE(view->IsDropCaretShown());
  }
  // Steps of the history: states of one group undo together.
  static size_t Steps(const VTeskView& target) {
    std::set<sLONG> groups;
    for (const auto& state : target.GetUndoList()) groups.insert(state->fGroupIndex);
    return groups.size();
  }
  // The drop changes the document in one step; undo gives back the document before it, and
  // redo the one after.
  void ExpectOneStep(const std::function<void()>& change) {
    const std::string before = Saved();
    const size_t steps = Steps(*view);
    change();
    const std::string after = Saved();
    ASSERT_NE(after, before) << "the drop changed nothing";
    EXPECT_EQ(Steps(*view), steps + 1);
    ASSERT_TRUE(view->DoUndo());
    EXPECT_EQ(Saved(), before);
    ASSERT_TRUE(view->DoRedo());
    EXPECT_EQ(Saved(), after);
  }
  std::pair<sLONG, sLONG> Bookmark(const char* name) const {
    sLONG start = -1;
    sLONG end = -1;
    view->GetBookmarkRange(VString(name), start, end);
    return {start, end};
  }
  // A drag from another program carrying what the scrap is given.
  static VRefPtr<VDragAndDrop> Outside(const std::function<void(VScrap&)>& fill) {
    auto drag = MakeRef<VDragAndDrop>(nullptr, kDragActionCopy | kDragActionMove);
    fill(drag->GetScrap());
    return drag;
  }
  uLONG DropAt(VDragAndDrop& drag, sLONG position) {
    return drag.Drop(*view, VMouseEvent(PointAt(*view, position), 0));
  }
};

TEST_F(DragAndDropTest, AMoveWithinTheViewCarriesItsBookmarksInOneUndoStep) {
  Show("alpha beta gamma");
  ASSERT_TRUE(view->AddOrReplaceBookmark(VString("word"), 6, 10));
  ASSERT_TRUE(view->AddOrReplaceBookmark(VString("stays"), 11, 16));
  view->ClearUndoHistory();
  Select(6, 11);
  ExpectOneStep([&] { DragWithin(7, 0); });
  EXPECT_EQ(Text(), "beta alpha gamma");
  EXPECT_EQ(Bookmark("word"), std::make_pair(0, 4));
  EXPECT_EQ(Bookmark("stays"), std::make_pair(11, 16));
  // The undo above brought the text back where it was, with its bookmark.
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Text(), "alpha beta gamma");
  EXPECT_EQ(Bookmark("word"), std::make_pair(6, 10));
  EXPECT_TRUE(VTeskView::GetDragBookmarks().empty());
  EXPECT_EQ(VTeskView::GetDragSourceView(), nullptr);

  // To a later place, the moved text ends selected there.
  Select(0, 6);
  ExpectOneStep([&] { DragWithin(1, 11); });
  EXPECT_EQ(Text(), "beta alpha gamma");
  sLONG start = 0;
  sLONG end = 0;
  view->GetSelection(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(5, 11));
}

TEST_F(DragAndDropTest, ControlOrAReadOnlySourceMakesACopyThatLeavesBookmarksAtTheSource) {
  Show("alpha beta");
  ASSERT_TRUE(view->AddOrReplaceBookmark(VString("word"), 0, 5));
  view->ClearUndoHistory();
  Select(0, 5);
  ExpectOneStep([&] { DragWithin(1, 10, kModifierControl); });
  EXPECT_EQ(Text(), "alpha betaalpha");
  EXPECT_EQ(Bookmark("word"), std::make_pair(0, 5));

  // A drag out of a read-only view offers no move.
  Select(0, 5);
  view->SetProperty(VStyledTextEditView::kPropertyReadOnly, true);
  VDragAndDrop* drag = StartDrag(*view, 1);
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->GetActions(), static_cast<uLONG>(kDragActionCopy));
  // ... and a read-only view takes no drop.
  ExpectNoChange([&] { EXPECT_EQ(DropAt(*drag, 10), static_cast<uLONG>(kDragActionNone)); });
}

TEST_F(DragAndDropTest, APressThatNeverDragsPlacesTheCaretAndADropOntoItselfChangesNothing) {
  Show("alpha beta");
  Select(0, 5);
  view->DoMouseDown(VMouseEvent(PointAt(*view, 2), kButton, 1));
  view->DoMouseUp(VMouseEvent(PointAt(*view, 2), 0));
  EXPECT_EQ(VDragAndDrop::GetCurrent(), nullptr);
  sLONG start = 0;
  sLONG end = 0;
  view->GetSelection(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(2, 2));

  Select(0, 5);
  ExpectNoChange([&] { DragWithin(1, 3); });
}

TEST_F(DragAndDropTest, ACopyBetweenViewsKeepsStyleSheetsPicturesTablesAndExpressions) {
  LoadRichDocument();
  view->SelectAll();
  const std::string source = Saved();

  VTeskView other(&window, 0, VRect(0, 0, 800, 600), VPoint());
  other.SetText(T("x"));
  other.ClearUndoHistory();
  VDragAndDrop* drag = StartDrag(*view, 2);
  ASSERT_NE(drag, nullptr);
  const VMouseEvent over(PointAt(other, 1), kButton | kModifierControl);
  EXPECT_EQ(drag->DragOver(other, over), static_cast<uLONG>(kDragActionCopy));
  EXPECT_TRUE(other.IsDropCaretShown());
  EXPECT_EQ(drag->Drop(other, VMouseEvent(PointAt(other, 1), kModifierControl)), static_cast<uLONG>(kDragActionCopy));
  EXPECT_EQ(VDragAndDrop::GetCurrent(), nullptr);
  EXPECT_EQ(Steps(other), 1u);
  VString html;
  VDocHTMLParserSerializer::Get()->Serialize(*other.GetDocTextLayout()->GetDocument(), html, 0, 0, 0, nullptr, nullptr,
                                             nullptr);
  for (const char* kept : {"note", "<table", "data:image/png", "$qv_total", "The end"})
    EXPECT_NE(html.ToUTF8().find(kept), std::string::npos) << kept;
  // A copy leaves the source as it was; the release that follows does nothing more.
  view->DoMouseUp(VMouseEvent(PointAt(*view, 2), 0));
  EXPECT_EQ(Saved(), source);
}

TEST_F(DragAndDropTest, AMoveToAnotherViewDeletesTheSourceInItsOwnStep) {
  Show("keep move");
  Select(5, 9);
  VTeskView other(&window, 0, VRect(0, 0, 800, 600), VPoint());
  other.SetText(T("here"));
  other.ClearUndoHistory();
  VDragAndDrop* drag = StartDrag(*view, 6);
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->Drop(other, VMouseEvent(PointAt(other, 4), 0)), static_cast<uLONG>(kDragActionMove));
  EXPECT_EQ(Text(), "keep ");
  VString text;
  other.GetText(text);
  EXPECT_EQ(text.ToUTF8(), "heremove");
  EXPECT_EQ(Steps(*view), 1u);
  EXPECT_EQ(Steps(other), 1u);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Text(), "keep move");
}

TEST_F(DragAndDropTest, DropsFromOtherProgramsTakeTextHTMLAndPictureFiles) {
  Show("ab");
  ExpectOneStep([&] {
    auto drag = Outside([](VScrap& scrap) { scrap.PutText(VString("plain")); });
    EXPECT_EQ(DropAt(*drag, 1), static_cast<uLONG>(kDragActionMove));
  });
  EXPECT_EQ(Text(), "aplainb");
  ExpectOneStep([&] {
    auto drag = Outside([](VScrap& scrap) {
      scrap.PutText(VString("bold"));
      scrap.PutData(SCRAP_KIND_HTML, "<b>bold</b>");
    });
    DropAt(*drag, 0);
  });
  EXPECT_EQ(Text(), "boldaplainb");
  EXPECT_NE(Saved().find("<span style=\"font-weight:bold;\">bold</span>"), std::string::npos);

  // A file is read only as a picture.
  const std::string folder = ::testing::TempDir();
  const std::string picturePath = folder + "/dropped-dot.png";
  const std::string textPath = folder + "/dropped-note.txt";
  const std::string dot = VBase64Decode(kDotPNG);
  ASSERT_EQ(MakeRef<VFile>(VFilePath(VString(picturePath)))->WriteAll(dot), VE_OK);
  ASSERT_EQ(MakeRef<VFile>(VFilePath(VString(textPath)))->WriteAll("not a picture"), VE_OK);
  ExpectOneStep([&] {
    auto drag = Outside([&](VScrap& scrap) { scrap.PutFilePaths({VString(picturePath)}); });
    // Taken as a copy, so that the other program keeps its file.
    EXPECT_EQ(DropAt(*drag, 0), static_cast<uLONG>(kDragActionCopy));
  });
  EXPECT_NE(Saved().find("alt=\"dropped-dot.png\""), std::string::npos);
  ExpectNoChange([&] {
    auto drag = Outside([&](VScrap& scrap) { scrap.PutFilePaths({VString(textPath)}); });
    EXPECT_EQ(DropAt(*drag, 0), static_cast<uLONG>(kDragActionNone));
  });
}

TEST_F(DragAndDropTest, DamagedDropsDropNothingAndChangeNothing) {
  Show("ab");
  const std::string oddUTF16("\x41\x00\x42", 3);
  const struct {
    const VString* kind;
    std::string bytes;
  } damaged[] = {
      {&SCRAP_KIND_OQV, "PK\x03\x04 not a package"},
      {&SCRAP_KIND_XHTMLOstrel, oddUTF16},
      {&SCRAP_KIND_SPAN_EXT, oddUTF16},
      {&SCRAP_KIND_TEXT_RTF, "{\\rtf1 {\\b unclosed"},
      {&SCRAP_KIND_HTML, "\xff\xfe<b>not UTF-8</b>"},
      {&SCRAP_KIND_TEXT, oddUTF16},
  };
  for (const auto& damage : damaged) {
    const VString* kind = damage.kind;
    const std::string& bytes = damage.bytes;
    ExpectNoChange([&] {
      auto drag = Outside([&](VScrap& scrap) {
        scrap.PutText(VString("fallback"));
        scrap.PutData(*kind, bytes);
      });
      EXPECT_EQ(DropAt(*drag, 1), static_cast<uLONG>(kDragActionNone)) << kind->ToUTF8();
    });
    sLONG start = 0;
    sLONG end = 0;
    view->GetSelection(start, end);
    EXPECT_EQ(start, end);
  }
}

TEST_F(DragAndDropTest, ASourceViewThatGoesIsForgottenByTheDragAndTheBookmarks) {
  auto source = std::make_unique<VTeskView>(&window, 0, VRect(0, 0, 800, 600), VPoint());
  source->SetText(T("marked text"));
  ASSERT_TRUE(source->AddOrReplaceBookmark(VString("mark"), 0, 6));
  source->SelectRange(0, 6);
  VRefPtr<VDragAndDrop> drag(StartDrag(*source, 1));
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(VTeskView::GetDragSourceView(), source.get());
  EXPECT_EQ(VTeskView::GetDragBookmarks().size(), 1u);
  drag->DragOver(*source, VMouseEvent(PointAt(*source, 8), kButton));
  source.reset();
  EXPECT_EQ(VTeskView::GetDragSourceView(), nullptr);
  EXPECT_TRUE(VTeskView::GetDragBookmarks().empty());
  EXPECT_EQ(drag->GetSource(), nullptr);
  EXPECT_EQ(drag->GetTarget(), nullptr);
  // The drag still drops what it carries, without the bookmarks.
  Show("x");
  EXPECT_EQ(DropAt(*drag, 1), static_cast<uLONG>(kDragActionMove));
  EXPECT_EQ(Text(), "xmarked");
  EXPECT_FALSE(view->HasBookmark(VString("mark")));
}

TEST_F(DragAndDropTest, TheDragImageShowsTheSelectionAtMostThreeHundredPixelsHigh) {
  Show("short");
  Select(0, 0);
  EXPECT_EQ(view->BuildDragImage(), nullptr);
  Select(0, 5);
  VRefPtr<VPictureData> small = view->BuildDragImage();
  ASSERT_NE(small, nullptr);
  EXPECT_GT(small->GetWidth(), 10);
  EXPECT_LT(small->GetHeight(), 40);

  std::string paragraphs;
  for (int i = 0; i < 100; ++i) paragraphs += "line of text number " + std::to_string(i) + "/";
  Show(paragraphs);
  view->SelectAll();
  VRefPtr<VPictureData> large = view->BuildDragImage();
  ASSERT_NE(large, nullptr);
  EXPECT_LE(large->GetHeight(), VTeskView::kDragImageMaxSize);
  EXPECT_LE(large->GetWidth(), VTeskView::kDragImageMaxSize);

  // A table wider than the image is drawn whole, smaller: its last column shows.
  Load("<table><tr><td style=\"width:300pt\">left</td><td style=\"width:300pt\">right</td></tr></table>");
  view->SelectAll();
  VRefPtr<VPictureData> table = view->BuildDragImage();
  ASSERT_NE(table, nullptr);
  EXPECT_LE(table->GetWidth(), VTeskView::kDragImageMaxSize);
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(table->GetWidth(), table->GetHeight());
  gc->DrawPictureData(*table, VRect(0, 0, table->GetWidth(), table->GetHeight()));
  bool inkRight = false;
  for (sLONG x = table->GetWidth() / 2 + 2; x < table->GetWidth(); ++x)
    for (sLONG y = 0; y < table->GetHeight(); ++y) inkRight = inkRight || gc->GetPixel(x, y).GetRed() < 128;
  EXPECT_TRUE(inkRight);

  // A selection inside one cell is drawn on its own, without its table.
  Select(0, 4);
  VRefPtr<VPictureData> inCell = view->BuildDragImage();
  ASSERT_NE(inCell, nullptr);
  EXPECT_LT(inCell->GetWidth(), table->GetWidth() / 2);
}

using DragOverAreas = AreasFixture;

TEST_F(DragOverAreas, OverATopMarginTheDropGoesToTheHeaderAndTheMoveLeavesTheBody) {
  Select(0, 4);
  const std::string body = BodyText();
  VDragAndDrop* drag = DragAndDropTest::StartDrag(*view, 1);
  ASSERT_NE(drag, nullptr);
  const VPageLayout& page = view->GetDocTextLayout()->GetPage(0);
  VPoint margin(page.body.GetLeft() + 10, page.body.GetTop() / 2);
  view->PageUserSpaceToFrame(margin, 0, kPointsPerInch);
  const VMouseEvent overMargin(view->FrameToHwnd(margin), kButton);
  EXPECT_EQ(drag->DragOver(*view, overMargin), static_cast<uLONG>(kDragActionMove));
  EXPECT_TRUE(view->IsHeaderFocused());
  // Back over the body, the body is edited again.
  VPoint inBody(page.body.GetLeft() + 10, page.body.GetTop() + 40);
  view->PageUserSpaceToFrame(inBody, 0, kPointsPerInch);
  drag->DragOver(*view, VMouseEvent(view->FrameToHwnd(inBody), kButton));
  EXPECT_TRUE(view->IsBodyFocused());
  // A drag near the view's bottom edge scrolls it, so that the drop may go further down.
  const VPoint origin = view->GetVirtualOrigin();
  drag->DragOver(*view, VMouseEvent(view->FrameToHwnd(VPoint(200, view->GetLocalBounds().GetBottom() - 4)), kButton));
  EXPECT_GT(view->GetVirtualOrigin().GetY(), origin.GetY());
  view->SetVirtualOrigin(origin);
  drag->DragOver(*view, overMargin);
  const size_t states = view->GetUndoList().size();
  EXPECT_EQ(drag->Drop(*view, VMouseEvent(view->FrameToHwnd(margin), 0)), static_cast<uLONG>(kDragActionMove));
  EXPECT_EQ(TextOf(header.Get()), "Some");
  EXPECT_EQ(BodyText(), body.substr(4));
  // One step: the undo empties the header and gives the body its word back.
  ASSERT_GT(view->GetUndoList().size(), states);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(view->GetUndoList().size(), states);
  EXPECT_EQ(TextOf(header.Get()), "");
  EXPECT_EQ(BodyText(), body);
}

}  // namespace
}  // namespace nubo::testing
