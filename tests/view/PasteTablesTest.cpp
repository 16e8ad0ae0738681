// Pasting and replacing with table content: a table goes into one cell, in the place of the
// whole rows a selection touches, or splits the paragraph it lands in; each is one undo step.
#include <string>

#include "tests/view/ViewStylesFixture.h"
#include "toolbox/gui/VScrap.h"

namespace nubo::testing {
namespace {

// "ab" 0-2, the first row 3-7, the second 8-12, "cd" from 13.
constexpr const char* kTable =
    "<p>ab</p><table><tr><td>x</td><td>y</td></tr><tr><td>z</td><td>w</td></tr></table><p>cd</p>";
constexpr const char* kPastedTable = "<table><tr><td>P</td><td>Q</td></tr></table>";

struct PasteTablesTest : ViewStylesFixture {
  void SetUp() override {
    Load(kTable);
    ASSERT_EQ(Text(), "ab/x/y//z/w//cd");
  }
  // What another program leaves: the host's tabular markup alone.
  static void PutTabularMarkup(VScrap& scrap) {
    scrap.PutUTF16(SCRAP_KIND_XHTMLOstrel, VString(std::string("<html><body>") + kPastedTable + "</body></html>"));
  }
};

struct PasteCase {
  const char* what;
  sLONG start, end;
  const char* after;
};

constexpr PasteCase kCases[] = {
    {"mid-paragraph", 1, 1, "a/P/Q//b/x/y//z/w//cd"},
    {"inside a cell", 4, 4, "ab/x/P/Q///y//z/w//cd"},
    {"across the cells of a row", 4, 6, "ab/P/Q//z/w//cd"},
    {"over the last row", 8, 13, "ab/x/y//P/Q//cd"},
    {"across both rows", 4, 9, "ab/P/Q//cd"},
    {"from the paragraph into the table", 1, 4, "a/P/Q///z/w//cd"},
};

TEST_F(PasteTablesTest, APasteOfTabularMarkupCutsThroughNoTable) {
  VScrap markup;
  PutTabularMarkup(markup);
  sLONG start = 4;
  sLONG end = 6;
  view->NormalizeRangeForPaste(markup, start, end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 8);
  for (const PasteCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Load(kTable);
    Select(c.start, c.end);
    VScrap scrap;
    PutTabularMarkup(scrap);
    ExpectOneUndoStep([&] { ASSERT_TRUE(view->_DoPaste(scrap, false)); });
    EXPECT_EQ(Text(), c.after);
  }
}

TEST_F(PasteTablesTest, ReplacingWithATableFragmentCutsThroughNoTable) {
  VRefPtr<VDocText> fragment = ParseHTML(kPastedTable);
  for (const PasteCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Load(kTable);
    ExpectOneUndoStep(
        [&] { view->ReplaceDocument(fragment.Get(), c.start, c.end, false, VTeskView::kReplaceModeDefault); });
    EXPECT_EQ(Text(), c.after);
  }
}

TEST_F(PasteTablesTest, OurOwnRowsPasteOverRowsOfAnotherView) {
  VTeskView source(&window, 0, VRect(0, 0, 800, 600), VPoint());
  source.SetFocus(true);
  source.SetDocument(ParseHTML(kPastedTable).Get(), nullptr);
  source.SelectAll();
  VScrap scrap;
  ASSERT_TRUE(source.DoCopy(scrap));
  ASSERT_TRUE(scrap.HasKind(SCRAP_KIND_OQV));
  Select(9, 11);
  ExpectOneUndoStep([&] { ASSERT_TRUE(view->_DoPaste(scrap, false)); });
  EXPECT_EQ(Text(), "ab/x/y//P/Q//cd");
}

}  // namespace
}  // namespace nubo::testing
