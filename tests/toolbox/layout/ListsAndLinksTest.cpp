/*
 * Checks how list items are numbered and how links look once laid out. The numbering test feeds
 * paragraphs one after another to a single counter, which keeps its state between them. The link
 * test lays out one paragraph and searches its resolved run styles, so nothing is drawn.
 */
#include <gtest/gtest.h>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/layout/ListNumbering.h"
#include "toolbox/layout/VDocParagraphLayout.h"

namespace nubo {
namespace {

VRefPtr<VDocParagraph> Item(sLONG indentPoints, sLONG start = kListStartContinue, sLONG type = kListStyleDecimal) {
  auto paragraph = MakeRef<VDocParagraph>(VString("item"));
  paragraph->SetListStyleType(type);
  paragraph->SetListStart(start);
  // The margin is read, changed on the left and written back, so the other sides keep their
  // values. The left margin alone tells the levels apart in the steps below.
  sRectDimensionCSS margin = paragraph->GetMargin();
  margin.left = VDimensionCSS(indentPoints, kCSSUnitPoint);
  paragraph->SetMargin(margin);
  return paragraph;
}

TEST(ListNumbering, ItemsCountByLevelAndStartAgainWhenTheySaySo) {
  VListCounter lists;
  auto plain = MakeRef<VDocParagraph>(VString("text"));
  struct Step {
    VRefPtr<VDocParagraph> node;
    sLONG number;
  } steps[] = {
      {Item(30), 1},    {Item(30), 2},    {Item(60), 1},
      {Item(60), 2},    {Item(30), 3},    {Item(60), 1},  // a deeper list after a shallower item starts again
      {plain, 1},       {Item(30), 4},                    // text between items does not end the list
      {Item(30, 1), 1}, {Item(30, 5), 5},                 // a start number restarts the count
  };
  // The order of the steps matters: the third 30-point item gets 3 although two 60-point items
  // came between.
  for (size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(lists.Next(*steps[i].node), steps[i].number) << i;
}

TEST(ParagraphLayout, LinksLookLikeLinksUnlessTheirRunSaysOtherwise) {
  auto paragraph = MakeRef<VDocParagraph>(VString("a link red"));
  VTextStyle link;
  link.GetStylesExtAndCreate()->SetURLLink(VString("https://x.org/"), false);
  link.SetRange(2, 6);
  paragraph->ApplyStyle(link);
  VTextStyle redLink = link;
  redLink.SetHasForeColor(true);
  redLink.SetColor(0xFFFF0000);
  redLink.SetRange(7, 10);
  paragraph->ApplyStyle(redLink);
  VDocParagraphLayout layout(paragraph.Get());
  VParagraphLayoutOptions options;
  options.width = 400;
  layout.Layout(options);
  bool sawLinkLook = false, sawRed = false;
  for (const VLayoutRunStyle& style : layout.GetRunStyles()) {
    // The link's own colour is left open: an underlined run passes unless it is opaque black or
    // the red set above.
    if (style.underline && style.color != 0xFF000000 && style.color != 0xFFFF0000) sawLinkLook = true;
    if (style.color == 0xFFFF0000) {
      sawRed = true;
      EXPECT_TRUE(style.underline);  // a link keeps its underline
    }
  }
  EXPECT_TRUE(sawLinkLook);
  EXPECT_TRUE(sawRed);
}

}  // namespace
}  // namespace nubo
