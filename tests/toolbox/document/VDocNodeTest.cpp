#include "toolbox/document/VDocNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VDocText.h"

namespace nubo {
namespace {

// Builds a body from paragraph texts: "a|bc|" is three paragraphs "a", "bc" and "".
VRefPtr<VDocText> Body(const char* paragraphs) {
  auto body = MakeRef<VDocText>();
  for (const VString& text : VString(paragraphs).Split(u'|')) body->AddChild(MakeRef<VDocParagraph>(text).Get());
  return body;
}

VRefPtr<VDocNode> Table(std::initializer_list<std::initializer_list<const char*>> rows) {
  auto table = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLE);
  for (const auto& cells : rows) {
    auto row = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLEROW);
    for (const char* text : cells) {
      auto cell = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLECELL);
      cell->AddChild(MakeRef<VDocParagraph>(VString(text)).Get());
      row->AddChild(cell.Get());
    }
    table->AddChild(row.Get());
  }
  return table;
}

TEST(VDocNode, ParagraphsEndInAMarkExceptTheLast) {
  auto body = Body("ab|cde|f");
  EXPECT_EQ(body->GetTextLength(), 3 + 4 + 1);
  EXPECT_EQ(body->GetChild(1)->GetTextStart(), 3);
  EXPECT_EQ(body->GetChild(2)->GetTextStart(), 7);
  // Appending makes the old last paragraph end in a mark; removing it again takes the mark away.
  body->AddChild(MakeRef<VDocParagraph>(VString("g")).Get());
  EXPECT_EQ(body->GetTextLength(), 3 + 4 + 2 + 1);
  body->RemoveChild(3);
  EXPECT_EQ(body->GetTextLength(), 8);
}

TEST(VDocNode, TablesCountCellRowAndTableMarks) {
  auto body = Body("x");
  body->InsertChild(Table({{"ab", "c"}, {"", "d"}}).Get(), 0);
  // Row 1: "ab\r" "c\r" + row mark; row 2: "\r" "d\r" + row mark; then "x".
  EXPECT_EQ(body->GetChild(0)->GetTextLength(), (3 + 2 + 1) + (1 + 2 + 1));
  EXPECT_EQ(body->GetTextLength(), 10 + 1);
  auto empty = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLE);
  EXPECT_EQ(empty->GetTextLength(), 1);
  VDocNode* secondRowFirstCell = body->GetChild(0)->GetChild(1)->GetChild(0);
  EXPECT_EQ(secondRowFirstCell->GetTextStart(), 6);
}

TEST(VDocNode, FindsTheChildAtAPositionAfterEdits) {
  auto body = Body("ab|cde|f");
  struct Case {
    sLONG position, child;
  } cases[] = {{0, 0}, {2, 0}, {3, 1}, {6, 1}, {7, 2}, {8, 2}, {99, 2}};
  for (const Case& c : cases) EXPECT_EQ(body->FindChildAt(c.position), c.child) << c.position;
  static_cast<VDocParagraph*>(body->GetChild(0))->ReplaceText(0, 2, "abcdef");
  EXPECT_EQ(body->FindChildAt(6), 0);
  EXPECT_EQ(body->FindChildAt(7), 1);
  EXPECT_EQ(body->GetChild(2)->GetTextStart(), 11);
}

TEST(VDocNode, ClonesKeepIdsAndShareNothingVisible) {
  auto body = Body("one|two");
  VRefPtr<VDocNode> copy = body->Clone();
  ASSERT_EQ(copy->GetChildCount(), 2);
  EXPECT_EQ(copy->GetChild(1)->GetID(), body->GetChild(1)->GetID());
  EXPECT_TRUE(VDocNode::IsGeneratedID(copy->GetChild(1)->GetID()));
  static_cast<VDocParagraph*>(copy->GetChild(0))->SetText("changed");
  EXPECT_EQ(static_cast<VDocParagraph*>(body->GetChild(0))->GetText(), VString("one"));
  EXPECT_EQ(copy->GetTextLength(), 8 + 3);
  EXPECT_EQ(body->GetTextLength(), 4 + 3);
  // Properties are shared until one side writes: a write, a removal or a clearing on either
  // side leaves the other as it was.
  body->GetChild(1)->SetProperty(kDOC_PROP_COLOR, VDocProperty::Unsigned(0xFF0000FF));
  body->GetChild(1)->SetProperty(kDOC_PROP_TEXT_INDENT, VDocProperty(VDimensionCSS(120)));
  VRefPtr<VDocNode> second = body->Clone();
  second->GetChild(1)->SetProperty(kDOC_PROP_COLOR, VDocProperty::Unsigned(0xFF00FF00));
  second->GetChild(1)->RemovePropA(kDOC_PROP_TEXT_INDENT);
  EXPECT_EQ(body->GetChild(1)->GetProperty(kDOC_PROP_COLOR).GetULONG(), 0xFF0000FFu);
  EXPECT_FALSE(body->GetChild(1)->GetProperty(kDOC_PROP_TEXT_INDENT).IsInherited());
  body->GetChild(1)->ClearAllProps();
  EXPECT_EQ(second->GetChild(1)->GetProperty(kDOC_PROP_COLOR).GetULONG(), 0xFF00FF00u);
  EXPECT_FALSE(body->GetChild(1)->HasProps());
}

// The nodes of a copy are made together; each still lives as long as it is held, wherever it goes.
TEST(VDocNode, NodesOfACopyLiveOnWithoutTheirCopy) {
  auto body = Body("first|last");
  constexpr int kRows = 300;  // enough nodes to fill several blocks of a copy
  auto table = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLE);
  for (int i = 0; i < kRows; ++i) table->AddChild(Table({{"a", "b", "c"}})->GetChild(0));
  body->InsertChild(table.Get(), 1);
  VRefPtr<VDocNode> row, paragraph;
  {
    VRefPtr<VDocNode> copy = body->Clone();
    row = copy->GetChild(1)->RemoveChild(kRows / 2);
    paragraph = copy->RemoveChild(0);
    VRefPtr<VDocNode> copyOfCopy = copy->Clone();
    EXPECT_EQ(copyOfCopy->GetTextLength(), copy->GetTextLength());
  }
  static_cast<VDocParagraph*>(paragraph.Get())->SetText("moved");
  body->AddChild(paragraph.Get());
  body->GetChild(1)->AddChild(row.Get());
  EXPECT_EQ(body->GetChild(1)->GetChildCount(), kRows + 1);
  EXPECT_EQ(static_cast<VDocParagraph*>(row->GetChild(2)->GetChild(0))->GetText(), VString("c"));
  EXPECT_EQ(body->GetTextLength(), 6 + (kRows + 1) * 7 + 5 + 5);
  body->GetChild(1)->RemoveChild(0);  // a node of the original, freed as before
  EXPECT_EQ(body->Clone()->GetTextLength(), body->GetTextLength());
}

TEST(VDocNode, IdsSurviveCopiesWhetherGeneratedOrSet) {
  auto body = Body("one|two|three");
  VDocNode* named = body->GetChild(2);
  named->SetID("intro");
  VRefPtr<VDocNode> early = body->Clone();  // before any generated id was asked for
  const VString generated = body->GetChild(0)->GetID();
  VRefPtr<VDocNode> late = body->Clone();  // after
  for (const VDocNode* copy : {early.Get(), late.Get()}) {
    EXPECT_EQ(copy->GetChild(0)->GetID(), generated);
    EXPECT_TRUE(copy->GetChild(0)->HasID(generated));
    EXPECT_TRUE(copy->GetChild(0)->HasGeneratedID());
    EXPECT_EQ(copy->GetChild(2)->GetID(), VString("intro"));
    EXPECT_FALSE(copy->GetChild(2)->HasGeneratedID());
    EXPECT_FALSE(copy->GetChild(1)->HasID(generated));
  }
  EXPECT_NE(body->GetChild(1)->GetID(), generated);
  // A new id on a copy leaves the original's; an emptied id is generated afresh.
  late->GetChild(2)->SetID("other");
  late->GetChild(0)->SetID(VString());
  EXPECT_EQ(named->GetID(), VString("intro"));
  EXPECT_EQ(body->GetChild(0)->GetID(), generated);
  EXPECT_NE(late->GetChild(0)->GetID(), generated);
  EXPECT_TRUE(VDocNode::IsGeneratedID(late->GetChild(0)->GetID()));
  // An id set to a generated one's text still reads as generated.
  named->SetID(VDocNode::GenerateID());
  EXPECT_TRUE(named->HasGeneratedID());
  auto document = static_cast<VDocText*>(early.Get());
  EXPECT_EQ(document->RetainNode(generated).Get(), early->GetChild(0));
  EXPECT_EQ(document->RetainNode("intro").Get(), early->GetChild(2));
  EXPECT_EQ(document->RetainNode("QZID_0").Get(), nullptr);
}

TEST(VDocNode, MovingAChildDetachesItFromItsOldParent) {
  auto a = Body("1|2");
  auto b = Body("3");
  VDocNode* moved = a->GetChild(0);
  b->AddChild(moved);
  EXPECT_EQ(a->GetChildCount(), 1);
  EXPECT_EQ(b->GetChildCount(), 2);
  EXPECT_EQ(moved->GetParent(), b.Get());
  EXPECT_EQ(a->GetTextLength(), 1);
  EXPECT_EQ(b->GetTextLength(), 2 + 1);
  b->InsertChild(moved, 0);  // within the same parent
  EXPECT_EQ(b->GetChild(0), moved);
  EXPECT_EQ(moved->GetChildIndex(), 0);
  EXPECT_EQ(moved->GetDocumentNode(), b.Get());
  EXPECT_EQ(MakeRef<VDocParagraph>()->GetDocumentNode(), nullptr);
}

TEST(VDocNode, ChildrenGoInAndOutTogether) {
  auto body = Body("a|b|c");
  std::vector<VRefPtr<VDocNode>> added = {MakeRef<VDocParagraph>(VString("x")), Table({{"y"}}),
                                          MakeRef<VDocParagraph>(VString("z"))};
  body->InsertChildren(added, 1);
  ASSERT_EQ(body->GetChildCount(), 6);
  for (sLONG i = 0; i < body->GetChildCount(); ++i) {
    EXPECT_EQ(body->GetChild(i)->GetParent(), body.Get());
    EXPECT_EQ(body->GetChild(i)->GetChildIndex(), i);
  }
  // "a\r" "x\r" table "y\r" + row mark, "z\r" "b\r" "c"
  EXPECT_EQ(body->GetChild(4)->GetTextStart(), 2 + 2 + 3 + 2);
  EXPECT_EQ(body->GetTextLength(), 12);
  // At the end the old last paragraph gains its mark; taking the end away loses it again.
  body->InsertChildren(std::vector<VRefPtr<VDocNode>>{MakeRef<VDocParagraph>(VString("w"))}, 99);
  EXPECT_EQ(body->GetTextLength(), 14);
  VRefPtr<VDocNode> table(body->GetChild(2));
  body->RemoveChildren(1, 3);
  EXPECT_EQ(table->GetParent(), nullptr);
  EXPECT_EQ(table->GetChildIndex(), -1);
  EXPECT_EQ(body->GetChild(2)->GetChildIndex(), 2);
  EXPECT_EQ(body->GetChild(2)->GetTextStart(), 4);
  body->RemoveChildren(3, 5);  // clamped to the children there are
  EXPECT_EQ(body->GetChildCount(), 3);
  EXPECT_EQ(body->GetTextLength(), 2 + 2 + 1);
  // A node that has a parent moves as InsertChild moves it.
  auto other = Body("m|n");
  body->InsertChildren(std::vector<VRefPtr<VDocNode>>{VRefPtr<VDocNode>(other->GetChild(0))}, 0);
  EXPECT_EQ(other->GetChildCount(), 1);
  EXPECT_EQ(body->GetChildCount(), 4);
  EXPECT_EQ(body->GetChild(0)->GetParent(), body.Get());
}

}  // namespace
}  // namespace nubo
