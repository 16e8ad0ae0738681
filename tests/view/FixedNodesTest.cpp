// Floating nodes in the view: added, removed and restacked as one undo step each, and an undo
// of a removal giving the node back with its id, class and place in the stack.
#include "tests/view/ViewStylesFixture.h"

namespace nubo::testing {
namespace {

constexpr sLONG kTwipsPerInch = 1440;

struct FixedNodesTest : ViewStylesFixture {
  VString AddPicture(const VString& className = VString()) {
    auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE, className);
    style->SetWidth(VDimensionCSS(kTwipsPerInch));
    style->SetAnchorLayout(kAnchorLayoutBehindText);
    VString id;
    EXPECT_TRUE(view->AddFixedNode(id, kDOC_NODE_TYPE_IMAGE, style.Get(), -1));
    return id;
  }
};

TEST_F(FixedNodesTest, AddingUndoesAndRedoesWithTheSameID) {
  Show("text");
  VString id;
  ExpectOneUndoStep([&] { id = AddPicture(); });
  EXPECT_EQ(view->GetFixedNodeStackingOrder(id), 0) << "redo brings the node back under its id";
}

TEST_F(FixedNodesTest, RemovingUndoesToTheSameIDClassAndStackingOrder) {
  Show("text");
  const VString first = AddPicture();
  const VString second = AddPicture(VString("logo"));
  const VString third = AddPicture();
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->RemoveFixedNode(second)); });
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(view->GetFixedNodeStackingOrder(first), 0);
  EXPECT_EQ(view->GetFixedNodeStackingOrder(second), 1);
  EXPECT_EQ(view->GetFixedNodeStackingOrder(third), 2);
  EXPECT_EQ(view->GetDocTextLayout()->GetDocument()->RetainNode(second)->GetClass(), VString("logo"));
  ExpectNoChange([&] { EXPECT_FALSE(view->RemoveFixedNode(VString("missing"))); });
}

TEST_F(FixedNodesTest, RestackingIsOneStepAndAnUnknownIDNone) {
  Show("text");
  const VString back = AddPicture(VString("back"));
  const VString front = AddPicture(VString("front"));
  ExpectOneUndoStep([&] { view->MoveFixedNodeToFront(back); });
  EXPECT_EQ(view->GetFixedNodeStackingOrder(back), 1);
  ExpectOneUndoStep([&] { view->MoveFixedNodeToBehind(back); });
  EXPECT_EQ(view->GetFixedNodeStackingOrder(back), 0);
  ExpectNoChange([&] { view->MoveFixedNodeToFront(VString("missing")); });
  ExpectNoChange([&] { view->MoveFixedNodeToFront(front); });
}

TEST_F(FixedNodesTest, AStackingOrderPlacesTheNewNode) {
  Show("text");
  const VString a = AddPicture();
  const VString b = AddPicture();
  VString id;
  ASSERT_TRUE(view->AddFixedNode(id, kDOC_NODE_TYPE_DIV, nullptr, 1));
  EXPECT_EQ(view->GetFixedNodeStackingOrder(a), 0);
  EXPECT_EQ(view->GetFixedNodeStackingOrder(id), 1);
  EXPECT_EQ(view->GetFixedNodeStackingOrder(b), 2);
  // A kind that cannot float is refused without a step.
  ExpectNoChange([&] {
    VString other;
    EXPECT_FALSE(view->AddFixedNode(other, kDOC_NODE_TYPE_TABLE, nullptr, -1));
  });
}

// A style that moves or resizes a floating picture places it again on the page, and undo
// puts it back.
TEST_F(FixedNodesTest, ARestyledPictureIsPlacedAgain) {
  view->SetLayoutPageMode(kLayoutPageModePage);
  Show("text");
  const VString id = AddPicture();
  auto bounds = [&] {
    VDocTextLayout& layout = *view->GetDocTextLayout();
    layout.Layout();
    return layout.GetPage(0).floats.at(0).bounds;
  };
  const VRect before = bounds();
  auto moved = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  moved->SetAnchorHOffset(VDimensionCSS(kTwipsPerInch));
  moved->SetWidth(VDimensionCSS(2 * kTwipsPerInch));
  ASSERT_TRUE(view->ApplyClassStyleToLayout(*moved, id, false, false));
  const VRect after = bounds();
  EXPECT_NEAR(after.GetLeft() - before.GetLeft(), 72, 0.01);
  EXPECT_NEAR(after.GetWidth(), 2 * before.GetWidth(), 0.01);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(bounds(), before);
}

}  // namespace
}  // namespace nubo::testing
