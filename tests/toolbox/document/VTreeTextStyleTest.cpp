/*
 * Checks the runs of formatting that accompany a text: range queries, edits, splitting and
 * joining, and conversion to and from flat lists of runs. The run tree holds a length and a root
 * style with child runs, while the characters live in a separate string, so an edit has to change
 * both by the same amount. Many tests parse a compact notation, edit, and compare the dumped
 * result, which also shows whether equal neighbours were merged. The last test replays seeded
 * random edits against one style per character.
 */
#include "toolbox/document/VTreeTextStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "RunNotation.h"

namespace nubo {
namespace {

using testing::Dump;
using testing::Parse;
using testing::StyleOf;

// Runs one edit, which changes the text and its runs together, on parsed text and compares the
// outcome with the expected notation.
void CheckEdit(const std::string& before, const std::function<void(VString&, VTreeTextStyle&)>& edit,
               const std::string& expected) {
  // The edit receives text and runs separately, so the length check comes first: a run tree that
  // missed an insertion would otherwise be dumped against the wrong characters.
  auto styled = Parse(before);
  edit(styled.text, *styled.runs);
  EXPECT_EQ(styled.runs->GetLength(), styled.text.GetLength());
  EXPECT_EQ(Dump(styled.text, *styled.runs), expected) << "from " << before;
}

// Builds a style from notation flags over the half-open range from start to end. Empty flags give
// a style that sets nothing, to which a test adds the fields it needs.
VTextStyle Over(const std::string& flags, sLONG start, sLONG end) {
  VTextStyle style = StyleOf(flags);
  style.SetRange(start, end);
  return style;
}

TEST(VTreeTextStyle, NotationBuildsNormalizedRuns) {
  // Touching runs of one formatting become one; runs that set nothing disappear.
  auto styled = Parse("a[b:b][b:c][:d][i:e]f");
  EXPECT_EQ(Dump(styled.text, *styled.runs), "a[b:bc]d[i:e]f");
  // A reference stays on its one character; the rest of a longer run keeps the formatting.
  auto wide = Parse("a[b*:xy]c");
  EXPECT_EQ(Dump(wide.text, *wide.runs), "a[b*:x][b:y]c");
}

TEST(VTreeTextStyle, RangeQueriesAnswerOneValueOrTheMixedMarker) {
  auto styled = Parse("ab[b:cd][br:ef]gh");
  const VTreeTextStyle& runs = *styled.runs;
  // Offsets in "abcdefgh": cd is 2 to 4, bold; ef is 4 to 6, bold and red. For 1 to 3, b is plain
  // and c bold, so bold is mixed, yet both lack a colour and the default black is uniform. An end
  // of -1 means the end of the text.
  struct Case {
    sLONG start, end;
    sLONG bold;
    bool boldUniform;
    uLONG color;
  } cases[] = {
      {0, 2, 0, true, 0xFF000000},   // plain: the defaults passed in
      {2, 6, 1, true, kMixedColor},  // all bold, black then red
      {4, 6, 1, true, testing::kRed},
      {1, 3, kMixedInteger, false, 0xFF000000},
      {0, -1, kMixedInteger, false, kMixedColor},
      {3, 3, 1, true, 0xFF000000},   // empty: the character before
      {0, 0, 0, true, 0xFF000000},   // empty at the start: the first character
      {6, 99, 0, true, 0xFF000000},  // clamped to the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "[" << c.start << ", " << c.end << ")");
    // The variable is both input and output: it carries the default used for characters that set
    // nothing, then receives the answer. It must therefore be set afresh for each query, or the
    // previous answer would act as the default.
    sLONG bold = 0;
    EXPECT_EQ(runs.GetBold(c.start, c.end, bold), c.boldUniform);
    EXPECT_EQ(bold, c.bold);
    uLONG color = 0xFF000000;
    // The return value and the marker must agree: false exactly when the colour came back as
    // mixed.
    EXPECT_EQ(runs.GetTextForeColor(c.start, c.end, color), c.color != kMixedColor);
    EXPECT_EQ(color, c.color);
  }
}

TEST(VTreeTextStyle, QueriesFallBackToTheRootThenTheValuePassedIn) {
  VTextStyle root;
  root.SetFontName(VString("Arial"));
  root.SetFontSize(10);
  root.SetRange(0, 4);
  VTreeTextStyle runs(root);
  VTextStyle big = Over("", 2, 4);
  big.SetFontSize(14);
  runs.ApplyStyle(big, VString("abcd"));

  VString name("Times New Roman");
  EXPECT_TRUE(runs.GetFontName(0, -1, name));
  EXPECT_EQ(name, VString("Arial"));
  double size = 12;
  // Characters 0 to 2 take 10 from the root and 2 to 4 have 14 of their own, so the sizes differ.
  // The 12 passed in plays no part because the root sets a size.
  EXPECT_FALSE(runs.GetFontSize(0, 4, size));
  EXPECT_EQ(size, kFontSizeMixed);
  // The failed query left the mixed marker in the variable, which must not go into the next query
  // as a default.
  size = 12;
  EXPECT_TRUE(runs.GetFontSize(2, 4, size));
  EXPECT_EQ(size, 14);
  uLONG back = 0;
  // Neither the root nor the run sets a background, so the 0 passed in stands and counts as
  // uniform.
  EXPECT_TRUE(runs.GetTextBackColor(0, -1, back));
  EXPECT_EQ(back, 0u);
  // A resolver turns the name into what the caller asks for.
  EXPECT_TRUE(runs.GetFontName(0, -1, name, [](const VString& full) { return full + VString(" family"); }));
  EXPECT_EQ(name, VString("Arial family"));
}

TEST(VTreeTextStyle, FaceQueriesAskTheFontNameWhereTheRunSaysNothing) {
  auto styled = Parse("ab[i:cd]");
  VTextStyle named = Over("", 0, 2);
  named.SetFontName(VString("Serif Italic"));
  styled.runs->ApplyStyle(named, styled.text);
  // Stands in for a font lookup: it derives the italic flag from the end of the font's name and
  // reports that it could answer.
  FontFaceResolver faceOfName = [](const VString& name, VTextStyle& face) {
    face.SetItalic(name.EndsWith(VString(" Italic")) ? 1 : 0);
    return true;
  };
  sLONG italic = 0;
  // Without the resolver, ab falls back to the 0 passed in while cd is italic, so the range is
  // mixed. With it, the name "Serif Italic" gives 1 for ab, which matches cd.
  EXPECT_FALSE(styled.runs->GetItalic(0, 4, italic));
  italic = 0;
  EXPECT_TRUE(styled.runs->GetItalic(0, 4, italic, faceOfName));
  EXPECT_EQ(italic, 1);
}

TEST(VTreeTextStyle, ExtendedQueriesOverRuns) {
  auto styled = Parse("abcdef");
  VTextStyle lines = Over("u", 0, 4);
  lines.GetStylesExtAndCreate()->SetUnderlineStyle(kLineStyleDotted);
  lines.GetStylesExtAndCreate()->SetShadow(0xFF00FF00, 1.5, 1.5);
  styled.runs->ApplyStyle(lines, styled.text);
  // Sets only an underline style and an alignment, so characters 2 to 4 keep the shadow applied
  // before. That is why the shadow is uniform over 0 to 4 while the underline style is not.
  VTextStyle dashed = Over("", 2, 4);
  dashed.GetStylesExtAndCreate()->SetUnderlineStyle(kLineStyleDashed);
  dashed.GetStylesExtAndCreate()->SetVerticalAlign(kCharVerticalAlignSuperscript);
  styled.runs->ApplyStyle(dashed, styled.text);
  const VTreeTextStyle* runs = styled.runs.Get();

  sLONG style = kLineStyleSolid;
  EXPECT_TRUE(VTextStyleExt::GetUnderlineStyle(runs, style, 0, 2));
  EXPECT_EQ(style, kLineStyleDotted);
  // The variable still holds the dotted value from the query before; this does no harm because
  // each run in 0 to 4 sets its own underline style.
  EXPECT_FALSE(VTextStyleExt::GetUnderlineStyle(runs, style, 0, 4));
  EXPECT_EQ(style, kMixedInteger);
  uLONG shadow = 0;
  EXPECT_TRUE(VTextStyleExt::GetShadowColor(runs, shadow, 0, 4));
  EXPECT_EQ(shadow, 0xFF00FF00);
  shadow = 0;
  // Characters 4 to 6 have no shadow and answer with the 0 passed in, which differs from the green
  // of the first four.
  EXPECT_FALSE(VTextStyleExt::GetShadowColor(runs, shadow, 0, -1));
  EXPECT_EQ(shadow, kMixedColor);
  double offset = 1;
  EXPECT_TRUE(VTextStyleExt::GetShadowDecalH(runs, offset, 0, 4));
  EXPECT_EQ(offset, 1.5);
  sLONG align = kCharVerticalAlignBaseline;
  EXPECT_FALSE(VTextStyleExt::GetVerticalAlign(runs, align, 0, -1));
  align = kCharVerticalAlignBaseline;
  EXPECT_TRUE(VTextStyleExt::GetVerticalAlign(runs, align, 2, 4));
  EXPECT_EQ(align, kCharVerticalAlignSuperscript);
  VString sheet;
  EXPECT_TRUE(VTextStyleExt::GetStyleSheet(runs, sheet, 0, -1));
  EXPECT_TRUE(sheet.IsEmpty());
  // Without runs, the default stands.
  sLONG transform = kTextTransformNone;
  EXPECT_TRUE(VTextStyleExt::GetTextTransform(nullptr, transform, 0, -1));
  EXPECT_EQ(transform, kTextTransformNone);
}

TEST(VTreeTextStyle, EditsKeepRunsNormalized) {
  auto apply = [](const std::string& flags, sLONG start, sLONG end) {
    return [=](VString& text, VTreeTextStyle& runs) { runs.ApplyStyle(Over(flags, start, end), text); };
  };
  auto replace = [](sLONG start, sLONG end, const char* inserted) {
    return [=](VString& text, VTreeTextStyle& runs) {
      VString added(inserted);
      // The string needs valid bounds and a count, so they are clamped here, while the runs get
      // the raw bounds and must clamp them alike. For -5 and 99 on "ab" the string replaces 0 to
      // 2, and the runs have to end up with the same length.
      sLONG s = std::clamp<sLONG>(start, 0, text.GetLength());
      sLONG e = std::clamp<sLONG>(end, s, text.GetLength());
      text.Replace(added, s, e - s);
      runs.Replace(start, end, added, nullptr);
    };
  };
  // Inserted text without runs takes the formatting of the character before the range, not of what
  // it replaces: with 2 to 4 of "ab[b:cd]ef" replaced, X follows the plain b and comes out plain.
  struct Case {
    const char* before;
    std::function<void(VString&, VTreeTextStyle&)> edit;
    const char* after;
  } cases[] = {
      {"abcdef", apply("b", 1, 3), "a[b:bc]def"},
      {"a[b:bc]def", apply("b", 3, 5), "a[b:bcde]f"},           // joins the run it touches
      {"a[b:bcde]f", apply("B", 2, 4), "a[b:b][B:cd][b:e]f"},   // splits it
      {"a[b:bcde]f", apply("i", 0, 3), "[i:a][bi:bc][b:de]f"},  // unset fields leave runs alone
      {"abc", apply("", 0, 3), "abc"},
      {"ab[b:cd]ef", replace(3, 3, "XY"), "ab[b:cXYd]ef"},  // typing inside a run
      {"ab[b:cd]ef", replace(4, 4, "XY"), "ab[b:cdXY]ef"},  // after it: the character before
      {"[b:ab]cd", replace(0, 0, "X"), "[b:Xab]cd"},        // at the start: the first character
      {"ab[b:cd]ef", replace(2, 4, "X"), "abXef"},          // a replaced run goes
      {"ab[b:cd]ef", replace(3, 5, ""), "ab[b:c]f"},
      {"a[b:b]c[b:d]e", replace(2, 3, ""), "a[b:bd]e"},  // removal joins equal runs
      {"a[*:x]b", replace(2, 2, "YZ"), "a[*:x]YZb"},     // a reference does not spread
      {"ab", replace(-5, 99, "xyz"), "xyz"},             // bounds are clamped
  };
  for (const Case& c : cases) CheckEdit(c.before, c.edit, c.after);
}

TEST(VTreeTextStyle, InsertedTextBringsItsOwnRuns) {
  auto target = Parse("ab[i:cd]ef");
  auto piece = Parse("X[b:Y]Z");
  piece.runs->GetData()->SetUnderline(1);  // the piece's root counts as its own formatting
  // The string takes a start and a count (3, 2), the runs a start and an end (3, 5); both replace
  // "de".
  target.text.Replace(piece.text, 3, 2);
  target.runs->Replace(3, 5, piece.text, piece.runs.Get());
  // X does not become italic like the c before it, because a piece that brings runs keeps its own
  // formatting. Its root underline is spread over X, Y and Z.
  EXPECT_EQ(Dump(target.text, *target.runs), "ab[i:c][u:X][bu:Y][u:Z]f");
}

TEST(VTreeTextStyle, SplitExtractAndJoin) {
  auto styled = Parse("a[b:bcd]e[i:f]");
  // Taken before the split, which shortens the tree in place, so that the joined result can be
  // compared with the starting state.
  VTreeTextStyle original(*styled.runs);
  // The bold run 1 to 4 is cut at 2: the head keeps 1 to 2, and the returned tail counts from its
  // own start, giving bold 0 to 2 and italic 3 to 4. Joining must merge the two bold halves again.
  VRefPtr<VTreeTextStyle> tail = styled.runs->Split(2);
  EXPECT_EQ(Dump(VString("ab"), *styled.runs), "a[b:b]");
  EXPECT_EQ(Dump(VString("cdef"), *tail), "[b:cd]e[i:f]");
  styled.runs->Join(*tail);
  EXPECT_TRUE(styled.runs->IsSameAs(original));
  EXPECT_EQ(Dump(styled.text, *styled.runs), "a[b:bcd]e[i:f]");
  VRefPtr<VTreeTextStyle> middle = original.Extract(3, 6);
  EXPECT_EQ(Dump(VString("def"), *middle), "[b:d]e[i:f]");
}

TEST(VTreeTextStyle, JoinedTextKeepsTheFormattingOfItsRoot) {
  auto first = Parse("ab");
  auto second = Parse("c[i:d]");
  second.runs->GetData()->SetBold(1);
  // The root of the second tree applies to its own text only, so its bold moves into the runs for
  // c and d, and a and b stay plain.
  first.runs->Join(*second.runs);
  EXPECT_EQ(Dump(VString("abcd"), *first.runs), "ab[b:c][bi:d]");
}

TEST(VTreeTextStyle, SequentialAndCascadingFormsRoundTrip) {
  auto styled = Parse("a[b:bc]d[ir:e]f");
  styled.runs->GetData()->SetFontName(VString("Arial"));
  std::vector<VTextStyle> sequential;
  // The flags used here include the unformatted gaps and the root's fields. The pieces are a, bc,
  // d, e and f, hence five runs covering 0 to 6 without holes.
  styled.runs->BuildSequentialStylesFromCascadingStyles(sequential, nullptr, false, false, true);
  // The whole text, each run with the root's fields.
  ASSERT_EQ(sequential.size(), 5u);
  EXPECT_EQ(sequential.front().GetStart(), 0);
  EXPECT_EQ(sequential.back().GetEnd(), 6);
  for (const VTextStyle& run : sequential) EXPECT_EQ(run.GetFontName(), VString("Arial"));

  VTreeTextStyle rebuilt(styled.runs->GetLength());
  // Passing true lets the call consume the list, which is empty afterwards; passing false, as in
  // the overlap test, leaves it intact. The result compares the same although the font name came
  // in on every run instead of on the root.
  rebuilt.BuildCascadingStylesFromSequentialStyles(sequential, true);
  EXPECT_TRUE(sequential.empty());
  EXPECT_TRUE(rebuilt.IsSameAs(*styled.runs));

  // Without the gaps and the root, only the runs as they are.
  std::vector<VTextStyle> own;
  styled.runs->BuildSequentialStylesFromCascadingStyles(own, nullptr, {false, true, false});
  ASSERT_EQ(own.size(), 2u);
  EXPECT_FALSE(own[0].HasFontName());
}

TEST(VTreeTextStyle, OverlappingSequentialRunsLetTheLaterWin) {
  std::vector<VTextStyle> runs;
  runs.push_back(Over("b", 0, 4));
  runs.push_back(Over("i", 2, 6));
  runs.push_back(Over("u", 8, 20));
  VTreeTextStyle tree(10);
  // Where runs overlap, the later one replaces the earlier instead of adding to it: 2 to 4 ends up
  // italic, not bold italic. The run from 8 to 20 is cut at the length of 10.
  tree.BuildCascadingStylesFromSequentialStyles(runs, false);
  EXPECT_EQ(runs.size(), 3u);
  EXPECT_EQ(Dump(VString("0123456789"), tree), "[b:01][i:2345]67[u:89]");
}

TEST(VTreeTextStyle, NoRunBoundSplitsASurrogatePair) {
  // "a😀b": the emoji is two units, 1 and 2.
  VString text(u"a\U0001F600b");
  VTreeTextStyle runs(text.GetLength());
  // Offset 2 lies between the two halves of the emoji, so the start moves back to 1.
  runs.ApplyStyle(Over("b", 2, 4), text);
  EXPECT_EQ(runs.GetNthChild(0).GetStart(), 1);
  // Here the end at 2 is inside the pair and moves forward to 3. The children become 0 to 1
  // italic, 1 to 3 bold and italic, and 3 to 4 bold.
  runs.ApplyStyle(Over("i", 0, 2), text);
  ASSERT_EQ(runs.GetChildCount(), 3);
  EXPECT_EQ(runs.GetNthChild(1).GetStart(), 1);  // the emoji, bold and italic
  EXPECT_EQ(runs.GetNthChild(1).GetEnd(), 3);
  // Inserted runs whose bound falls inside a pair of the inserted text move before the pair.
  VString inserted(u"\U0001F600x");
  VTreeTextStyle own(inserted.GetLength());
  std::vector<VTextStyle> halves{Over("u", 1, 3)};
  // This call gets no text, so it can't see the pair, and the run keeps its start at 1. The bound
  // is corrected only when Replace receives the characters too.
  own.BuildCascadingStylesFromSequentialStyles(halves, true);
  VTreeTextStyle target(0);
  target.Replace(0, 0, inserted, &own);
  ASSERT_EQ(target.GetChildCount(), 1);
  EXPECT_EQ(target.GetNthChild(0).GetStart(), 0);
}

TEST(VTreeTextStyle, CopiesShareRunsUntilOneSideWrites) {
  auto styled = Parse("a[b:bc]d");
  VTreeTextStyle copy(*styled.runs);
  // Equal addresses show that a plain copy shares its run objects. The write to the copy below
  // must detach it, or the original would turn italic as well; passing true to the copy
  // constructor gives separate runs at once.
  EXPECT_EQ(&copy.GetNthChild(0), &styled.runs->GetNthChild(0));
  copy.ApplyStyle(Over("i", 0, 1), styled.text);
  EXPECT_EQ(Dump(styled.text, *styled.runs), "a[b:bc]d");
  EXPECT_EQ(Dump(styled.text, copy), "[i:a][b:bc]d");
  VTreeTextStyle deep(*styled.runs, true);
  EXPECT_NE(&deep.GetNthChild(0), &styled.runs->GetNthChild(0));
}

TEST(VTreeTextStyle, LinksAreFoundWithTheirExtent) {
  auto styled = Parse("ab[l:cd][bl:e]f");
  VString url;
  sLONG start = -1, end = -1;
  // The link spans two runs that differ in bold, and the reported extent covers both: 2 to 5.
  EXPECT_TRUE(styled.runs->GetURLLink(url, 0, -1, false, &start, &end));
  EXPECT_EQ(url, VString(testing::kTestLink));
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
  // With true as fourth argument the whole range must carry the link; with the default, one linked
  // character is enough.
  EXPECT_FALSE(styled.runs->GetURLLink(url, 1, 4, true));  // the link does not cover 'b'
  EXPECT_TRUE(styled.runs->GetURLLink(url, 3, 3));         // an empty range: the character after
  EXPECT_FALSE(styled.runs->GetURLLink(url, 5, 6));
  EXPECT_TRUE(url.IsEmpty());
  // An explicit "no link" applied over a link removes it.
  VTextStyle unlink = Over("", 2, 4);
  // Keeping the empty link makes it a set field. Without that, the style would set nothing and the
  // link would stay.
  unlink.GetStylesExtAndCreate()->SetURLLink(VString(), true);
  styled.runs->ApplyStyle(unlink, styled.text);
  EXPECT_EQ(Dump(styled.text, *styled.runs), "abcd[bl:e]f");
}

TEST(VTreeTextStyle, CharacterStyleSheetsBecomePlainStyles) {
  class Sheets : public ICharacterStyleSheets {
   public:
    bool GetCharacterStyleSheet(const VString& name, VTextStyle& out) const override {
      // An unknown name is reported by false. The run for "Missing" then has nothing left to set,
      // so a ends up plain.
      if (name != VString("Emphasis")) return false;
      out.SetItalic(1);
      out.SetBold(1);
      return true;
    }
  } sheets;
  auto styled = Parse("a[B:bc]d[:e]");
  VTextStyle named = Over("", 1, 5);
  named.GetStylesExtAndCreate()->SetStyleSheet(VString("Emphasis"));
  styled.runs->ApplyStyle(named, styled.text);
  VTextStyle unknown = Over("", 0, 1);
  unknown.GetStylesExtAndCreate()->SetStyleSheet(VString("Missing"));
  styled.runs->ApplyStyle(unknown, styled.text);
  VString sheet;
  // The names differ, "Missing" on a and "Emphasis" on 1 to 5, so the query reports no single
  // sheet.
  EXPECT_FALSE(VTextStyleExt::GetStyleSheet(styled.runs.Get(), sheet, 0, -1));
  styled.runs->ConvertCharacterStyleSheetsToPlainStyles(sheets);
  // The run's own fields win over its sheet's; the names are gone.
  EXPECT_EQ(Dump(styled.text, *styled.runs), "a[Bi:bc][bi:de]");
  sheet = VString();
  EXPECT_TRUE(VTextStyleExt::GetStyleSheet(styled.runs.Get(), sheet, 0, -1));
  EXPECT_TRUE(sheet.IsEmpty());
}

// Seeded random edits, checked against a plain model: the text and one formatting per character.
TEST(VTreeTextStyle, RandomEditsMatchAPerCharacterModel) {
  const char* flagSets[] = {"b", "i", "u", "B", "r", "bi", "s", "l", ""};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    // Uses the engine's output directly, since the standard fixes its sequence but not that of the
    // distributions; a failing seed thus repeats on other platforms. The argument must be above
    // zero.
    auto pick = [&random](sLONG below) { return static_cast<sLONG>(random() % static_cast<uint32_t>(below)); };
    VString text("0123456789");
    std::vector<VTextStyle> model(static_cast<size_t>(text.GetLength()));
    VTreeTextStyle runs(text.GetLength());
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " step " << step);
      sLONG length = text.GetLength();
      // Both bounds may equal the length, so empty ranges and appending at the end occur as well.
      // At start equal to length, the second pick gets 1 and yields 0.
      sLONG start = pick(length + 1), end = start + pick(length - start + 1);
      switch (pick(4)) {
        case 0: {
          VTextStyle style = Over(flagSets[pick(9)], start, end);
          runs.ApplyStyle(style, text);
          // The model overwrites just the fields the style sets, which is what ApplyStyle has to
          // do for each character in the range.
          for (sLONG i = start; i < end; ++i) model[static_cast<size_t>(i)].AppendStyle(style, false, false);
          break;
        }
        case 1: {
          VString added = VString::FromLong(pick(1000));
          // Read before the model is changed: the character before the range, or at the start the
          // first one after it. If the whole text is replaced, neither exists and the new text is
          // plain.
          VTextStyle inherited;
          if (start > 0)
            inherited = model[static_cast<size_t>(start - 1)];
          else if (end < length)
            inherited = model[static_cast<size_t>(end)];
          runs.Replace(start, end, added, nullptr);
          text.Replace(added, start, end - start);
          model.erase(model.begin() + start, model.begin() + end);
          model.insert(model.begin() + start, static_cast<size_t>(added.GetLength()), inherited);
          break;
        }
        case 2: {
          auto piece = Parse("x[b:y][u:z]");
          runs.Replace(start, end, piece.text, piece.runs.Get());
          text.Replace(piece.text, start, end - start);
          model.erase(model.begin() + start, model.begin() + end);
          model.insert(model.begin() + start, {StyleOf(""), StyleOf("b"), StyleOf("u")});
          break;
        }
        default: {
          // Splitting and rejoining at one offset must change nothing, so the model is left alone.
          // An offset of 0 or the full length gives an empty half.
          VRefPtr<VTreeTextStyle> tail = runs.Split(start);
          ASSERT_EQ(runs.GetLength() + tail->GetLength(), length);
          runs.Join(*tail);
          break;
        }
      }
      ASSERT_EQ(runs.GetLength(), text.GetLength());
      Dump(text, runs);  // checks the invariants
      // Compares each character's effective formatting, so a difference shows at the step that
      // caused it, not at the end of the sequence.
      for (sLONG i = 0; i < text.GetLength(); ++i)
        ASSERT_TRUE(runs.GetStyleAt(i).IsSameFormat(model[static_cast<size_t>(i)]))
            << "at " << i << ": " << Dump(text, runs);
    }
  }
}

}  // namespace
}  // namespace nubo
