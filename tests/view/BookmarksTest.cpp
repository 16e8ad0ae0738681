// Bookmarks in the view: a change is one undo step and counts as a change of the document.
#include "tests/view/ViewStylesFixture.h"

namespace nubo::testing {
namespace {

using BookmarksTest = ViewStylesFixture;

TEST_F(BookmarksTest, AddingAndRemovingAreStepsThatCount) {
  Show("hello world");
  const sLONG counter = view->GetChangeCounter();
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->AddOrReplaceBookmark(VString("greeting"), 0, 5)); });
  EXPECT_GT(view->GetChangeCounter(), counter);
  // Starts at -1, which no bookmark here uses, so the 0 read below must have been written by the
  // call.
  sLONG start = -1;
  sLONG end = -1;
  ASSERT_TRUE(view->GetBookmarkRange(VString("greeting"), start, end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
  // The same name over "world" moves the bookmark from "hello" instead of adding a second, so the
  // list below holds the name once.
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->AddOrReplaceBookmark(VString("greeting"), 6, 11)); });
  std::vector<VString> names;
  view->GetBookmarkNames(names);
  EXPECT_EQ(names, std::vector<VString>{VString("greeting")});
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->RemoveBookmark(VString("greeting"))); });
  EXPECT_FALSE(view->HasBookmark(VString("greeting")));
}

TEST_F(BookmarksTest, ARefusedChangeLeavesNoStep) {
  Show("hello");
  // An empty name is refused, and so is removing a name that was never added. Both return false
  // and change nothing.
  ExpectNoChange([&] { EXPECT_FALSE(view->AddOrReplaceBookmark(VString(), 0, 2)); });
  ExpectNoChange([&] { EXPECT_FALSE(view->RemoveBookmark(VString("missing"))); });
}

TEST_F(BookmarksTest, PositionsOutOfRangeAreClamped) {
  Show("hello");
  // "hello" has five characters, so -4 becomes 0 and 99 becomes 5. The call succeeds instead of
  // refusing the range.
  ASSERT_TRUE(view->AddOrReplaceBookmark(VString("all"), -4, 99));
  sLONG start = -1;
  sLONG end = -1;
  ASSERT_TRUE(view->GetBookmarkRange(VString("all"), start, end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
}

}  // namespace
}  // namespace nubo::testing
