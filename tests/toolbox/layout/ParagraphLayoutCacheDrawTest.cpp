/*
 * Checks a single paragraph's layout from its list marker to its pixels. Most tests build a
 * paragraph, lay it out at a given width and read back lines, carets or a dump; the drawing test
 * paints the result into a bitmap and samples it. The cache tests depend on Layout being called
 * repeatedly on the same object, since its return value tells whether the lines were made anew.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../core/TempFolder.h"
#include "LayoutTestSupport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocParagraphLayout.h"

namespace nubo {
namespace {

using testing::DumpLayout;
using testing::MakeParagraph;

TEST(ParagraphLayoutMarkers, EveryListStyleWritesItsNumbers) {
  struct Case {
    sLONG type;
    sLONG number;
    const char16_t* marker;
  };
  // Letter styles go on after their last letter: 28 is 26 + 2, hence "ab", and with 24 Greek
  // letters 25 becomes "αα". A number that a style cannot write falls back to decimal digits, as
  // 4000 does in Roman and 0 in Latin. Hebrew writes 15 as 9 + 6, not 10 + 5. Bullets ignore the
  // number and take no full stop, and the style without a marker gives an empty string.
  const Case cases[] = {
      {kListStyleDisc, 3, u"\u2022"},
      {kListStyleCircle, 1, u"\u25E6"},
      {kListStyleSquare, 1, u"\u25AA"},
      {kListStyleDecimal, 42, u"42."},
      {kListStyleDecimalLeadingZero, 7, u"07."},
      {kListStyleDecimalLeadingZero, 12, u"12."},
      {kListStyleLowerLatin, 28, u"ab."},
      {kListStyleUpperLatin, 26, u"Z."},
      {kListStyleLowerRoman, 1994, u"mcmxciv."},
      {kListStyleUpperRoman, 4000, u"4000."},
      {kListStyleLowerGreek, 25, u"αα."},
      {kListStyleArmenian, 1999, u"ՌՋՂԹ."},
      {kListStyleGeorgian, 15, u"იე."},
      {kListStyleHebrew, 15, u"טו."},
      {kListStyleHebrew, 800, u"תת."},
      {kListStyleHiragana, 2, u"い."},
      {kListStyleKatakana, 49, u"アア."},
      {kListStyleCJKIdeographic, 105, u"一〇五."},
      {kListStyleDecimalGreek, 3, u"3."},
      {kListStyleLowerLatin, 0, u"0."},
      {kListStyleNone, 3, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatListMarker(c.type, c.number), VString(c.marker)) << c.type << " " << c.number;
}

TEST(ParagraphLayoutMarkers, TheMarkerStandsRightAlignedBeforeTheText) {
  auto paragraph = MakeParagraph("Item text");
  paragraph->SetListStyleType(kListStyleDecimal);
  paragraph->SetTextIndent(VDimensionCSS(36, kCSSUnitPoint));
  // The marker is the first line of the dump, and its x is 36 − 4 − 9 = 23. The 9 is passed in as
  // the list number, because a paragraph laid out alone has no items before it to count.
  std::string dump = DumpLayout(*paragraph, 200, false, 9);
  // "9." is 9 pt wide: it ends 4 pt (80 twips) before the text at 36 pt.
  EXPECT_EQ(dump.substr(0, dump.find('\n')), "marker \"9.\" x=23.0 w=9.0");
}

TEST(ParagraphLayoutCache, KeepsLinesUntilTextStyleOrWidthChange) {
  auto paragraph = MakeParagraph("Some words to lay out");
  VDocParagraphLayout layout(paragraph.Get());
  VParagraphLayoutOptions options;
  options.width = 80;
  // Layout returns true when it makes new lines and false when it keeps those it has. The second
  // call, with nothing changed, must keep them.
  EXPECT_TRUE(layout.Layout(options));
  EXPECT_FALSE(layout.Layout(options));
  options.width = 60;
  EXPECT_TRUE(layout.Layout(options));
  // The layout is not told about this or the later edits; it has to notice on its own that the
  // paragraph differs from what it laid out.
  paragraph->SetTextAlign(kStyleJustCenter);
  EXPECT_TRUE(layout.Layout(options));
  VTextStyle bold;
  bold.SetRange(0, 4);
  bold.SetBold(1);
  paragraph->ApplyStyle(bold);
  EXPECT_TRUE(layout.Layout(options));
  EXPECT_FALSE(layout.Layout(options));
  // "Many" is as long as "Some", so a comparison of text lengths alone would miss this change.
  paragraph->ReplaceText(0, 4, VString("Many"));
  EXPECT_TRUE(layout.Layout(options));
}

// The words shaped with their spaces and cached give the widths of items shaped whole.
TEST(ParagraphLayoutCache, CachedWordsGiveTheWidthsOfUncachedShaping) {
  // The words mix pairs that fonts often kern, such as "AV" and "To", with a possible ligature in
  // "office", accents and punctuation, where shaping word by word could most easily differ from
  // shaping the whole.
  const char* words[] = {"AVATAR", "Type",     "We",    "To,",    "fly.", "Yes",           "office",
                         "Tw",     "LT",       "V.A.",  "quay",   "P.",   "\u00E9t\u00E9", "W",
                         "Fjord",  "T-Square", "y'all", "\"Va\"", "AT&T"};
  const char* fonts[] = {"Liberation Serif", "Liberation Sans", "DejaVu Sans", "DejaVu Serif"};
  // A small generator with a fixed seed gives the same paragraphs on every run. The unsigned
  // arithmetic wraps around by design, and the upper 16 bits supply the result.
  unsigned seed = 7;
  auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  int compared = 0;
  for (int p = 0; p < 200; ++p) {
    std::string text;
    unsigned count = 5 + next(30);
    for (unsigned w = 0; w < count; ++w) {
      text += words[next(std::size(words))];
      // About one gap in five is a double space, so words are also tried with more than one space
      // behind them.
      text += next(5) == 0 ? "  " : " ";
    }
    auto paragraph = MakeParagraph(text.c_str(), fonts[next(std::size(fonts))], 9 + next(10));
    VParagraphLayoutOptions options;
    options.width = 100 + next(300);
    VDocParagraphLayout cached(paragraph.Get()), plain(paragraph.Get());
    cached.Layout(options);
    // Set only after the first layout has run, so the two differ in this option alone.
    options.shapeWithoutCache = true;
    plain.Layout(options);
    // The loop below uses one index for both sets of lines, so their counts must agree before it
    // starts.
    ASSERT_EQ(cached.GetLines().size(), plain.GetLines().size()) << text;
    for (size_t i = 0; i < cached.GetLines().size(); ++i) {
      const VLayoutLine &a = cached.GetLines()[i], &b = plain.GetLines()[i];
      EXPECT_EQ(a.textEnd, b.textEnd) << text;
      EXPECT_NEAR(a.width, b.width, 1e-9) << text;
      ++compared;
    }
  }
  // Guards against passing on too few lines: 200 paragraphs must give more than one line each on
  // average.
  EXPECT_GT(compared, 200);
}

TEST(ParagraphLayoutCache, BreaksDoNotDependOnSizeScale) {
  // Twice the size in twice the width breaks at the same places: nothing is rounded to pixels.
  auto small = MakeParagraph("The quick brown fox jumps over the lazy dog again and again", "Liberation Sans", 10);
  auto large = MakeParagraph("The quick brown fox jumps over the lazy dog again and again", "Liberation Sans", 20);
  VDocParagraphLayout a(small.Get()), b(large.Get());
  VParagraphLayoutOptions options;
  options.width = 97;
  a.Layout(options);
  options.width = 194;
  b.Layout(options);
  ASSERT_EQ(a.GetLines().size(), b.GetLines().size());
  for (size_t i = 0; i < a.GetLines().size(); ++i) {
    EXPECT_EQ(a.GetLines()[i].textEnd, b.GetLines()[i].textEnd);
    EXPECT_NEAR(a.GetLines()[i].width * 2, b.GetLines()[i].width, 1e-9);
  }
}

TEST(ParagraphLayoutHitTest, PositionsAndCaretsAgree) {
  auto paragraph = MakeParagraph("Hello world, hit me\rsecond line");
  VDocParagraphLayout layout(paragraph.Get());
  VParagraphLayoutOptions options;
  options.width = 80;
  layout.Layout(options);
  // The range includes the text's length, since a caret can also stand after the last character.
  for (sLONG position = 0; position <= paragraph->GetText().GetLength(); ++position) {
    VCaretMetrics caret = layout.GetCaretMetricsFromCharIndex(position);
    // The point lies halfway up the caret, which picks the line, and a hair to its right, so that
    // rounding cannot put it on the character before.
    sLONG back = layout.GetCharIndexFromPos(VPoint(caret.x + 0.01, (caret.top + caret.bottom) / 2));
    // The end of a wrapped line and the start of the next are the same position.
    EXPECT_EQ(back, position) << position;
  }
  // Points outside the text go to its nearest end: above and to the left gives 0, far below gives
  // the length.
  EXPECT_EQ(layout.GetCharIndexFromPos(VPoint(-10, -10)), 0);
  EXPECT_EQ(layout.GetCharIndexFromPos(VPoint(500, 1000)), paragraph->GetText().GetLength());
}

TEST(ParagraphLayoutDraw, DrawsTextBackgroundsAndUnderlines) {
  auto paragraph = MakeParagraph("Drawn text", "Liberation Sans", 24);
  VTextStyle style;
  style.SetRange(0, 5);
  style.SetHasBackColor(true);
  style.SetBackGroundColor(0xFFFFFF00);
  style.SetUnderline(1);
  style.SetHasForeColor(true);
  style.SetColor(0xFF0000FF);
  paragraph->ApplyStyle(style);
  VDocParagraphLayout layout(paragraph.Get());
  VParagraphLayoutOptions options;
  options.width = 300;
  layout.Layout(options);
  auto gc = VGraphicContext::CreateBitmapGraphicContext(320, 40, 1.0);
  ASSERT_TRUE(gc);
  gc->SetFillColor(VColor(0xFFFFFFFF));
  gc->FillRect(VRect(0, 0, 320, 40));
  layout.Draw(*gc, VPoint(10, 5));
  testing::TempFolder folder;
  EXPECT_EQ(gc->SaveAsPNG(VString(folder.File("paragraph.png"))), 0u);
  const VLayoutLine& line = layout.GetLines().front();
  // The background is yellow above the text, the underline blue under the baseline.
  VColor background = gc->GetPixel(12, 6);
  EXPECT_EQ(background.GetRGBAColor(), 0xFFFFFF00);
  // The line's baseline is measured from the top of the layout, which was drawn 5 down.
  auto baseline = static_cast<sLONG>(std::lround(5 + line.baseline));
  bool blueUnderline = false;
  // How deep and how thick the underline is depends on the font, so five rows from the baseline
  // are searched and one blue pixel is enough.
  for (sLONG y = baseline; y < baseline + 5; ++y)
    blueUnderline |= gc->GetPixel(40, y).GetBlue() > 200 && gc->GetPixel(40, y).GetRed() < 80;
  EXPECT_TRUE(blueUnderline);
  // The second word is black on white.
  bool dark = false;
  // The columns from 90 to 139 cross the second word, 8 pixels above the baseline. One dark pixel
  // is enough, since the exact shapes of the letters are not at issue.
  for (sLONG x = 90; x < 140; ++x) dark |= gc->GetPixel(x, baseline - 8).GetRed() < 80;
  EXPECT_TRUE(dark);
}

}  // namespace
}  // namespace nubo
