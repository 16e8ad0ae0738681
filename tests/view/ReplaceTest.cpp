// Replacing text and documents in the view: each replacement one undo step, a whole new
// document none, positions clamped, and a failure leaving nothing behind.
#include "tests/view/ViewFixture.h"

namespace nubo::testing {
namespace {

struct ReplaceFixture : TeskViewFixture {
  static VRefPtr<VDocText> Parse(const char* html) {
    return VDocHTMLParserSerializer::Get()->Parse(VString(html), kHTMLInputFragment, 96, 0, true, nullptr,
                                                  kHTMLParseDocument);
  }
  size_t Steps() const { return view->GetUndoList().size(); }
};

TEST_F(ReplaceFixture, AWholeNewHTMLTextClearsTheHistory) {
  view->SetText(VString("old"), nullptr, 0, 0, true, false);
  ASSERT_EQ(Steps(), 1u);
  view->SetHTMLText(VString("<p>One</p><p>Two</p>"), false, 0, nullptr, true, false);
  EXPECT_EQ(Text(), "One/Two");
  EXPECT_EQ(Steps(), 0u);
  EXPECT_FALSE(view->DoUndo());
  EXPECT_FALSE(view->HasProperty(VStyledTextEditView::kPropertyNoDraw));
}

// The fallback for HTML the parser refuses (only text past its length limit): plain text that
// takes the host's default styles when it is the whole new text.
struct PlainTextView : VTeskView {
  using VTeskView::_SetPlainText;
  using VTeskView::VTeskView;
};

TEST_F(ReplaceFixture, PlainTextTakesTheDefaultStylesOnlyAsAWholeNewText) {
  auto plain = std::make_unique<PlainTextView>(&window, 0, VRect(0, 0, 800, 600), VPoint());
  PlainTextView& shown = *plain;
  view = std::move(plain);
  VDocClassStyleManager defaults;
  auto paragraph = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
  paragraph->SetTextAlign(kStyleJustCenter);
  defaults.AddOrReplaceClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString(), paragraph.Get());
  auto document = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DOCUMENT);
  document->SetBackgroundColor(0xFFFFEEDD);
  document->SetWidth(VDimensionCSS(sLONG{1440}));
  defaults.AddOrReplaceClassStyle(kDOC_NODE_TYPE_DOCUMENT, VString(), document.Get());

  shown._SetPlainText(T("One/Two"), false, &defaults);
  EXPECT_EQ(Text(), "One/Two");
  VDocText& text = *view->GetDocTextLayout()->GetDocument();
  ASSERT_EQ(text.GetChildCount(), 2);
  for (sLONG i = 0; i < text.GetChildCount(); ++i) EXPECT_EQ(text.GetChild(i)->GetTextAlign(), kStyleJustCenter);
  EXPECT_EQ(text.GetBackgroundColor(), 0xFFFFEEDDu);
  EXPECT_FALSE(text.IsOverriden(kDOC_PROP_WIDTH)) << "the view's width is its own";

  // Into the selection, the text takes the styles where it goes and nothing else.
  Select(0, 3);
  paragraph->SetTextAlign(kStyleJustRight);
  document->SetBackgroundColor(0xFF000000);
  shown._SetPlainText(VString("Uno"), true, &defaults);
  EXPECT_EQ(Text(), "Uno/Two");
  EXPECT_EQ(text.GetChild(0)->GetTextAlign(), kStyleJustCenter);
  EXPECT_EQ(text.GetBackgroundColor(), 0xFFFFEEDDu);
}

TEST_F(ReplaceFixture, StyledTextGoesInPlainIntoPartOfAViewWithoutTypingStyles) {
  VTextStyle bold;
  bold.SetBold(1);
  bold.SetRange(0, 1);
  const VTreeTextStyle styles(bold);
  const auto boldAt = [&](sLONG start, sLONG end) {
    bool isBold = false;
    Select(start, end);
    view->GetBold(isBold, true);
    return isBold;
  };
  view->SetText(VString("abc"), nullptr, 0, -1, true, false);
  view->SetText(VString("X"), &styles, 1, 1, true, false);
  EXPECT_TRUE(boldAt(1, 2)) << "a view with typing styles takes the runs";

  view->SetProperty(VStyledTextEditView::kPropertyTypingStyle, false);
  view->SetText(VString("Y"), &styles, 1, 1, true, false);
  EXPECT_EQ(Text(), "aYXbc");
  EXPECT_FALSE(boldAt(1, 2)) << "part of a plain view gets plain text";
  // The whole text keeps its runs.
  view->SetText(VString("Z"), &styles, 0, -1, true, false);
  EXPECT_TRUE(boldAt(0, 1));
}

TEST_F(ReplaceFixture, HTMLInTheSelectionIsOneStep) {
  view->SetHTMLText(VString("<p>One</p><p>Two</p>"), false, 0, nullptr, false, false);
  const std::string before = Saved();
  Select(1, 2);
  view->SetHTMLText(VString("<b>NEW</b>"), true, 0, nullptr, false, false);
  EXPECT_EQ(Text(), "ONEWe/Two");
  ASSERT_EQ(Steps(), 1u);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), before);
}

TEST_F(ReplaceFixture, AFragmentWithNewStyleSheetsUndoesWithoutThem) {
  view->SetHTMLText(VString("<p>Plain text</p>"), false, 0, nullptr, false, false);
  const std::string before = Saved();
  VRefPtr<VDocText> fragment = Parse("<p>styled</p>");
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
  style->SetBackgroundColor(0xFF00FF00);
  fragment->GetClassStyleManager()->AddOrReplaceClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("green"), style.Get());
  fragment->GetChild(0)->SetClass(VString("green"));
  view->ReplaceDocumentEx(fragment.Get(), 6, 6, true, false, false, VTeskView::kReplaceModeDefault);
  const std::string after = Saved();
  EXPECT_NE(after.find("green"), std::string::npos);
  sLONG start = 0;
  sLONG end = 0;
  view->GetSelection(start, end);
  EXPECT_EQ(start, 6);
  EXPECT_GT(end, start);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), before);
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(Saved(), after);
}

TEST_F(ReplaceFixture, PositionsOutOfRangeAreClampedAndNothingToDoIsNoStep) {
  EXPECT_TRUE(view->SetText(VString("abc"), nullptr, 50, 90, true, false));
  EXPECT_TRUE(view->SetText(VString("d"), nullptr, -5, -1, true, false));
  EXPECT_EQ(Text(), "d");
  EXPECT_EQ(Steps(), 2u);
  EXPECT_FALSE(view->SetText(VString(), nullptr, 1, 1, true, false));
  EXPECT_TRUE(view->SetText(VString("d"), nullptr, 0, -1, true, false));  // the same text: no change
  EXPECT_EQ(Steps(), 2u);
  view->ReplaceDocumentEx(nullptr, 0, 1, false, false, false, VTeskView::kReplaceModeDefault);
  EXPECT_EQ(Steps(), 2u);
}

TEST_F(ReplaceFixture, SelectingTheInsertedTextKeepsItSelected) {
  view->SetText(VString("ab"), nullptr, 0, 0, true, false);
  view->SetText(VString("XYZ"), nullptr, 1, 1, true, true);
  sLONG start = 0;
  sLONG end = 0;
  view->GetSelection(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 4));
}

TEST_F(ReplaceFixture, ANewDocumentStartsAFreshHistoryAndIsStampedOnlyAfterAChange) {
  view->SetText(VString("x"), nullptr, 0, 0, true, false);
  view->SetDocument(Parse("<p>Fresh</p>").Get(), nullptr);
  EXPECT_EQ(Text(), "Fresh");
  EXPECT_EQ(Steps(), 0u);
  VDocText& document = *view->GetDocTextLayout()->GetDocument();
  view->StampDateModified();
  EXPECT_FALSE(document.IsOverriden(kDOC_PROP_DATETIME_MODIFIED));
  view->SetText(VString("!"), nullptr, 5, 5, true, false);
  view->StampDateModified();
  ASSERT_TRUE(document.IsOverriden(kDOC_PROP_DATETIME_MODIFIED));
  const VTime stamped = document.GetDateTimeModified();
  document.SetDateTimeModified(VTime());
  view->StampDateModified();  // no change since: no stamp
  EXPECT_NE(document.GetDateTimeModified(), stamped);
}

// Runs inserted with an expression show its value, evaluated in the view's language context
// (here from the view's cache: no host answers in these tests).
TEST_F(ReplaceFixture, InsertedExpressionsGetTheirValues) {
  int hostContext = 0;
  view->SetDBLanguageContext(reinterpret_cast<VDBLanguageContext*>(&hostContext));
  view->GetExpressionCache()->Set(VString("total"), VString("42"), VTime::Now());
  VTextStyle run;
  run.SetRange(0, 1);
  run.SetSpanRef(std::make_unique<VSpanTextRef>(kSpanTextRefExpression, VString("total"), VString("?")));
  std::vector<VTextStyle> runs;
  runs.push_back(std::move(run));
  VTreeTextStyle styles(1);
  styles.BuildCascadingStylesFromSequentialStyles(runs, true);
  view->SetText(VString("ab"), nullptr, 0, 0, true, false);
  Select(0, 2);
  {
    // The host here knows no expression: the kept value shows only when asked for.
    VSTEVUseCachedOstrelExp useKeptValues(view.get());
    ASSERT_TRUE(
        view->ReplaceSelectedText(VString::FromUniChar(kObjectReplacementChar), &styles, false, true, true, false));
  }
  VRefPtr<VTreeTextStyle> shown = view->RetainStylesEx(0, 1, false);
  const VSpanTextRef* reference = nullptr;
  for (sLONG i = 0; shown && i < shown->GetChildCount(); ++i)
    if (!reference) reference = shown->GetNthChild(i).GetSpanRef();
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->GetComputedValue().ToUTF8(), "42");
  EXPECT_EQ(view->GetTextLength(), 1);
}

// A whole new text or document shows its start; its caret goes to its end when that shows as well.
TEST_F(ReplaceFixture, ANewShortTextPutsTheCaretAtItsShownEnd) {
  view->SetText(VString("short"), nullptr, 0, -1, true, false);
  EXPECT_EQ(view->GetCaretPosition(), 5);
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "a paragraph of its own/";
  view->SetText(T(longText), nullptr, 0, -1, true, false);
  EXPECT_EQ(view->GetCaretPosition(), 0);
  // A new document likewise.
  Load("<p>short</p>");
  EXPECT_EQ(view->GetCaretPosition(), 5);
  Load("<p>" + longText + "</p>");
  EXPECT_EQ(view->GetCaretPosition(), 0);
}

// A fragment's expressions show their values once it is in, as inserted runs' do.
TEST_F(ReplaceFixture, ExpressionsOfAFragmentGetTheirValues) {
  VTeskView source(&window, 0, VRect(0, 0, 800, 600), VPoint());
  source.SetText(VString("ab"), nullptr, 0, 0, true, false);
  source.ReplaceAndOwnSpanRef(new VSpanTextRef(kSpanTextRefExpression, VString("total"), VString("?")), 1, 1, 0);
  VRefPtr<VDocText> fragment = source.CreateDocument(0, -1);
  int hostContext = 0;
  view->SetDBLanguageContext(reinterpret_cast<VDBLanguageContext*>(&hostContext));
  view->GetExpressionCache()->Set(VString("total"), VString("42"), VTime::Now());
  view->SetText(VString("xy"), nullptr, 0, 0, true, false);
  {
    VSTEVUseCachedOstrelExp useKeptValues(view.get());
    view->ReplaceDocument(fragment.Get(), 1, 1, false, VTeskView::kReplaceModeDefault);
  }
  ASSERT_EQ(view->GetTextLength(), 5);
  const VSpanTextRef* reference = view->GetReferenceAtRange(2, 3);
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->GetComputedValue().ToUTF8(), "42");
}

// Styled text from elsewhere ends its lines with CR LF or LF: each becomes a paragraph end and
// the runs follow, unless the view is told to take line ends as they come.
TEST_F(ReplaceFixture, LineEndsOfInsertedTextBecomeParagraphEnds) {
  struct Case {
    bool consolidate;
    bool propertyOff;
    const char* expected;
  };
  constexpr Case kCases[] = {{true, false, "a/b/c"}, {false, false, "a/\nb\nc"}, {true, true, "a/\nb\nc"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.consolidate << c.propertyOff);
    view->SetProperty(VStyledTextEditView::kPropertyNoEndOfLineConsolidation, c.propertyOff);
    const VString text("a\r\nb\nc");
    VTextStyle bold;
    bold.SetRange(5, 6);  // the "c"
    bold.SetBold(1);
    std::vector<VTextStyle> runs{bold};
    VTreeTextStyle styles(text.GetLength());
    styles.BuildCascadingStylesFromSequentialStyles(runs, true);
    ASSERT_TRUE(view->ReplaceSelectedText(text, &styles, false, c.consolidate, true, false));
    EXPECT_EQ(Text(), c.expected);
    const sLONG last = view->GetTextLength() - 1;
    Select(last, last + 1);
    bool isBold = false;
    view->GetBold(isBold, true);
    EXPECT_TRUE(isBold) << "the runs follow their characters";
    Select(0, 1);
    view->GetBold(isBold, true);
    EXPECT_FALSE(isBold);
  }
}

}  // namespace
}  // namespace nubo::testing
