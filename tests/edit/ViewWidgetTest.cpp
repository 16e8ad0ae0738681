// The view widget on Qt's off-screen platform, with the base view: what Qt sends reaches the
// view as the view's own events.
#include "host/edit/ViewWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "OffscreenApplication.h"

namespace nubo::host {
namespace {

struct ViewWidgetTest : ::testing::Test {
  ViewWidgetTest() {
    testing::EnsureOffscreenApplication();
    widget = std::make_unique<ViewWidget>();
    widget->resize(400, 300);
    auto made = std::make_unique<VStyledTextEditView>(widget->GetWindowFrame(), 0, VRect(), VPoint());
    view = made.get();
    widget->SetView(std::move(made));
    view->SetText(VString("Hello world"));
    view->SelectRange(6, 11);
  }
  std::string Text() const {
    VString text;
    view->GetText(text);
    return text.ToUTF8();
  }
  void Compose(const QString& preedit, const QString& commit = QString()) {
    QInputMethodEvent event(preedit, {});
    if (!commit.isNull()) event.setCommitString(commit);
    QApplication::sendEvent(widget.get(), &event);
  }

  std::unique_ptr<ViewWidget> widget;
  VStyledTextEditView* view = nullptr;  // the widget's
};

// Each step of a composition replaces the text the one before typed; the commit stays.
TEST_F(ViewWidgetTest, ACompositionReplacesTheSelectionStepByStep) {
  Compose(QStringLiteral("W"));
  EXPECT_EQ(Text(), "Hello W");
  Compose(QStringLiteral("Wel"));
  EXPECT_EQ(Text(), "Hello Wel");
  Compose(QString(), QStringLiteral("Welt"));
  EXPECT_EQ(Text(), "Hello Welt");
  // Committed text without a composition is typed at the caret.
  Compose(QString(), QStringLiteral("!"));
  EXPECT_EQ(Text(), "Hello Welt!");
}

TEST_F(ViewWidgetTest, ACancelledCompositionLeavesNothing) {
  Compose(QStringLiteral("ni"));
  EXPECT_EQ(Text(), "Hello ni");
  Compose(QString(), QString());
  EXPECT_EQ(Text(), "Hello ");
}

TEST_F(ViewWidgetTest, KeysTypeMoveAndDeleteThroughTheView) {
  view->SelectRange(5, 5);
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
  } keys[] = {
      {Qt::Key_Comma, Qt::NoModifier, QStringLiteral(",")},
      {Qt::Key_End, Qt::NoModifier, QString()},
      {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")},
      {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, QString()},
      {Qt::Key_W, Qt::ShiftModifier, QStringLiteral("W")},
  };
  for (const auto& key : keys) {
    QKeyEvent event(QEvent::KeyPress, key.key, key.modifiers, key.text);
    QApplication::sendEvent(widget.get(), &event);
  }
  EXPECT_EQ(Text(), "Hello, W");
}

// A drag from another program brings MIME data: the view takes its text where it is dropped,
// and data that does not read drops nothing.
TEST_F(ViewWidgetTest, ADropFromAnotherProgramPastesItsTextAndRefusesDamagedData) {
  auto drop = [&](QMimeData& data) {
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &enter);
    QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &event);
    return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
  };
  QMimeData text;
  text.setText(QStringLiteral("Dropped "));
  EXPECT_EQ(drop(text), Qt::MoveAction);
  EXPECT_NE(Text().find("Dropped "), std::string::npos);
  const std::string before = Text();
  QMimeData damaged;
  damaged.setText(QStringLiteral("fallback"));
  damaged.setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1 {\\b unclosed"));
  EXPECT_EQ(drop(damaged), Qt::IgnoreAction);
  EXPECT_EQ(Text(), before);
}

}  // namespace
}  // namespace nubo::host
