// The GUI layer's services: rich-text output, the scrap's kinds, menus and frame coordinates.
#include <gtest/gtest.h>

#include <string>

#include "toolbox/document/DocTypes.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/gui/RTFReader.h"
#include "toolbox/gui/VFrame.h"
#include "toolbox/gui/VMenu.h"
#include "toolbox/gui/VScrap.h"
#include "toolbox/gui/VStyledTextBox.h"

namespace nubo {
namespace {

std::string RTFOf(const VString& text, const VTreeTextStyle* styles) {
  return VStyledTextBox::CreateImpl(text, styles, VRect(0, 0, 1e6, 1e6), nullptr, VColor(VColor::kBlackRGBA), 72)
      ->GetRTFText();
}

TEST(StyledTextBox, WritesRunsAsRichText) {
  VString text(u"Bold {x}\\ é\U0001F600");
  text.AppendUniChar(kParagraphEnd);
  text.AppendString(VString("red"));
  VTreeTextStyle styles(text.GetLength());
  std::vector<VTextStyle> runs(2);
  runs[0].SetBold(1);
  runs[0].SetFontSize(14);
  runs[0].SetRange(0, 4);
  runs[1].SetHasForeColor(true);
  runs[1].SetColor(0xFFFF0000);
  runs[1].SetJustification(kStyleJustCenter);
  runs[1].SetRange(text.GetLength() - 3, text.GetLength());
  styles.BuildCascadingStylesFromSequentialStyles(runs, true);

  const std::string rtf = RTFOf(text, &styles);
  const char* expected[] = {
      "{\\rtf1\\ansi",
      "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}",
      "{\\f0\\fs28\\b\\cf1 Bold}",
      " \\{x\\}\\\\ \\u233?\\u-10179?\\u-8704?\\par\n",  // braces and backslash escaped; UTF-16 units signed
      "\\qc{\\f0\\fs24\\cf2 red}",
  };
  for (const char* part : expected) EXPECT_NE(rtf.find(part), std::string::npos) << part << "\n" << rtf;
  EXPECT_EQ(rtf.back(), '}');
  for (char c : rtf) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
  // Plain text: one run in the default font.
  EXPECT_NE(RTFOf(VString("a"), nullptr).find("{\\f0\\fs24\\cf1 a}"), std::string::npos);
}

// Rich text from other programs keeps its fonts, named by the font table, and its sizes (in
// half points); \plain goes back to the default font at 12 points.
TEST(RTFReader, ReadsFontsAndSizes) {
  RTFText read;
  ASSERT_TRUE(
      ReadRTF("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fswiss\\fcharset0 Liberation Sans{\\*\\falt Arial};}"
              "{\\f1\\froman Liberation Serif;}}"
              "{\\f0\\fs28 big}{\\f0\\b bold}{\\fs99999 huge}\\plain rest{\\f7 unknown}}",
              read));
  EXPECT_EQ(read.text, VString("bigboldhugerestunknown"));
  struct Case {
    sLONG position;
    const char* family;  // empty: no font given
    sLONG bold;          // the face the full name is for
    double size;         // 0: no size given
  };
  const Case cases[] = {
      {0, "Liberation Sans", -1, 14},
      {3, "Liberation Sans", 1, 0},
      {7, "", -1, 0},  // a size past what a document holds is left out
      {11, "Liberation Serif", -1, 12},
      {15, "", -1, 12},  // a font the table does not list
  };
  for (const Case& c : cases) {
    const VTextStyle style = read.styles->GetStyleAt(c.position);
    const VString family(c.family);
    EXPECT_EQ(style.HasFontName() ? style.GetFontName() : VString(),
              family.IsEmpty() ? family : VFont::DeriveFullName(family, c.bold, -1))
        << c.position;
    EXPECT_EQ(style.GetFontSize() > 0 ? style.GetFontSize() : 0, c.size) << c.position;
  }
}

TEST(Scrap, KindsAndLineEnds) {
  VScrap scrap;
  EXPECT_FALSE(scrap.IsTextAvailable());
  VString text("a");
  text.AppendUniChar(kParagraphEnd).AppendUniChar('b');
  scrap.PutText(text, eCRM_LF);
  std::string bytes;
  ASSERT_TRUE(scrap.GetData(SCRAP_KIND_TEXT, bytes));
  EXPECT_EQ(bytes.size(), 3 * sizeof(UniChar));
  // Text from other programs comes back with 13 for any line end.
  scrap.PutUTF16(SCRAP_KIND_TEXT, VString("x\r\ny\nz"));
  VString read;
  ASSERT_TRUE(scrap.GetText(read));
  VString expected("x");
  expected.AppendUniChar(kParagraphEnd).AppendUniChar('y').AppendUniChar(kParagraphEnd).AppendUniChar('z');
  EXPECT_EQ(read, expected);

  EXPECT_FALSE(scrap.IsStyledTextAvailable());
  EXPECT_EQ(scrap.GetDocument(0), nullptr);
  scrap.PutHtmlFragment(VString("<p>not <b>ours</b></p>"));
  EXPECT_TRUE(scrap.IsStyledTextAvailable());
  VRefPtr<VDocText> document = scrap.GetDocument(0);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetTextLength(), 8);

  scrap.PutFilePaths({VString("/a/b.png"), VString("/c d.txt")});
  std::vector<VString> paths;
  ASSERT_TRUE(scrap.GetFilePaths(paths));
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[1], VString("/c d.txt"));
  // Every change counts, so that a host knows when to hand the scrap on; reading does not.
  const uLONG8 before = scrap.GetChangeCount();
  scrap.GetFilePaths(paths);
  EXPECT_EQ(scrap.GetChangeCount(), before);
  scrap.PutText(VString("t"));
  scrap.Clear();
  EXPECT_EQ(scrap.GetChangeCount(), before + 2);
  scrap.SetIsTeskDragAndDrop(true);
  scrap.Clear();
  EXPECT_FALSE(scrap.IsTeskDragAndDrop());
  EXPECT_FALSE(scrap.IsTextAvailable());
}

TEST(ContextualMenu, ChoosesThroughTheHostPresenter) {
  VContextualMenu menu(VString("popup"));
  menu.GetMenu().AddItem({VString("Left"), 10});
  menu.GetMenu().AddItem({VString("Off"), 11, false});
  EXPECT_FALSE(menu.Show(VPoint(5, 5), nullptr));  // no host: nothing chosen
  sLONG answer = 10;
  VContextualMenu::SetPresenter([&](const VMenu& shown, const VPoint&, VFrame*, sLONG) {
    EXPECT_EQ(shown.GetCount(), 2);
    return answer;
  });
  EXPECT_TRUE(menu.Show(VPoint(5, 5), nullptr));
  EXPECT_EQ(menu.GetSelectedCommandID(), 10);
  for (sLONG refused : {11, 99}) {  // disabled, unknown
    answer = refused;
    EXPECT_FALSE(menu.Show(VPoint(5, 5), nullptr));
    EXPECT_EQ(menu.GetSelectedCommandID(), kNoCommandID);
  }
  VContextualMenu::SetPresenter(nullptr);
}

TEST(Frame, CoordinatesVisibilityAndScrolling) {
  VFrame window(nullptr, VRect(0, 0, 500, 400));
  VFrame panel(&window, VRect(10, 20, 300, 300));
  VUserFrame content(&panel, VRect(5, 5, 100, 100));
  EXPECT_EQ(content.GetParentWindow(), &window);
  EXPECT_EQ(content.FrameToGlobal(VPoint(1, 1)), VPoint(16, 26));
  EXPECT_EQ(content.GlobalToFrame(VPoint(16, 26)), VPoint(1, 1));
  EXPECT_EQ(content.GetHwndBounds(), VRect(15, 25, 100, 100));
  panel.Hide();
  EXPECT_FALSE(content.IsVisible());
  panel.Show();
  EXPECT_TRUE(content.IsVisible());

  content.SetVirtualBounds(VRect(0, 0, 400, 1000));
  content.SetVirtualOrigin(VPoint(-50, 2000));
  // The origin stays inside the content: down stops where the content's end shows.
  EXPECT_EQ(content.GetVisibleVirtualRect(), VRect(0, 900, 100, 100));
  {
    VFrame child(&content);
    EXPECT_EQ(content.GetChildren().size(), 1u);
  }
  EXPECT_TRUE(content.GetChildren().empty());
}

}  // namespace
}  // namespace nubo
