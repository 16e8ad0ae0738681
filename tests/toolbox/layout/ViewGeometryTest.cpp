// What a view asks of the document layout: carets, moves, hit tests, rectangles, pages and
// their arrangement, idle work; and bad input that must still lay out with all text reachable.
#include <gtest/gtest.h>

#include <functional>

#include "LayoutTestSupport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/document/editing/VDocEditor.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

using testing::MakeExpressionParagraph;
using testing::MakeParagraph;

VDimensionCSS Pt(double value) { return VDimensionCSS(value, kCSSUnitPoint); }

struct Sample {
  const char* text;
  bool rightToLeft;
  size_t graphemes;
};

// Latin, Arabic, Hebrew, CJK and emoji (a skin tone and a family: one grapheme each).
constexpr Sample kSamples[] = {
    {"Hello wide world", false, 16},
    {"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", true, 13},
    {"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", true, 9},
    {"\u6F22\u5B57\u304B\u306A\u4EA4\u3058\u308A\u6587", false, 8},
    {"a\U0001F44D\U0001F3FDb\U0001F468\u200D\U0001F469\u200D\U0001F467c", false, 5},
};

// Each sample on a page of its own, the last in a table cell.
VRefPtr<VDocText> MakeScripts() {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  for (size_t i = 0; i < std::size(kSamples); ++i) {
    auto paragraph = MakeParagraph(kSamples[i].text, "DejaVu Sans");
    if (kSamples[i].rightToLeft) paragraph->SetDirection(1);
    paragraph->SetPageBreakAfter(1);
    if (i + 1 < std::size(kSamples)) {
      doc->AddChild(paragraph.Get());
      continue;
    }
    auto table = VRefPtr<VDocTable>::Adopt(new VDocTable());
    auto row = VRefPtr<VDocTableRow>::Adopt(new VDocTableRow());
    auto cell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
    cell->AddChild(paragraph.Get());
    row->AddChild(cell.Get());
    table->AddChild(row.Get());
    doc->AddChild(table.Get());
  }
  doc->AddChild(MakeParagraph("end").Get());
  return doc;
}

// The caret stops of the document in reading order: right through left-to-right paragraphs,
// left through right-to-left ones.
std::vector<sLONG> WalkStops(const VDocTextLayout& layout, const VDocText& doc) {
  std::vector<sLONG> stops{0};
  for (int guard = 0; guard < 1000; ++guard) {
    const sLONG at = stops.back();
    const VDocNode* node = doc.GetChild(doc.FindChildAt(at));
    while (node->GetType() != kDOC_NODE_TYPE_PARAGRAPH && node->GetChildCount() > 0)
      node = node->GetChild(std::max<sLONG>(0, node->FindChildAt(at - node->GetTextStart())));
    const sLONG next = node->GetDirection() == 1 ? layout.MoveCharIndexLeft(at) : layout.MoveCharIndexRight(at);
    if (next == at) break;
    stops.push_back(next);
  }
  return stops;
}

TEST(ViewGeometry, PositionToPointToPositionIsTheIdentityInEveryScriptAndZoom) {
  auto doc = MakeScripts();
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  ASSERT_EQ(layout.GetPageCount(), 5);  // a break inside a cell ends no page
  const std::vector<sLONG> stops = WalkStops(layout, *doc);
  size_t expected = 4;  // "end"
  for (const Sample& sample : kSamples) expected += sample.graphemes + 1;
  EXPECT_EQ(stops.size(), expected);
  EXPECT_EQ(stops.back(), doc->GetTextLength());

  for (GReal zoom : {0.5, 1.0, 2.37}) {
    VPageViewport viewport;
    viewport.origin = VPoint(15, -40);
    viewport.zoom = zoom;
    viewport.dpi = 96;
    for (sLONG position : stops) {
      const VPageCaret caret = layout.GetCaretMetricsFromCharIndex(position);
      ASSERT_GE(caret.page, 0) << position;
      VPoint inView, onPage;
      layout.PageToGCUserSpace(viewport, VPoint(caret.rect.GetLeft(), caret.rect.GetTop() + caret.rect.GetHeight() / 2),
                               inView, caret.page);
      sLONG page = -1;
      layout.GCToPageUserSpace(viewport, inView, onPage, page);
      EXPECT_EQ(page, caret.page) << position;
      EXPECT_EQ(layout.GetCharIndexFromPoint(page, onPage), position) << "zoom " << zoom;
      EXPECT_EQ(layout.GetCharIndexFromPos(viewport, inView), position) << "zoom " << zoom;
    }
  }
}

TEST(ViewGeometry, MovesGoByGraphemeVisuallyAndByLineAcrossPages) {
  auto doc = MakeScripts();
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  // In the Hebrew paragraph (it starts at 31) the first letter stands at the right: a move
  // right from its start leaves the paragraph backwards, a move left reads on.
  const sLONG hebrew = doc->GetChild(2)->GetTextStart();
  EXPECT_EQ(layout.MoveCharIndexLeft(hebrew), hebrew + 1);
  EXPECT_EQ(layout.MoveCharIndexRight(hebrew + 1), hebrew);
  EXPECT_EQ(layout.MoveCharIndexRight(hebrew), hebrew - 1);
  // The emoji of the cell are one stop each.
  const sLONG emoji = doc->GetChild(4)->GetTextStart() + 1;  // past "a", in the table
  EXPECT_EQ(layout.MoveCharIndexRight(emoji), emoji + 4);
  EXPECT_EQ(layout.MoveCharIndexLeft(emoji + 4), emoji);
  // Down from the first page's line goes to the next page; up comes back.
  const sLONG down = layout.MoveCharIndexDown(2);
  EXPECT_EQ(layout.GetCaret(down).page, 1);
  EXPECT_EQ(layout.GetCaret(layout.MoveCharIndexUp(down)).page, 0);
  // Nothing moves past the text's ends.
  EXPECT_EQ(layout.MoveCharIndexLeft(0), 0);
  EXPECT_EQ(layout.MoveCharIndexUp(0), 0);
  EXPECT_EQ(layout.MoveCharIndexRight(doc->GetTextLength()), doc->GetTextLength());
}

// In pages of two columns, down from a column's last line goes to the top of the next column,
// and from the last column to the next page's first; up retraces the way.
TEST(ViewGeometry, MovesDownAndUpGoThroughColumnsBeforePages) {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  for (int i = 0; i < 140; ++i) doc->AddChild(MakeParagraph("Words in a column").Get());
  doc->SetColumnCount(2);
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  ASSERT_GE(layout.GetPageCount(), 2);
  const VPageLayout& first = layout.GetPage(0);
  ASSERT_EQ(first.columns.size(), 2u);
  const auto columnOf = [&](const VPageCaret& caret) {
    return caret.rect.GetLeft() < layout.GetPage(caret.page).columns[1].GetLeft() ? 0 : 1;
  };
  // The last paragraph of the first column: the one before the first in the second.
  sLONG last = -1;
  for (sLONG i = 0; i < doc->GetChildCount() && last < 0; ++i)
    if (columnOf(layout.GetCaret(doc->GetChild(i)->GetTextStart())) == 1) last = i - 1;
  ASSERT_GT(last, 0);
  const sLONG bottom = doc->GetChild(last)->GetTextStart() + 2;
  const sLONG top = layout.MoveCharIndexDown(bottom);
  EXPECT_EQ(top, doc->GetChild(last + 1)->GetTextStart() + 2);
  EXPECT_EQ(layout.MoveCharIndexUp(top), bottom);

  sLONG onSecondPage = -1;
  for (sLONG i = last; i < doc->GetChildCount() && onSecondPage < 0; ++i)
    if (layout.GetCaret(doc->GetChild(i)->GetTextStart()).page == 1) onSecondPage = i;
  ASSERT_GT(onSecondPage, last);
  const sLONG end = doc->GetChild(onSecondPage - 1)->GetTextStart() + 2;
  const VPageCaret next = layout.GetCaret(layout.MoveCharIndexDown(end));
  EXPECT_EQ(next.page, 1);
  EXPECT_EQ(columnOf(next), 0);
  EXPECT_EQ(layout.MoveCharIndexUp(layout.MoveCharIndexDown(end)), end);
}

TEST(ViewGeometry, RunsNodesPagesAndSections) {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  for (int i = 0; i < 60; ++i) doc->AddChild(MakeParagraph("Some words that fill a line or two of text here").Get());
  doc->GetChild(29)->SetSectionBreakAfter(1);
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  const sLONG second = doc->GetChild(1)->GetTextStart();
  // "Some" of the second paragraph: one run on the first page, where its caret is.
  const auto runs = layout.GetRunBoundsFromRange(second, second + 4);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].page, 0);
  EXPECT_NEAR(runs[0].rect.GetLeft(), layout.GetCaret(second).rect.GetLeft(), 1e-3);
  EXPECT_NEAR(runs[0].rect.GetRight(), layout.GetCaret(second + 4).rect.GetLeft(), 1e-3);
  // The whole text: a box on every page.
  sLONG first = -1, last = -1;
  ASSERT_TRUE(layout.GetPageRangeFromCharRange(0, -1, first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, layout.GetPageCount() - 1);
  EXPECT_EQ(layout.GetLayoutBoundsFromRange(0, -1).size(), static_cast<size_t>(layout.GetPageCount()));
  // Sections and page kinds.
  const sLONG later = doc->GetChild(30)->GetTextStart();
  EXPECT_EQ(layout.GetSectionIndexFromCharPos(0), 1);
  EXPECT_EQ(layout.GetSectionIndexFromCharPos(later), 2);
  EXPECT_EQ(layout.GetSubSectionFromCharPos(later), kPAGE_SECTION_FIRST);
  ePageSection kind = kPAGE_SECTION_ALL;
  EXPECT_EQ(layout.GetSectionIndexFromPageIndex(layout.GetPageOfPosition(later), &kind), 2);
  EXPECT_EQ(kind, kPAGE_SECTION_FIRST);
  // A point in the top margin of the second page, in a view at 150 %.
  VPageViewport viewport;
  viewport.zoom = 1.5;
  // The view showing the first page whole shows the text from 0 to the end of that page.
  sLONG shownFirst = -1, shownLast = -1;
  const VRect paper = layout.GetPage(0).paper;
  layout.GetCharRangeFromRect(viewport, VRect(0, 0, paper.GetWidth() * 1.5, paper.GetHeight() * 1.5), shownFirst,
                              shownLast);
  EXPECT_EQ(shownFirst, 0);
  EXPECT_EQ(layout.GetPageOfPosition(shownLast), 0);
  EXPECT_EQ(layout.GetPageOfPosition(shownLast + 60), 1);
  VPoint inView;
  layout.PageToGCUserSpace(viewport, VPoint(200, 20), inView, 1);
  sLONG page = -1;
  EXPECT_EQ(layout.IsPointInPageMargin(viewport, inView, page), static_cast<uLONG>(kMarginTop));
  EXPECT_EQ(page, 1);
}

TEST(ViewGeometry, IdleWorkLaysOutWhatIsShownFirstAndTheRestInBudgetedSteps) {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  for (int i = 0; i < 600; ++i) doc->AddChild(MakeParagraph("Some words that fill a line or two of text here").Get());
  // The count shows once every page is made.
  auto footer = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  footer->AddChild(MakeExpressionParagraph("Pages:", "$qv_pageCount").Get());
  doc->SetHeaderFooter(eHeaderFooter::kFooter, 0, kPAGE_SECTION_ALL, footer.Get());
  VDocTextLayout layout(doc.Get());
  layout.LayoutUntilPage(0);
  EXPECT_TRUE(layout.HasPendingIdle());
  EXPECT_GE(layout.GetPageCount(), 2);
  EXPECT_LT(layout.GetPageCount(), 6);
  while (layout.HasPendingIdle()) layout.DoIdle(0);
  EXPECT_FALSE(layout.DoIdle(100));
  VDocTextLayout fresh(doc.Get());
  fresh.Layout();
  EXPECT_EQ(layout.Dump(), fresh.Dump());
}

// A key on a page already shown lays out its own block again, not the next step of idle work.
TEST(ViewGeometry, AnEditBeforeIdleWorkEndsLaysOutOnlyWhatItChanged) {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  for (int i = 0; i < 600; ++i) doc->AddChild(MakeParagraph("Some words that fill a line or two of text here").Get());
  VDocTextLayout layout(doc.Get());
  layout.LayoutUntilPage(0);
  const sLONG pages = layout.GetPageCount();
  ASSERT_GE(pages, 2);
  VDocEditor editor(doc.Get());
  sLONG start = 0, end = 0;
  editor.ReplaceText(start, end, VString("Typed "));
  layout.InvalidateRange(0, 6);
  layout.LayoutUntilPage(0);
  EXPECT_TRUE(layout.HasPendingIdle());
  EXPECT_EQ(layout.GetPageCount(), pages);
  while (layout.HasPendingIdle()) layout.DoIdle(0);
  VDocTextLayout fresh(doc.Get());
  fresh.Layout();
  EXPECT_EQ(layout.Dump(), fresh.Dump());
}

// Input no page can hold still lays out, in finite time, with every character reachable.
TEST(ViewGeometry, BadInputLaysOutWithAllTextReachable) {
  struct Case {
    const char* name;
    std::function<void(VDocText&)> make;
  };
  const Case cases[] = {
      {"page smaller than its margins",
       [](VDocText& doc) {
         doc.SetPageWidth(Pt(40));
         doc.SetPageHeight(Pt(30));
         doc.AddChild(MakeParagraph("Words on a page with no room").Get());
       }},
      {"zero tab interval",
       [](VDocText& doc) {
         auto paragraph = MakeParagraph("a\tb\tc\t\td");
         paragraph->SetTabStopOffsets({Pt(0)});
         doc.AddChild(paragraph.Get());
       }},
      {"word wider than the line",
       [](VDocText& doc) {
         auto paragraph = MakeParagraph("Anextraordinarilylongwordthatcannotfitintoanarrowcolumnanywhere end");
         paragraph->SetWidth(Pt(30));
         doc.AddChild(paragraph.Get());
       }},
      {"picture wider than the line",
       [](VDocText& doc) {
         auto image = VRefPtr<VDocImage>::Adopt(new VDocImage());
         image->SetWidth(Pt(2000));
         image->SetHeight(Pt(2000));
         VString text("a b\uFFFCc");
         VTreeTextStyle runs(text.GetLength());
         std::vector<VTextStyle> sequence(1);
         sequence[0].SetRange(3, 4);
         sequence[0].SetSpanRef(std::make_unique<VSpanTextRef>(VRefPtr<VDocNode>(image.Get()), VString("p.png")));
         runs.BuildCascadingStylesFromSequentialStyles(sequence, true);
         doc.AddChild(VRefPtr<VDocParagraph>::Adopt(new VDocParagraph(text, &runs)).Get());
       }},
      {"row taller than the page",
       [](VDocText& doc) {
         auto table = VRefPtr<VDocTable>::Adopt(new VDocTable());
         auto row = VRefPtr<VDocTableRow>::Adopt(new VDocTableRow());
         auto cell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
         for (int i = 0; i < 150; ++i) cell->AddChild(MakeParagraph("a line in a tall cell").Get());
         row->AddChild(cell.Get());
         table->AddChild(row.Get());
         doc.AddChild(table.Get());
         doc.AddChild(MakeParagraph("after").Get());
       }},
      {"missing font",
       [](VDocText& doc) { doc.AddChild(MakeParagraph("No such font", "No Such Font Family At All").Get()); }},
  };
  for (const Case& c : cases) {
    auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
    c.make(*doc);
    for (eLayoutPageMode mode : {kLayoutPageModePage, kLayoutPageModeDraft, kLayoutPageModeEmbedded}) {
      VDocTextLayout layout(doc.Get(), mode);
      layout.Layout();
      ASSERT_GE(layout.GetPageCount(), 1) << c.name;
      EXPECT_LT(layout.GetPageCount(), 1000) << c.name;
      for (sLONG p = 0; p <= doc->GetTextLength(); ++p) EXPECT_GE(layout.GetCaret(p).page, 0) << c.name << " at " << p;
      // Moving right from the start reaches the end.
      sLONG at = 0;
      for (int guard = 0; guard < 100000 && at < doc->GetTextLength(); ++guard) {
        const sLONG next = layout.MoveCharIndexRight(at);
        if (next <= at) break;
        at = next;
      }
      EXPECT_EQ(at, doc->GetTextLength()) << c.name << " mode " << mode;
    }
  }
}

}  // namespace
}  // namespace nubo
