// The base edit view off-screen: typed into, moved through, selected, copied and pasted, and
// drawn into a bitmap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolbox/core/VSystem.h"
#include "toolbox/gui/VScrap.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {
namespace {

// Short names that keep the key tables below readable.
constexpr uLONG kShift = kModifierShift;
constexpr uLONG kControl = kModifierControl;

// A focused view in a window, laid out at once; '/' in texts stands for a paragraph end.
struct ViewFixture : ::testing::Test {
  // Focus is set here because the tests send keys straight to the view and expect it to behave as
  // the active one.
  ViewFixture() : window(nullptr, VRect(0, 0, 900, 700)), view(&window, 0, VRect(10, 20, 800, 600), VPoint(), false) {
    view.SetFocus(true);
  }

  static VString T(const std::string& text) {
    VString out = VString(text);
    out.ExchangeUniChar('/', kParagraphEnd);
    return out;
  }
  // The inverse of T: paragraph ends become '/' again, so expected texts are plain literals. A
  // real slash in a text could not be told from a paragraph end.
  std::string Text() {
    VString text;
    view.GetText(text);
    text.ExchangeUniChar(kParagraphEnd, '/');
    return text.ToUTF8();
  }
  void Type(const std::string& text) {
    // Sends one key event per byte, so the text must be ASCII. Each '/' goes in as the Return key
    // and takes the view's own path for a new paragraph.
    for (char c : text) view.DoKeyDown(c == '/' ? VKeyEvent(kKeyReturn) : VKeyEvent(VString::FromUniChar(c)));
  }
  void Key(sLONG code, uLONG modifiers = 0) { view.DoKeyDown(VKeyEvent(code, modifiers)); }
  std::pair<sLONG, sLONG> Selection() {
    sLONG start = 0;
    sLONG end = 0;
    view.GetSelection(start, end);
    return {start, end};
  }
  // The caret of a position, in window coordinates.
  VPoint WindowPointOf(sLONG position) {
    VPoint top;
    GReal height = 0;
    EXPECT_TRUE(view.GetPosFromCharOffset(position, top, height));
    // Half a line down from the caret's top, so that a click falls in the middle of the line and
    // not on the border to the one above. Mouse events take window coordinates, and the view lies
    // at (10, 20) in its window.
    return view.FrameToHwnd(top + VPoint(0, height / 2));
  }

  // Must stay declared before the view, which is built with its address and is destroyed first.
  VFrame window;
  VStyledTextEditView view;
};

TEST_F(ViewFixture, TypingInsertsAtTheCaretAndCountsChanges) {
  Type("Hello/World");
  EXPECT_EQ(Text(), "Hello/World");
  EXPECT_EQ(Selection(), std::make_pair(11, 11));
  // Each key event is one change: ten letters and the Return make 11.
  EXPECT_EQ(view.GetChangeCounter(), 11);

  view.SelectRange(0, 5);
  Type("Bye");
  EXPECT_EQ(Text(), "Bye/World");
  // Shift+Return breaks the line inside the paragraph: still one paragraph mark.
  view.DoKeyDown(VKeyEvent(kKeyReturn, kShift));
  EXPECT_EQ(view.GetDocTextLayout()->GetDocument()->GetChildCount(), 2);
}

TEST_F(ViewFixture, MovesByGraphemeWordAndLineEnd) {
  view.SetText(T("one two three/four"));
  struct Case {
    const char* name;
    sLONG from;
    sLONG key;
    uLONG modifiers;
    std::pair<sLONG, sLONG> selection;
  };
  // Positions: "one" 0 to 3, "two" 4 to 7, "three" 8 to 13, the paragraph end at 13, "four" 14 to
  // 18. Moving right by word stops at a word's end, skipping spaces first, so 3 goes to 7; moving
  // left stops at a word's start, so 6 goes to 4. A paragraph end is a stop of its own, crossed in
  // one step. A selection is reported with its start first, even when it was extended backwards.
  const Case cases[] = {
      {"right", 0, kKeyRight, 0, {1, 1}},
      {"left at start", 0, kKeyLeft, 0, {0, 0}},
      {"word right", 0, kKeyRight, kControl, {3, 3}},
      {"word right over spaces", 3, kKeyRight, kControl, {7, 7}},
      {"word left", 6, kKeyLeft, kControl, {4, 4}},
      {"word right over paragraph end", 13, kKeyRight, kControl, {14, 14}},
      {"word left over paragraph end", 14, kKeyLeft, kControl, {13, 13}},
      {"line start", 6, kKeyHome, 0, {0, 0}},
      {"line end", 6, kKeyEnd, 0, {13, 13}},
      {"text end", 2, kKeyEnd, kControl, {18, 18}},
      {"shift extends", 4, kKeyRight, kShift | kControl, {4, 7}},
      {"shift extends backwards", 4, kKeyLeft, kShift, {3, 4}},
  };
  for (const Case& c : cases) {
    view.SelectRange(c.from, c.from);
    Key(c.key, c.modifiers);
    EXPECT_EQ(Selection(), c.selection) << c.name;
  }
  // Without Shift a selection collapses to the side moved to.
  view.SelectRange(4, 7);
  Key(kKeyLeft);
  EXPECT_EQ(Selection(), std::make_pair(4, 4));
  view.SelectRange(4, 7);
  Key(kKeyRight);
  EXPECT_EQ(Selection(), std::make_pair(7, 7));
}

TEST_F(ViewFixture, MovesByGraphemesNeverSplitThem) {
  // "a", e + combining acute, an emoji outside the basic plane, "b".
  view.SetText(VString(u"ae\u0301\U0001F600b"));
  // In UTF-16 units "a" takes 1, e with its accent 2, the emoji 2 and "b" 1, which makes the caret
  // stops 1, 3, 5 and 6.
  const sLONG stops[] = {1, 3, 5, 6};
  for (sLONG stop : stops) {
    Key(kKeyRight);
    EXPECT_EQ(Selection().first, stop);
  }
  Key(kKeyBackspace);
  Key(kKeyBackspace);
  EXPECT_EQ(view.GetTextLength(), 3);  // "b" and the emoji's two units went together
  view.SelectRange(2, 2);              // inside e + acute: moved to its edge
  // The caret may go to either edge of the accented letter, 1 or 3. Both are odd, while the
  // position inside it, 2, is even.
  EXPECT_EQ(Selection().first % 2, 1);
}

TEST_F(ViewFixture, UpAndDownKeepTheColumn) {
  view.SetText(T("abcdefgh/ab/abcdefgh"));
  view.SelectRange(6, 6);
  Key(kKeyDown);
  // The lines span 0 to 8, 9 to 11 and 12 to 20. From column 6 the short line has no such column,
  // so the caret goes to its end at 11. The wanted column is remembered, and the next Down lands
  // on 12 + 6 = 18.
  EXPECT_EQ(Selection().first, 11);  // the short line's end
  Key(kKeyDown);
  EXPECT_EQ(Selection().first, 18);  // back to the first column
  Key(kKeyUp, kShift);
  EXPECT_EQ(Selection(), std::make_pair(11, 18));
  Key(kKeyUp);
  Key(kKeyUp);
  EXPECT_EQ(Selection().first, 0);  // above the first line: the text's start
}

// Margins leave bands without lines between paragraphs: Down and Up cross them to the next
// line, not to another page or the text's end.
TEST_F(ViewFixture, UpAndDownCrossTheSpaceBetweenParagraphs) {
  VRefPtr<VDocText> document = VDocHTMLParserSerializer::Get()->Parse(
      VString("<p style=\"margin:0 0 40pt 0\">first</p><p style=\"margin:30pt 0 0 0\">second</p><p>third</p>"),
      kHTMLInputFragment, 96, 0, true, nullptr, kHTMLParseDocument);
  ASSERT_TRUE(document);
  view.GetTextLayout()->SetDocument(document.Get(), nullptr, false);
  // The document is put in through the layout rather than through SetText, so the test updates the
  // view's layout itself before it moves the caret.
  view._UpdateLayout(false);
  ASSERT_EQ(Text(), "first/second/third");
  view.SelectRange(2, 2);
  Key(kKeyDown);
  // The words span 0 to 5, 6 to 12 and 13 to 18. The strict bounds leave out both ends of a word,
  // so a caret thrown to the start of a line or the end of the text fails here.
  EXPECT_GT(Selection().first, 6);  // inside "second"
  EXPECT_LT(Selection().first, 12);
  Key(kKeyDown);
  EXPECT_GT(Selection().first, 13);  // inside "third"
  EXPECT_LT(Selection().first, 18);
  Key(kKeyUp);
  Key(kKeyUp);
  EXPECT_GT(Selection().first, 0);  // inside "first" again
  EXPECT_LT(Selection().first, 5);
}

TEST_F(ViewFixture, PageDownCrossesPages) {
  VString text;
  // Makes 120 paragraphs, enough for more than one page; the check below confirms that before the
  // paging keys are tried.
  for (int i = 0; i < 120; ++i) text.AppendString(T("line/"));
  view.SetText(text);
  ASSERT_GT(view.GetDocTextLayout()->GetPageCount(), 1);
  view.SelectRange(0, 0);
  for (int i = 0; i < 3; ++i) Key(kKeyPageDown);
  EXPECT_GT(view.GetDocTextLayout()->GetPageOfPosition(Selection().first), 0);
  EXPECT_GT(view.GetVirtualOrigin().GetY(), 0);
  Key(kKeyEnd, kControl);
  Key(kKeyDown);
  // Down on the last line has nowhere to go and must leave the caret at the text's end.
  EXPECT_EQ(Selection().first, view.GetTextLength());
}

TEST_F(ViewFixture, DeletesBackwardForwardAndByWord) {
  struct Case {
    const char* name;
    sLONG caret;
    sLONG key;
    uLONG modifiers;
    const char* after;
  };
  // A paragraph end is deleted like a character, which joins its neighbours. Deleting by word uses
  // the same stops as moving by word: from 7 back to 4, or from 4 on to 7, both taking "two" and
  // leaving the space.
  const Case cases[] = {
      {"backspace", 3, kKeyBackspace, 0, "on two/three"},
      {"backspace at start", 0, kKeyBackspace, 0, "one two/three"},
      {"delete", 0, kKeyDelete, 0, "ne two/three"},
      {"delete joins paragraphs", 7, kKeyDelete, 0, "one twothree"},
      {"word backspace", 7, kKeyBackspace, kControl, "one /three"},
      {"word delete", 4, kKeyDelete, kControl, "one /three"},
  };
  for (const Case& c : cases) {
    // Set afresh for each case, because the case before has changed the text.
    view.SetText(T("one two/three"));
    view.SelectRange(c.caret, c.caret);
    Key(c.key, c.modifiers);
    EXPECT_EQ(Text(), c.after) << c.name;
  }
  view.SetText(T("one two/three"));
  view.SelectRange(1, 6);
  Key(kKeyBackspace);
  // With a selection Backspace removes just that: units 1 to 6, "ne tw", leave "o" and "o/three".
  EXPECT_EQ(Text(), "oo/three");
}

TEST_F(ViewFixture, ReadOnlyAndTextLimitRefuseWhatDoesNotFit) {
  view.SetText(T("abc"));
  view.SetTextLimit(5);
  view.SelectRange(3, 3);
  Type("defg");
  // There is room for two more units, so "d" and "e" go in while "f" and "g" are refused one by
  // one.
  EXPECT_EQ(Text(), "abcde");
  const sLONG changes = view.GetChangeCounter();
  Type("x");
  EXPECT_EQ(view.GetChangeCounter(), changes);  // refused: nothing changed
  // A surrogate pair is never cut in half by the limit: with room for one unit, nothing goes in.
  view.SelectRange(4, 5);
  // Replacing the selected "e" frees one unit, but the emoji needs two. The refusal must come
  // before the selection is removed, so "e" is still there afterwards.
  EXPECT_FALSE(view.ReplaceSelectedText(VString(u"\U0001F600")));
  EXPECT_EQ(Text(), "abcde");

  view.SetTextLimit(0);
  view.SetProperty(VStyledTextEditView::kPropertyReadOnly, true);
  Type("z");
  view.SelectAll();
  Key(kKeyDelete);
  // Typing, deleting and cutting are separate ways to change the text, and read-only has to stop
  // each of them.
  EXPECT_FALSE(view.DoCut(VScrap::GetPublicScrap()));
  EXPECT_EQ(Text(), "abcde");
}

TEST_F(ViewFixture, TypingStyleWaitsAtTheCaret) {
  view.SetProperty(VStyledTextEditView::kPropertyTypingStyle, true);
  view.SetText(T("ab"));
  view.SelectRange(1, 1);
  VTextStyle bold;
  bold.SetBold(1);
  EXPECT_TRUE(view.ApplyStyle(bold));
  ASSERT_NE(view.GetTypingStyle(), nullptr);
  // The one change counted is SetText. With an empty selection the style has no text to act on and
  // waits for the next typed character.
  EXPECT_EQ(view.GetChangeCounter(), 1);  // nothing changed yet
  Type("X");
  EXPECT_EQ(Text(), "aXb");
  VRefPtr<VTreeTextStyle> runs = view.GetTextLayout()->RetainStylesEx(0, 3, false);
  // The waiting bold applies to the typed "X" at 1 and must not spread to the letters on either
  // side. It is used up by the insertion.
  EXPECT_EQ(runs->GetStyleAt(1).GetBold(), 1);
  EXPECT_NE(runs->GetStyleAt(0).GetBold(), 1);
  EXPECT_NE(runs->GetStyleAt(2).GetBold(), 1);
  EXPECT_EQ(view.GetTypingStyle(), nullptr);
  // Moving the caret drops a waiting style.
  view.ApplyStyle(bold);
  Key(kKeyLeft);
  EXPECT_EQ(view.GetTypingStyle(), nullptr);
}

TEST_F(ViewFixture, CopyCutAndPasteThroughTheScrap) {
  view.SetText(T("one two/three"));
  VTextStyle bold;
  bold.SetBold(1);
  // The style carries its own range, units 4 to 7, so it lands on "two" without that word being
  // selected first.
  bold.SetRange(4, 7);
  view.ApplyStyle(bold, false);

  VScrap scrap;
  view.SelectRange(4, 13);
  ASSERT_TRUE(view.DoCopy(scrap));
  VString text;
  ASSERT_TRUE(scrap.GetText(text));
  EXPECT_EQ(text, T("two/three"));
  std::string raw;
  ASSERT_TRUE(scrap.GetData(SCRAP_KIND_TEXT, raw));
  // The nine selected units become ten, since the one paragraph end is written as two characters.
  EXPECT_EQ(raw.size(), 10u * sizeof(UniChar));  // the paragraph end left as CR LF
  std::string rtf;
  ASSERT_TRUE(scrap.GetData(SCRAP_KIND_TEXT_RTF, rtf));
  EXPECT_NE(rtf.find("\\b\\cf1 two}"), std::string::npos) << rtf;
  EXPECT_TRUE(scrap.IsStyledTextAvailable());

  // The styled paste brings the bold run back; the plain one takes the text only.
  view.SelectRange(0, 0);
  ASSERT_TRUE(view._DoPaste(scrap, false));
  EXPECT_EQ(Text(), "two/threeone two/three");
  // The nine units pasted at 0 leave the caret behind them, before the old text.
  EXPECT_EQ(Selection(), std::make_pair(9, 9));
  VRefPtr<VTreeTextStyle> runs = view.GetTextLayout()->RetainStylesEx(0, 3, false);
  EXPECT_EQ(runs->GetStyleAt(1).GetBold(), 1);
  view.SelectAll();
  ASSERT_TRUE(view.DoCut(scrap));
  EXPECT_EQ(Text(), "");
  ASSERT_TRUE(view._DoPaste(scrap, true));
  EXPECT_EQ(Text(), "two/threeone two/three");
  // Fetched again because the text was cut and pasted since; the earlier runs describe what stood
  // there before.
  runs = view.GetTextLayout()->RetainStylesEx(0, 3, false);
  EXPECT_NE(runs->GetStyleAt(1).GetBold(), 1);

  // Shortcuts use the public scrap; cut is refused where the property says so.
  view.SelectRange(0, 3);
  Key('c', kControl);
  view.SelectRange(view.GetTextLength(), view.GetTextLength());
  Key('v', kControl);
  // The first three units, "two", went through the public scrap and were added at the end.
  EXPECT_EQ(Text(), "two/threeone two/threetwo");
  view.SetProperty(VStyledTextEditView::kPropertyNoCut, true);
  view.SelectRange(0, 3);
  Key('x', kControl);
  EXPECT_EQ(Text(), "two/threeone two/threetwo");
}

TEST_F(ViewFixture, PastesRichTextAndHTMLFromOtherPrograms) {
  struct Case {
    const char* name;
    const VString* kind;
    std::string bytes;
  };
  const Case cases[] = {
      {"rich text", &SCRAP_KIND_TEXT_RTF,
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
       "a {\\b bold}\\par caf\\'e9 \\u8364?\\par}"},
      {"HTML", &SCRAP_KIND_HTML, "<p>a <b>bold</b></p><p>caf\xC3\xA9 \xE2\x82\xAC</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.SetText(VString());
    VScrap scrap;
    // Plain text with other words lies in the scrap beside the styled form, so the result also
    // shows which of the two the paste chose.
    scrap.PutText(VString("plain"), eCRM_NONE);
    scrap.PutData(*c.kind, c.bytes);
    ASSERT_TRUE(view._DoPaste(scrap, false));
    EXPECT_EQ(Text(), "a bold/caf\xC3\xA9 \xE2\x82\xAC");
    VRefPtr<VTreeTextStyle> runs = view.GetTextLayout()->RetainStylesEx(0, 6, false);
    EXPECT_NE(runs->GetStyleAt(0).GetBold(), 1);
    // Units 2 to 6 are "bold", so 3 lies inside the bold run and 0 before it.
    EXPECT_EQ(runs->GetStyleAt(3).GetBold(), 1);
  }
}

TEST_F(ViewFixture, DamagedStyledTextPastesNothing) {
  // A group left open, one closed too often, bytes without the rich-text header, and 300 nested
  // groups that a reader has to cope with without failing badly.
  const std::string damaged[] = {"{\\rtf1 {{ unclosed", "{\\rtf1 a}} b", "no rich text at all", std::string(300, '{')};
  for (const std::string& rtf : damaged) {
    SCOPED_TRACE(rtf);
    view.SetText(VString("keep"));
    VScrap scrap;
    scrap.PutText(VString("plain"), eCRM_NONE);
    scrap.PutData(SCRAP_KIND_TEXT_RTF, rtf);
    // Damaged styled data is refused as a whole: the paste does not fall back to the plain text
    // that lies beside it, and "keep" stays.
    EXPECT_FALSE(view._DoPaste(scrap, false));
    EXPECT_EQ(Text(), "keep");
  }
  VScrap scrap;
  scrap.PutData(SCRAP_KIND_HTML, "<p>\xFF\xFE broken</p>");  // not UTF-8
  EXPECT_FALSE(view._DoPaste(scrap, false));
  EXPECT_EQ(Text(), "keep");
}

TEST_F(ViewFixture, PasteOverTheLimitChangesNothing) {
  VScrap scrap;
  view.SetText(T("abcdef"));
  view.SelectRange(0, 6);
  view.DoCopy(scrap);
  view.SetTextLimit(8);
  view.SelectRange(6, 6);
  // Six units into room for two: the styled paste goes in whole or not at all, while the plain one
  // below keeps the first two, "ab".
  EXPECT_FALSE(view._DoPaste(scrap, false));
  EXPECT_EQ(Text(), "abcdef");
  EXPECT_TRUE(view._DoPaste(scrap, true));  // plain text is cut to fit
  EXPECT_EQ(Text(), "abcdefab");
}

TEST_F(ViewFixture, ClicksPlaceTheCaretAndSelectWords) {
  view.SetText(T("one two three/four"));
  // Worked out once, before any click, and used again for the double and triple clicks. Position 5
  // lies inside "two", which spans 4 to 7.
  const VPoint atFive = WindowPointOf(5);
  view.DoMouseDown(VMouseEvent(atFive, kModifierLeftButton));
  view.DoMouseUp(VMouseEvent(atFive, 0));
  EXPECT_EQ(Selection(), std::make_pair(5, 5));
  view.DoMouseDown(VMouseEvent(WindowPointOf(10), kModifierLeftButton | kShift));
  // Shift keeps the first click's position as the anchor and moves the other end to 10.
  EXPECT_EQ(Selection(), std::make_pair(5, 10));
  view.DoMouseDown(VMouseEvent(atFive, kModifierLeftButton, 2));
  EXPECT_EQ(Selection(), std::make_pair(4, 7));
  view.DoMouseDown(VMouseEvent(atFive, kModifierLeftButton, 3));
  // The third click takes the whole paragraph, up to but not including its paragraph end at 13.
  EXPECT_EQ(Selection(), std::make_pair(0, 13));
  // A click inside the selection that never drags places the caret; dragging with the
  // button down from a caret extends from where it went down.
  view.DoMouseDown(VMouseEvent(WindowPointOf(2), kModifierLeftButton));
  view.DoMouseUp(VMouseEvent(WindowPointOf(2), 0));
  EXPECT_EQ(Selection(), std::make_pair(2, 2));
  view.DoMouseDown(VMouseEvent(WindowPointOf(2), kModifierLeftButton));
  // The button is still down in this event, which makes the move a drag. The anchor stays where
  // the button went down, at 2, as checked below.
  view.DoMouseMoved(VMouseEvent(WindowPointOf(16), kModifierLeftButton));
  view.DoMouseUp(VMouseEvent(WindowPointOf(16), 0));
  EXPECT_EQ(Selection(), std::make_pair(2, 16));
  EXPECT_EQ(view.GetSelectionAnchor(), 2);
}

TEST_F(ViewFixture, DeferredUpdatesLayOutOnce) {
  view.SetText(T("abc"));
  view.ShouldDeferUpdateLayout();
  Type("/d/e");
  EXPECT_TRUE(view.IsUpdateLayoutPending());
  // Lays out the pending changes and also ends the deferral, so later edits are laid out at once
  // again.
  view._UpdateLayoutDeferred();
  EXPECT_FALSE(view.IsUpdateLayoutDeferred());
  EXPECT_FALSE(view.IsUpdateLayoutPending());
  VPoint top;
  GReal height = 0;
  ASSERT_TRUE(view.GetPosFromCharOffset(view.GetTextLength(), top, height));
  VPoint first;
  // Overwrites the height with that of the first line, which then serves as the unit: the third
  // line starts about two line heights further down.
  ASSERT_TRUE(view.GetPosFromCharOffset(0, first, height));
  EXPECT_NEAR(top.GetY() - first.GetY(), 2 * height, 0.5 * height);  // the third line
}

TEST_F(ViewFixture, IdleBlinksTheCaretAndEndsDeferredUpdates) {
  uLONG8 now = 1000000;
  // Time comes from a variable, so the blink can be tested without waiting. The callback refers to
  // a local of this test, which is why it is taken out again before the test returns.
  VSystem::SetTickSourceForTesting([&] { return now; });
  view.SetText(T("ab"));
  view.DoIdle();
  const bool shown = view.IsCaretShown();
  now += 100;
  view.DoIdle();
  EXPECT_EQ(view.IsCaretShown(), shown);  // too soon to blink
  // The caret has now been shown for 600 ticks in this state, past the blink interval, so it
  // flips.
  now += 500;
  view.DoIdle();
  EXPECT_NE(view.IsCaretShown(), shown);
  view.ShouldDeferUpdateLayout();
  Type("c");
  EXPECT_TRUE(view.IsUpdateLayoutPending());
  // A single idle call lays out what is pending and ends the deferral, so a host that forgets to
  // end it still gets an up-to-date view.
  view.DoIdle();
  EXPECT_FALSE(view.IsUpdateLayoutPending());
  EXPECT_FALSE(view.IsUpdateLayoutDeferred());
  VSystem::SetTickSourceForTesting(nullptr);
}

// Pixels of the view drawn into a bitmap of its size.
struct Drawn {
  // Draws the view at once into a fresh bitmap of its own size, so points in the view's frame are
  // pixel coordinates in the bitmap. The result is a snapshot: later changes need a new one.
  explicit Drawn(VStyledTextEditView& view) {
    const VRect bounds = view.GetLocalBounds();
    gc = VGraphicContext::CreateBitmapGraphicContext(static_cast<sLONG>(bounds.GetWidth()),
                                                     static_cast<sLONG>(bounds.GetHeight()));
    view.DoDraw(*gc);
  }
  VColor At(const VPoint& point) const {
    return gc->GetPixel(static_cast<sLONG>(point.GetX()), static_cast<sLONG>(point.GetY()));
  }
  // Whether any pixel of a rectangle is darker than light grey.
  bool HasInk(const VRect& rect) const {
    // The left and top are cut to whole pixels and the right and bottom are excluded. Red alone
    // stands for darkness, which is enough for black text on white paper.
    for (sLONG y = static_cast<sLONG>(rect.GetTop()); y < rect.GetBottom(); ++y)
      for (sLONG x = static_cast<sLONG>(rect.GetLeft()); x < rect.GetRight(); ++x)
        if (gc->GetPixel(x, y).GetRed() < 100) return true;
    return false;
  }
  VRefPtr<VGraphicContext> gc;
};

TEST_F(ViewFixture, DrawsPagesTextSelectionAndCaret) {
  view.SetText(T("Hello world/Second"));
  VPoint top;
  GReal height = 0;
  ASSERT_TRUE(view.GetPosFromCharOffset(0, top, height));
  VPoint end;
  ASSERT_TRUE(view.GetPosFromCharOffset(5, end, height));

  view.SelectRange(0, 0);
  view.SetFocus(true);
  {
    Drawn drawn(view);
    EXPECT_EQ(drawn.At(VPoint(2, 2)).GetRGBAColor(), 0xFFD8D8D8u);  // the desk around the page
    const VPoint page = view.VirtualToFrame(view.GetPageOrigin(0));
    EXPECT_EQ(drawn.At(page + VPoint(20, 20)).GetRGBAColor(), VColor::kWhiteRGBA);  // the paper's margin
    // Starts 2 pixels right of the text, because the caret stands at position 0 and its black line
    // would otherwise count as ink.
    EXPECT_TRUE(drawn.HasInk(VRect::FromEdges(top.GetX() + 2, top.GetY(), end.GetX(), top.GetY() + height)));
    // Three line heights down is below both lines of the text, so the paper there must be blank.
    EXPECT_FALSE(drawn.HasInk(VRect(top.GetX() + 2, top.GetY() + 3 * height, 100, height)));
    // The caret is drawn on whole pixels, so its x is rounded down before the pixel is read.
    const VPoint caret(std::floor(top.GetX()), top.GetY() + height / 2);
    EXPECT_EQ(drawn.At(caret).GetRGBAColor(), VColor::kBlackRGBA);  // the caret, on whole pixels
  }
  view.SelectRange(6, 11);  // "world"
  {
    Drawn drawn(view);
    VPoint word;
    // Position 8 is inside "world", which spans 6 to 11.
    ASSERT_TRUE(view.GetPosFromCharOffset(8, word, height));
    // Selected paper is tinted blue; unselected paper stays white.
    const VColor selected = drawn.At(word + VPoint(0, 1));
    EXPECT_GT(selected.GetBlue(), selected.GetRed());
    // One pixel left of the end of "Hello" and one below the line's top: outside the selection and
    // above the letters, so plain paper.
    EXPECT_EQ(drawn.At(end + VPoint(-1, 1)).GetRGBAColor(), VColor::kWhiteRGBA);
  }
  // Nothing is drawn while drawing is held off.
  {
    VNoDrawStyledTextEdit noDraw(&view);
    Drawn drawn(view);
    // An alpha of zero shows that the bitmap was not touched at all, not even by the background.
    EXPECT_EQ(drawn.At(VPoint(2, 2)).GetAlpha(), 0);
  }
  // A zoomed view draws the text larger.
  view.SetZoom(2);
  VPoint zoomed;
  GReal zoomedHeight = 0;
  ASSERT_TRUE(view.GetPosFromCharOffset(0, zoomed, zoomedHeight));
  EXPECT_NEAR(zoomedHeight, 2 * height, 0.01);
}

TEST_F(ViewFixture, ScrollGuardKeepsTheOrigin) {
  VString text;
  for (int i = 0; i < 120; ++i) text.AppendString(T("line/"));
  view.SetText(text);
  {
    // While this guard lives, moving the caret out of sight must not scroll. The block ends its
    // life, so the next typed letter scrolls down to the caret.
    VNoAutoScrollStyledTextEdit noScroll(&view);
    view.SelectRange(view.GetTextLength(), -1);
    Type("x");
    EXPECT_EQ(view.GetVirtualOrigin().GetY(), 0);
  }
  Type("y");
  EXPECT_GT(view.GetVirtualOrigin().GetY(), 0);
}

TEST(StyledTextEditView, ConstructorsPlaceTextAndOrigin) {
  VFrame window(nullptr, VRect(0, 0, 900, 700));
  VString text("ab");
  text.AppendUniChar(kParagraphEnd).AppendString(VString("cd"));
  VStyledTextEditView view(&window, text, nullptr, true, VRect(0, 0, 800, 600), 0, AL_CENTER, AL_DEFAULT, 12, 0, 24, 0);
  // The paragraph end in the given text splits it into two paragraphs.
  EXPECT_EQ(view.GetDocTextLayout()->GetDocument()->GetChildCount(), 2);
  view.SelectRange(3, 4);
  // Asked with the selection in the second paragraph, so the alignment passed to the constructor
  // must reach past the first one.
  EXPECT_EQ(view.GetJustification(), kStyleJustCenter);
  VPoint top;
  GReal height = 0;
  ASSERT_TRUE(view.GetPosFromCharOffset(0, top, height));
  const GReal scale = view.GetPointScale();  // margins are points
  // The margin is given in points while the page origin is in the view's own units, so the
  // expected value is scaled.
  EXPECT_DOUBLE_EQ(view.GetPageOrigin(0).GetY(), 24 * scale);
  EXPECT_GE(view.GetPageOrigin(0).GetX(), 12 * scale);

  // An empty view has a caret; an origin asked for before the first layout is kept once the
  // content has its size.
  VStyledTextEditView scrolled(&window, 0, VRect(0, 0, 800, 600), VPoint(0, 300));
  ASSERT_TRUE(scrolled.GetPosFromCharOffset(0, top, height));
  EXPECT_EQ(scrolled.GetVirtualOrigin(), VPoint(0, 300));
}

TEST_F(ViewFixture, BodyHooksForwardToTheLayout) {
  view.SetText(T("ab cd"));
  view.ShouldShowHiddenCharacters(true);
  EXPECT_TRUE(view.GetDocTextLayout()->ShouldShowHiddenCharacters());
  view.ShouldShowHeader(false);
  EXPECT_FALSE(view.GetDocTextLayout()->ShouldShowHeader());

  // A line break splits into paragraphs.
  view.SelectRange(2, 3);
  view.ReplaceSelectedText(T("/"), false);
  // Replacing the space put the break inside the one paragraph; the split into two comes from the
  // call that follows.
  EXPECT_EQ(view.GetDocTextLayout()->GetDocument()->GetChildCount(), 1);
  EXPECT_TRUE(view.UnMergeParagraphs(0, -1));
  EXPECT_EQ(view.GetDocTextLayout()->GetDocument()->GetChildCount(), 2);

  view.SelectRange(0, 2);
  EXPECT_TRUE(view.SetFontName(VString("Liberation Sans")));
  EXPECT_EQ(view.GetTextLayout()->RetainStylesEx(0, 2, false)->GetStyleAt(0).GetFontName(), VString("Liberation Sans"));

  // A drop puts the caret at the point and pastes there.
  VScrap drag;
  drag.PutText(VString("X"));
  EXPECT_TRUE(view.DoAcceptScrap(drag, WindowPointOf(4)));
  // In "ab/cd" position 4 lies between "c" and "d", so the drop goes there whatever was selected
  // before.
  EXPECT_EQ(Text(), "ab/cXd");
  view.SetProperty(VStyledTextEditView::kPropertyReadOnly, true);
  EXPECT_FALSE(view.DoAcceptScrap(drag, WindowPointOf(4)));

  // Both start as true, so a false read afterwards must have been written by the call.
  bool horizontal = true;
  bool vertical = true;
  view._ComputeScrollBarsNeed(horizontal, vertical);
  EXPECT_FALSE(vertical);  // one short page in a tall frame, and no bars asked for
  VString many;
  for (int i = 0; i < 120; ++i) many.AppendString(T("line/"));
  view.SetProperty(VStyledTextEditView::kPropertyReadOnly, false);
  view.SetText(many);
  view.SetProperty(VStyledTextEditView::kPropertyVerticalScrollBar, true);
  view._ComputeScrollBarsNeed(horizontal, vertical);
  // Now there are 120 paragraphs and a vertical bar was asked for; the horizontal one was not and
  // stays off.
  EXPECT_TRUE(vertical);
  EXPECT_FALSE(horizontal);
}

}  // namespace
}  // namespace nubo
