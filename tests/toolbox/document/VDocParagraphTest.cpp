#include "toolbox/document/VDocParagraph.h"

#include <gtest/gtest.h>

#include <functional>

#include "RunNotation.h"

namespace nubo {
namespace {

using testing::Dump;
using testing::Parse;

VRefPtr<VDocParagraph> Paragraph(const std::string& notation) {
  testing::StyledText styled = Parse(notation);
  return MakeRef<VDocParagraph>(styled.text, styled.runs.Get());
}

std::string Dump(const VDocParagraph& paragraph) {
  if (!paragraph.GetStyles()) return paragraph.GetText().ToUTF8();
  return Dump(paragraph.GetText(), *paragraph.GetStyles());
}

TEST(VDocParagraph, EditsKeepTextAndRunsTogether) {
  struct Case {
    const char* before;
    sLONG start, end;
    const char* inserted;
    const char* after;
  } cases[] = {
      {"ab[b:cd]e", 3, 3, "X", "ab[b:cXd]e"},  // typing takes the style before
      {"ab[b:cd]e", 2, 4, "", "abe"},          // deleting a whole run
      {"ab[b:cd]e", 1, 3, "YZ", "aYZ[b:d]e"},  // over a run's start
      {"plain", 5, 99, "!", "plain!"},         // clamped
  };
  for (const Case& c : cases) {
    auto paragraph = Paragraph(c.before);
    paragraph->ReplaceText(c.start, c.end, VString(c.inserted));
    EXPECT_EQ(Dump(*paragraph), c.after) << c.before;
    EXPECT_EQ(paragraph->GetTextLength(), paragraph->GetText().GetLength() + 1);
  }
  // A bound inside a surrogate pair moves out to take in the whole pair.
  auto emoji = MakeRef<VDocParagraph>(VString::FromUTF8("a\xF0\x9F\x98\x80z"));
  emoji->ReplaceText(2, 2, "-");
  EXPECT_EQ(emoji->GetText().ToUTF8(), "a-\xF0\x9F\x98\x80z");
  emoji->ReplaceText(2, 3, "");
  EXPECT_EQ(emoji->GetText().ToUTF8(), "a-z");
}

TEST(VDocParagraph, SplitsAndJoinsWithTheirRuns) {
  auto paragraph = Paragraph("ab[b:cd]e");
  paragraph->SetClass("Quote");
  paragraph->SetProperty(kDOC_PROP_TEXT_ALIGN, sLONG(3));
  VRefPtr<VDocParagraph> tail = paragraph->SplitAt(3);
  EXPECT_EQ(Dump(*paragraph), "ab[b:c]");
  EXPECT_EQ(Dump(*tail), "[b:d]e");
  EXPECT_EQ(tail->GetClass(), VString("Quote"));
  EXPECT_EQ(tail->GetPropSLONG(kDOC_PROP_TEXT_ALIGN), 3);
  EXPECT_NE(tail->GetID(), paragraph->GetID());
  paragraph->Join(*tail);
  EXPECT_EQ(Dump(*paragraph), "ab[b:cd]e");
}

TEST(VDocParagraph, CopiesShareRunsUntilOneWrites) {
  auto original = Paragraph("[b:bold] text");
  auto copy = VRefPtr<VDocParagraph>(static_cast<VDocParagraph*>(original->Clone().Get()));
  EXPECT_EQ(copy->GetStyles(), original->GetStyles());
  VTextStyle italic = testing::StyleOf("i");
  italic.SetRange(0, 4);
  copy->ApplyStyle(italic);
  EXPECT_EQ(Dump(*original), "[b:bold] text");
  EXPECT_EQ(Dump(*copy), "[bi:bold] text");
  EXPECT_EQ(MakeRef<VDocParagraph>(VString("x"))->GetStyles(), nullptr);
}

TEST(VDocParagraph, AnEditOnEitherSideOfACopyLeavesTheOtherSide) {
  VTextStyle italic = testing::StyleOf("i");
  italic.SetRange(0, 4);
  struct Case {
    const char* name;
    std::function<void(VDocParagraph&)> edit;
    const char* edited;
  } cases[] = {
      {"replace", [](VDocParagraph& p) { p.ReplaceText(0, 1, "B"); }, "[b:Bold] text"},
      {"style", [&italic](VDocParagraph& p) { p.ApplyStyle(italic); }, "[bi:bold] text"},
      {"split", [](VDocParagraph& p) { p.SplitAt(2); }, "[b:bo]"},
      {"join", [](VDocParagraph& p) { p.Join(*Paragraph("[i:!]")); }, "[b:bold] text[i:!]"},
      {"set text", [](VDocParagraph& p) { p.SetText("new"); }, "new"},
  };
  for (const Case& c : cases) {
    for (bool editCopy : {true, false}) {
      auto original = Paragraph("[b:bold] text");
      VRefPtr<VDocNode> copy = original->Clone();
      auto& edited = editCopy ? static_cast<VDocParagraph&>(*copy) : *original;
      auto& kept = editCopy ? *original : static_cast<VDocParagraph&>(*copy);
      c.edit(edited);
      EXPECT_EQ(Dump(edited), c.edited) << c.name;
      EXPECT_EQ(Dump(kept), "[b:bold] text") << c.name << (editCopy ? " on the copy" : " on the original");
      EXPECT_EQ(kept.GetTextLength(), 10) << c.name;
    }
  }
  // A paragraph joined with its own copy.
  auto paragraph = Paragraph("[b:ab]");
  VRefPtr<VDocNode> copy = paragraph->Clone();
  paragraph->Join(static_cast<VDocParagraph&>(*copy));
  EXPECT_EQ(Dump(*paragraph), "[b:abab]");
  EXPECT_EQ(Dump(static_cast<VDocParagraph&>(*copy)), "[b:ab]");
}

}  // namespace
}  // namespace nubo
