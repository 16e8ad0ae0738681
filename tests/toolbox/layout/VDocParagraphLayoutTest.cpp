#include "toolbox/layout/VDocParagraphLayout.h"

#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/TextStyleTypes.h"

namespace nubo {
namespace {

using testing::DumpLayout;
using testing::MakeParagraph;

[[maybe_unused]] VTextStyle StyleOver(sLONG start, sLONG end) {
  VTextStyle style;
  style.SetRange(start, end);
  return style;
}

TEST(ParagraphLayoutBreaking, WrapsAtSpacesWhichHangAtLineEnds) {
  auto paragraph = MakeParagraph("Hello world, this is a paragraph of text that wraps.");
  EXPECT_EQ(DumpLayout(*paragraph, 100),
            "line 0 [0,21) y=11.2 h=13.8 x=0.0 w=92.0 \"Hello world, this is \"\n"
            "line 1 [21,41) y=25.0 h=13.8 x=0.0 w=90.3 \"a paragraph of text \"\n"
            "line 2 [41,52) y=38.8 h=13.8 x=0.0 w=52.7 \"that wraps.\"\n");
}

TEST(ParagraphLayoutBreaking, LongWordsBreakBetweenGraphemesAndHardBreaksEndLines) {
  auto word = MakeParagraph("Supercalifragilisticexpialidocious word");
  EXPECT_EQ(DumpLayout(*word, 60),
            "line 0 [0,12) y=11.2 h=13.8 x=0.0 w=58.6 \"Supercalifra\"\n"
            "line 1 [12,25) y=25.0 h=13.8 x=0.0 w=58.7 \"gilisticexpia\"\n"
            "line 2 [25,35) y=38.8 h=13.8 x=0.0 w=44.0 \"lidocious \"\n"
            "line 3 [35,39) y=52.6 h=13.8 x=0.0 w=24.7 \"word\"\n");
  // A line narrower than one letter still takes a whole grapheme (e plus its combining acute).
  auto accent = MakeParagraph("e\u0301e\u0301");
  EXPECT_EQ(DumpLayout(*accent, 1),
            "line 0 [0,2) y=11.2 h=13.8 x=0.0 w=5.3 \"e\u0301\"\n"
            "line 1 [2,4) y=25.0 h=13.8 x=0.0 w=5.3 \"e\u0301\"\n");
  auto breaks = MakeParagraph("one\rtwo\r");
  EXPECT_EQ(DumpLayout(*breaks, 200),
            "line 0 [0,4) y=11.2 h=13.8 x=0.0 w=17.3 \"one\\n\"\n"
            "line 1 [4,8) y=25.0 h=13.8 x=0.0 w=18.0 \"two\\n\"\n"
            "line 2 [8,8) y=38.8 h=13.8 x=0.0 w=0.0 \"\"\n");
  auto empty = MakeParagraph("");
  EXPECT_EQ(DumpLayout(*empty, 200), "line 0 [0,0) y=11.2 h=13.8 x=0.0 w=0.0 \"\"\n");
}

TEST(ParagraphLayoutBreaking, SoftHyphensShowOnlyWhereALineBreaks) {
  auto paragraph = MakeParagraph("hyphen\u00ADation is fun");
  EXPECT_EQ(DumpLayout(*paragraph, 40),
            "line 0 [0,7) y=11.2 h=13.8 x=0.0 w=39.3 \"hyphen-\"\n"
            "line 1 [7,16) y=25.0 h=13.8 x=0.0 w=35.0 \"ation is \"\n"
            "line 2 [16,19) y=38.8 h=13.8 x=0.0 w=16.0 \"fun\"\n");
  // Wide enough: the soft hyphen takes no room.
  auto wide = MakeParagraph("hyphen\u00ADation");
  auto plain = MakeParagraph("hyphenation");
  EXPECT_EQ(DumpLayout(*wide, 300), "line 0 [0,12) y=11.2 h=13.8 x=0.0 w=59.3 \"hyphenation\"\n");
  EXPECT_EQ(DumpLayout(*plain, 300), "line 0 [0,11) y=11.2 h=13.8 x=0.0 w=59.3 \"hyphenation\"\n");
}

TEST(ParagraphLayoutPlacing, AlignmentAndJustification) {
  const char* text = "The quick brown fox jumps over the lazy dog.";
  auto at = [&](sLONG align) {
    auto paragraph = MakeParagraph(text);
    paragraph->SetTextAlign(align);
    return DumpLayout(*paragraph, 120);
  };
  EXPECT_EQ(at(kStyleJustLeft),
            "line 0 [0,20) y=11.2 h=13.8 x=0.0 w=101.0 \"The quick brown fox \"\n"
            "line 1 [20,44) y=25.0 h=13.8 x=0.0 w=118.3 \"jumps over the lazy dog.\"\n");
  EXPECT_EQ(at(kStyleJustRight),
            "line 0 [0,20) y=11.2 h=13.8 x=19.0 w=101.0 \"The quick brown fox \"\n"
            "line 1 [20,44) y=25.0 h=13.8 x=1.7 w=118.3 \"jumps over the lazy dog.\"\n");
  EXPECT_EQ(at(kStyleJustCenter),
            "line 0 [0,20) y=11.2 h=13.8 x=9.5 w=101.0 \"The quick brown fox \"\n"
            "line 1 [20,44) y=25.0 h=13.8 x=0.8 w=118.3 \"jumps over the lazy dog.\"\n");
  // Justified: all lines but the last fill the width, the extra going to the spaces.
  EXPECT_EQ(at(kStyleJustJustify),
            "line 0 [0,20) y=11.2 h=13.8 x=0.0 w=120.0 \"The quick brown fox \"\n"
            "line 1 [20,44) y=25.0 h=13.8 x=0.0 w=118.3 \"jumps over the lazy dog.\"\n");
}

TEST(ParagraphLayoutPlacing, TextIndentMovesTheFirstLineOrTheOthers) {
  auto paragraph = MakeParagraph("The quick brown fox jumps over the lazy dog.");
  paragraph->SetTextIndent(VDimensionCSS(20, kCSSUnitPoint));
  EXPECT_EQ(DumpLayout(*paragraph, 120),
            "line 0 [0,16) y=11.2 h=13.8 x=20.0 w=82.0 \"The quick brown \"\n"
            "line 1 [16,40) y=25.0 h=13.8 x=0.0 w=113.3 \"fox jumps over the lazy \"\n"
            "line 2 [40,44) y=38.8 h=13.8 x=0.0 w=21.0 \"dog.\"\n");
  paragraph->SetTextIndent(VDimensionCSS(-20, kCSSUnitPoint));
  EXPECT_EQ(DumpLayout(*paragraph, 120),
            "line 0 [0,20) y=11.2 h=13.8 x=0.0 w=101.0 \"The quick brown fox \"\n"
            "line 1 [20,40) y=25.0 h=13.8 x=20.0 w=94.3 \"jumps over the lazy \"\n"
            "line 2 [40,44) y=38.8 h=13.8 x=20.0 w=21.0 \"dog.\"\n");
}

// Tab stops at 72 pt of each type with a leader, and the default interval after them.
TEST(ParagraphLayoutPlacing, TabsOfEachTypeWithLeaders) {
  struct Case {
    sLONG type;
    const char* runs;  // runs of the line, as the dump writes them
  };
  const Case cases[] = {
      {0,
       "  run [0,1) x=0.0 w=6.0 \"Liberation Serif\" 12.0 glyphs=1\n"
       "  deco x=0.0 w=72.0 \"Liberation Serif\" 12.0 glyphs=22\n"
       "  run [2,7) x=72.0 w=27.0 \"Liberation Serif\" 12.0 glyphs=5\n"},
      {1,
       "  run [0,1) x=0.0 w=6.0 \"Liberation Serif\" 12.0 glyphs=1\n"
       "  deco x=0.0 w=45.0 \"Liberation Serif\" 12.0 glyphs=13\n"
       "  run [2,7) x=45.0 w=27.0 \"Liberation Serif\" 12.0 glyphs=5\n"},
      {2,
       "  run [0,1) x=0.0 w=6.0 \"Liberation Serif\" 12.0 glyphs=1\n"
       "  deco x=0.0 w=58.5 \"Liberation Serif\" 12.0 glyphs=17\n"
       "  run [2,7) x=58.5 w=27.0 \"Liberation Serif\" 12.0 glyphs=5\n"},
      {3,
       "  run [0,1) x=0.0 w=6.0 \"Liberation Serif\" 12.0 glyphs=1\n"
       "  deco x=0.0 w=60.0 \"Liberation Serif\" 12.0 glyphs=18\n"
       "  run [2,7) x=60.0 w=27.0 \"Liberation Serif\" 12.0 glyphs=5\n"},
  };
  for (const Case& c : cases) {
    auto paragraph = MakeParagraph("1\t12.50");
    paragraph->SetTabStopOffsets({VDimensionCSS(72, kCSSUnitPoint), VDimensionCSS(36, kCSSUnitPoint)});
    paragraph->SetTabStopTypes({c.type, 0});
    paragraph->SetTabStopLeadings({'.', 0});
    std::string dump = DumpLayout(*paragraph, 300, true);
    EXPECT_EQ(dump.substr(dump.find('\n') + 1), c.runs) << "tab type " << c.type;
  }
  // A bar stop draws a line, and the text after it starts 2 pt past it (the .docx export writes
  // a left stop there); past the last stop, default stops every 36 pt.
  auto paragraph = MakeParagraph("a\tb\tc");
  paragraph->SetTabStopOffsets(
      {VDimensionCSS(20, kCSSUnitPoint), VDimensionCSS(50, kCSSUnitPoint), VDimensionCSS(36, kCSSUnitPoint)});
  paragraph->SetTabStopTypes({kStyleJustNone /* left */, 4, 0});
  paragraph->SetTabStopLeadings({0, 0, 0});
  EXPECT_EQ(DumpLayout(*paragraph, 300, true),
            "line 0 [0,5) y=11.2 h=13.8 x=0.0 w=57.3 \"a\\tb\\tc\"\n"
            "  run [0,1) x=0.0 w=5.3 \"Liberation Serif\" 12.0 glyphs=1\n"
            "  run [2,3) x=20.0 w=6.0 \"Liberation Serif\" 12.0 glyphs=1\n"
            "  run [4,5) x=52.0 w=5.3 \"Liberation Serif\" 12.0 glyphs=1\n"
            "  bar x=50.0\n");
}

TEST(ParagraphLayoutPlacing, AnIntervalOfNothingFallsBackToTheDocumentDefault) {
  auto paragraph = MakeParagraph("a\tb");
  paragraph->SetTabStopOffsets({VDimensionCSS(0, kCSSUnitPoint)});
  std::string dump = DumpLayout(*paragraph, 300, true);
  EXPECT_NE(dump.find("run [2,3) x=35.5"), std::string::npos) << dump;  // 1.25 cm
}

TEST(ParagraphLayoutPlacing, SuperscriptSubscriptAndLineHeights) {
  auto paragraph = MakeParagraph("E=mc2 H2O");
  VTextStyle super = StyleOver(4, 5);
  super.GetStylesExtAndCreate()->SetVerticalAlign(kCharVerticalAlignSuperscript);
  VTextStyle sub = StyleOver(7, 8);
  sub.GetStylesExtAndCreate()->SetVerticalAlign(kCharVerticalAlignSubscript);
  paragraph->ApplyStyle(super);
  paragraph->ApplyStyle(sub);
  EXPECT_EQ(DumpLayout(*paragraph, 300, true),
            "line 0 [0,9) y=11.2 h=13.8 x=0.0 w=57.1 \"E=mc2 H2O\"\n"
            "  run [0,4) x=0.0 w=28.8 \"Liberation Serif\" 12.0 glyphs=4\n"
            "  run [4,5) x=28.8 w=4.0 \"Liberation Serif\" 8.0 shift=-4.0 glyphs=1\n"
            "  run [5,7) x=32.8 w=11.7 \"Liberation Serif\" 12.0 glyphs=2\n"
            "  run [7,8) x=44.4 w=4.0 \"Liberation Serif\" 8.0 shift=2.0 glyphs=1\n"
            "  run [8,9) x=48.4 w=8.7 \"Liberation Serif\" 12.0 glyphs=1\n");

  auto lines = MakeParagraph("one two three", "Liberation Serif", 12);
  lines->SetLineHeight(VDimensionCSS(200, kCSSUnitPercent));
  EXPECT_EQ(DumpLayout(*lines, 40),
            "line 0 [0,8) y=25.0 h=27.6 x=0.0 w=38.3 \"one two \"\n"
            "line 1 [8,13) y=52.6 h=27.6 x=0.0 w=24.0 \"three\"\n");
  lines->SetLineHeight(VDimensionCSS(20, kCSSUnitPoint));
  EXPECT_EQ(DumpLayout(*lines, 40),
            "line 0 [0,8) y=17.4 h=20.0 x=0.0 w=38.3 \"one two \"\n"
            "line 1 [8,13) y=37.4 h=20.0 x=0.0 w=24.0 \"three\"\n");
}

// A list marker takes the font of the paragraph's end mark, the paragraph's own, whatever
// face the text shows in; the first line is as tall as both need.
TEST(ParagraphLayoutPlacing, AListMarkerLendsTheParagraphsFontToTheFirstLine) {
  auto paragraph = MakeParagraph("mono words that wrap");
  VTextStyle mono = StyleOver(0, paragraph->GetText().GetLength());
  mono.SetFontName(VString("Liberation Mono"));
  paragraph->ApplyStyle(mono);
  // Liberation Mono alone gives 13.6 pt; the serif's ascent and line gap over the mono's
  // descent give 14.8.
  EXPECT_EQ(DumpLayout(*paragraph, 80),
            "line 0 [0,11) y=10.0 h=13.6 x=0.0 w=72.0 \"mono words \"\n"
            "line 1 [11,20) y=23.6 h=13.6 x=0.0 w=64.8 \"that wrap\"\n");
  paragraph->SetListStyleType(kListStyleDisc);
  const std::string listed = DumpLayout(*paragraph, 80);
  EXPECT_NE(listed.find("\nline 0 [0,11) y=11.2 h=14.8 x=0.0 w=72.0 \"mono words \"\n"
                        "line 1 [11,20) y=24.8 h=13.6 x=0.0 w=64.8 \"that wrap\"\n"),
            std::string::npos)
      << listed;
}

// The empty line after a paragraph's last line break holds only the paragraph's end mark:
// it is as tall as the mark's font, not as the code before it.
TEST(ParagraphLayoutPlacing, TheEmptyLineAfterALastBreakTakesTheMarksFont) {
  auto paragraph = MakeParagraph("mono\n");
  VTextStyle mono = StyleOver(0, paragraph->GetText().GetLength());
  mono.SetFontName(VString("Liberation Mono"));
  paragraph->ApplyStyle(mono);
  const std::string dump = DumpLayout(*paragraph, 80);
  EXPECT_NE(dump.find("line 0 [0,5) y=10.0 h=13.6"), std::string::npos) << dump;
  EXPECT_NE(dump.find("line 1 [5,5) y="), std::string::npos) << dump;
  EXPECT_NE(dump.find("h=13.8 x=0.0 w=0.0"), std::string::npos) << dump;  // the serif's line
}

// Sizes show in whole half points, rounded half up, as an exported document gives them.
TEST(ParagraphLayoutPlacing, FontSizesShowInHalfPoints) {
  auto paragraph = MakeParagraph("ab", "Liberation Serif", 9.96);
  VTextStyle larger = StyleOver(1, 2);
  larger.SetFontSize(14.4);
  paragraph->ApplyStyle(larger);
  const std::string dump = DumpLayout(*paragraph, 100, true);
  EXPECT_NE(dump.find("run [0,1) x=0.0 w=4.4 \"Liberation Serif\" 10.0"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"Liberation Serif\" 14.5"), std::string::npos) << dump;
}

TEST(ParagraphLayoutPlacing, RightToLeftAndMixedText) {
  // Hebrew inside English: the Hebrew word runs right to left inside the left-to-right line.
  auto mixed = MakeParagraph("abc \u05E9\u05DC\u05D5\u05DD def", "DejaVu Sans");
  EXPECT_EQ(DumpLayout(*mixed, 300, true),
            "line 0 [0,12) y=11.1 h=14.0 x=0.0 w=75.0 \"abc \u05E9\u05DC\u05D5\u05DD def\"\n"
            "  run [0,4) x=0.0 w=25.4 \"DejaVu Sans\" 12.0 glyphs=4\n"
            "  run [4,8) x=25.4 w=26.6 \"DejaVu Sans\" 12.0 rtl glyphs=4\n"
            "  run [8,12) x=51.9 w=23.0 \"DejaVu Sans\" 12.0 glyphs=4\n");
  // A right-to-left paragraph: natural alignment is right, words go from right to left.
  auto rtl = MakeParagraph("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", "DejaVu Sans");
  rtl->SetDirection(1);
  EXPECT_EQ(DumpLayout(*rtl, 100, true),
            "line 0 [0,9) y=11.1 h=14.0 x=44.1 w=55.9 \"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\"\n"
            "  run [5,9) x=44.1 w=25.6 \"DejaVu Sans\" 12.0 rtl glyphs=4\n"
            "  run [0,5) x=69.6 w=30.4 \"DejaVu Sans\" 12.0 rtl glyphs=5\n");
  // Latin letters of a left-to-right paragraph run right to left under an override.
  auto overridden = MakeParagraph("ab \u202Ecd\u202C", "DejaVu Sans");
  EXPECT_NE(DumpLayout(*overridden, 300, true).find(" rtl "), std::string::npos);
}

TEST(ParagraphLayoutPlacing, TextTransformsMapBackToTheText) {
  auto paragraph = MakeParagraph("stra\u00DFe");
  VTextStyle upper = StyleOver(0, 6);
  upper.GetStylesExtAndCreate()->SetTextTransform(kTextTransformUppercase);
  paragraph->ApplyStyle(upper);
  // Six characters show as seven: the sharp s as SS, both of them position 4.
  EXPECT_EQ(DumpLayout(*paragraph, 300), "line 0 [0,6) y=11.2 h=13.8 x=0.0 w=51.4 \"STRASSE\"\n");
  VDocParagraphLayout layout(paragraph.Get());
  VParagraphLayoutOptions options;
  options.width = 300;
  layout.Layout(options);
  GReal sharpS = layout.GetCaretMetricsFromCharIndex(4).x, e = layout.GetCaretMetricsFromCharIndex(5).x;
  EXPECT_GT(e - sharpS, 10);  // two capitals
  EXPECT_EQ(layout.GetCharIndexFromPos(VPoint(sharpS + 1, 5)), 4);
  EXPECT_EQ(layout.GetCharIndexFromPos(VPoint(e - 1, 5)), 5);
}

// Each thread remembers which font covers a code point the paragraph's font lacks. A later
// paragraph whose next code point takes over that memo entry must not drop the last hold on a
// fallback font that its earlier characters are already set in.
TEST(ParagraphLayoutFonts, AFallbackFontOutlivesTheMemoEntryThatHeldIt) {
  // U+4E00 and U+4F00 lack glyphs in Liberation Serif and share a memo entry.
  const std::string before = DumpLayout(*MakeParagraph("\xE4\xB8\x80\xE4\xBC\x80"), 200, true);
  DumpLayout(*MakeParagraph("\xE4\xB8\x80"), 200, true);  // the entry now holds U+4E00's font
  EXPECT_EQ(DumpLayout(*MakeParagraph("\xE4\xB8\x80\xE4\xBC\x80"), 200, true), before);
}

}  // namespace
}  // namespace nubo
