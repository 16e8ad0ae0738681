// The editor's translations between Qt and the toolbox, which need no window.
#include <gtest/gtest.h>

#include "host/edit/QtEvents.h"
#include "host/edit/QtScrap.h"
#include "toolbox/document/DocTypes.h"
#include "toolbox/graphics/VGraphicContext.h"

namespace nubo::host {
namespace {

// A copy in one Tesk window pastes with all its kinds in another; other programs read the
// plain text with line feeds.
TEST(QtBridge, ScrapKindsTravelAsMimeTypesOfTheirOwnNames) {
  VScrap scrap;
  VString text("one");
  text.AppendUniChar(kParagraphEnd).AppendString(VString("two"));
  scrap.PutText(text);
  scrap.PutHtmlFragment(VString("<p>one</p><p>two</p>"));
  scrap.PutData(SCRAP_KIND_OQV, std::string("PK\x03\x04\0bytes", 10));
  scrap.PutFilePaths({VString("/tmp/a b.png")});

  std::unique_ptr<QMimeData> data = MimeDataFromScrap(scrap);
  EXPECT_EQ(data->text(), QStringLiteral("one\ntwo"));
  EXPECT_TRUE(data->hasHtml());
  ASSERT_EQ(data->urls().size(), 1);
  EXPECT_EQ(data->urls().at(0).toLocalFile(), QStringLiteral("/tmp/a b.png"));

  VScrap back;
  back.PutText(VString("stale"));
  FillScrapFromMimeData(*data, back);
  VString backText;
  ASSERT_TRUE(back.GetText(backText));
  EXPECT_EQ(backText, text);
  for (const VString* kind : {&SCRAP_KIND_XHTMLOstrel, &SCRAP_KIND_HTML, &SCRAP_KIND_OQV}) {
    std::string sent, received;
    ASSERT_TRUE(scrap.GetData(*kind, sent));
    ASSERT_TRUE(back.GetData(*kind, received)) << kind->ToUTF8();
    EXPECT_EQ(received, sent) << kind->ToUTF8();
  }
  std::vector<VString> paths;
  ASSERT_TRUE(back.GetFilePaths(paths));
  EXPECT_EQ(paths, std::vector<VString>{VString("/tmp/a b.png")});

  // Data without a kind the toolbox reads leaves the scrap empty, not stale.
  FillScrapFromMimeData(QMimeData(), back);
  EXPECT_FALSE(back.IsTextAvailable());
  EXPECT_FALSE(back.HasKind(SCRAP_KIND_OQV));
}

// Pictures go to other programs as image/png; what comes back is decoded, and damaged image
// data leaves no picture.
TEST(QtBridge, PicturesTravelAsImageTypes) {
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(2, 2);
  VRefPtr<VPictureData> pixels = gc->CreatePictureData();
  VRefPtr<VPictureData> png = pixels->ConvertToPreferredMIMEType("image/png");
  ASSERT_TRUE(png);
  VScrap scrap;
  scrap.PutPicture(*png);
  std::unique_ptr<QMimeData> data = MimeDataFromScrap(scrap);
  ASSERT_TRUE(data->hasFormat(QStringLiteral("image/png")));

  VScrap back;
  FillScrapFromMimeData(*data, back);
  ASSERT_TRUE(back.IsPictureAvailable());
  EXPECT_EQ(back.GetPicture()->GetWidth(), 2);

  QMimeData damaged;
  damaged.setData(QStringLiteral("image/png"), QByteArray("\x89PNG broken"));
  FillScrapFromMimeData(damaged, back);
  EXPECT_FALSE(back.IsPictureAvailable());
}

TEST(QtBridge, KeysBecomeTheViewsKeyEvents) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    sLONG code;  // kKeyNone: no event at all
    uLONG bits;
    const char16_t* typed;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), 'a', kModifierNone, u"a"},
      {Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), 'A', kModifierShift, u"A"},
      {Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"), 'B', kModifierControl, u""},  // a shortcut
      {Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier, QString(), kKeyLeft, kModifierShift | kModifierControl,
       u""},
      {Qt::Key_Enter, Qt::NoModifier, QStringLiteral("\r"), kKeyReturn, kModifierNone, u""},
      {Qt::Key_Backspace, Qt::AltModifier, QStringLiteral("\b"), kKeyBackspace, kModifierAlternate, u""},
      {Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"), kKeyDelete, kModifierNone, u""},
      {Qt::Key_unknown, Qt::NoModifier, QStringLiteral("é"), u'é', kModifierNone, u"é"},  // from a dead key
      {Qt::Key_Shift, Qt::ShiftModifier, QString(), kKeyNone, kModifierNone, u""},
  };
  for (const Case& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    const std::optional<VKeyEvent> key = KeyEventFromQt(event);
    if (c.code == kKeyNone) {
      EXPECT_FALSE(key) << c.key;
      continue;
    }
    ASSERT_TRUE(key) << c.key;
    EXPECT_EQ(key->GetKeyCode(), c.code) << c.key;
    EXPECT_EQ(key->GetModifiers(), c.bits) << c.key;
    EXPECT_EQ(key->GetText(), VString(c.typed)) << c.key;
  }
}

}  // namespace
}  // namespace nubo::host
