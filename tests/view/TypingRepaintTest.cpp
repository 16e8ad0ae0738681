// What a typed key repaints: the band of its paragraph across the view while the paragraph
// keeps its lines, the whole view once it gains a line, splits or joins another.
#include "tests/view/ViewFixture.h"

namespace nubo::testing {
namespace {

struct TypingRepaintTest : TeskViewFixture {
  TypingRepaintTest() {
    Load("<p>First</p><p>Second</p><p>Third</p>");
    view->Validate();
  }
  bool RepaintsAll() const { return view->GetInvalidRect() == view->GetLocalBounds(); }
  // The caret's top, in frame coordinates.
  GReal CaretTop() const {
    VPoint top;
    GReal height = 0;
    view->GetPosFromCharOffset(view->GetCaretPosition(), top, height);
    return top.GetY();
  }
};

TEST_F(TypingRepaintTest, AKeyRepaintsItsParagraphsBandUntilTheParagraphGainsALine) {
  view->SelectRange(12, 12);  // the end of "Second"
  bool sawBand = false;
  bool sawLine = false;
  for (int key = 0; key < 200 && !sawLine; ++key) {
    const GReal before = CaretTop();
    view->Validate();
    Type(key % 6 == 5 ? " " : "w");
    const VRect invalid = view->GetInvalidRect();
    ASSERT_FALSE(invalid.IsEmpty());
    if (CaretTop() > before) {
      sawLine = true;
      EXPECT_TRUE(RepaintsAll()) << "the paragraphs below moved";
    } else {
      sawBand = true;
      EXPECT_EQ(invalid.GetWidth(), view->GetLocalBounds().GetWidth());
      EXPECT_LT(invalid.GetHeight(), view->GetLocalBounds().GetHeight() / 4);
      VPoint top;
      GReal height = 0;
      view->GetPosFromCharOffset(view->GetCaretPosition(), top, height);
      EXPECT_LE(invalid.GetTop(), top.GetY());
      EXPECT_GE(invalid.GetBottom(), top.GetY() + height);
    }
  }
  EXPECT_TRUE(sawBand);
  EXPECT_TRUE(sawLine);
}

TEST_F(TypingRepaintTest, SplittingOrJoiningParagraphsRepaintsTheWholeView) {
  view->SelectRange(9, 9);  // inside "Second"
  Key(kKeyReturn);
  EXPECT_TRUE(RepaintsAll());
  view->Validate();
  Key(kKeyBackspace);
  EXPECT_EQ(Text(), "First/Second/Third");
  EXPECT_TRUE(RepaintsAll());
}

}  // namespace
}  // namespace nubo::testing
