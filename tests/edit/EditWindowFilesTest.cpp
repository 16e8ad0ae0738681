// The editor's window on Qt's off-screen platform, with the component loaded as tesk-edit
// loads it: files that cannot be opened or saved give alerts and lose nothing.
#include "host/edit/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string_view>

#include "OffscreenApplication.h"
#include "host/HostLoader.h"
#include "tests/legacy/LegacyWriter.h"
#include "toolbox/core/VAlert.h"
#include "toolbox/gui/ILayoutEditDelegate.h"

namespace nubo::host {
namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

constexpr const char* kOwnHTMLStart = R"(<html xmlns:qz="http://tesk.example/ns/qz"><body>)";

// Answers the next modal dialog with `answer` once it shows; a dialog that does not come fails
// the test.
void AnswerNextDialog(std::function<void(QWidget&)> answer) {
  auto tries = std::make_shared<int>(0);
  auto poll = std::make_shared<std::function<void()>>();
  // The poll holds itself weakly; the pending timer holds it, so it goes with the last one.
  std::weak_ptr<std::function<void()>> self = poll;
  *poll = [answer = std::move(answer), tries, self] {
    if (QWidget* dialog = QApplication::activeModalWidget()) return answer(*dialog);
    if (++*tries < 200) {
      if (auto again = self.lock()) QTimer::singleShot(10, [again] { (*again)(); });
      return;
    }
    ADD_FAILURE() << "no dialog showed";
  };
  QTimer::singleShot(0, [poll] { (*poll)(); });
}

// Clicks a message box's button; any other dialog, or a box without it, is closed.
std::function<void(QWidget&)> ClickButton(const QString& text) {
  return [text](QWidget& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
      for (QAbstractButton* button : box->buttons())
        if (button->text() == text) return button->click();
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    if (auto* modal = qobject_cast<QDialog*>(&dialog)) modal->reject();
  };
}

struct EditWindowFilesTest : ::testing::Test {
  void SetUp() override {
    testing::EnsureOffscreenApplication();
    VString message;
    ASSERT_TRUE(loader.Load(DefaultComponentLibraryPath(), message)) << message.ToUTF8();
    tesk = loader.CreateTesk();
    ASSERT_TRUE(tesk);
    VAlert::SetPresenter([this](const VString& message, const VString& detail) {
      alerts.push_back(message.ToUTF8() + " " + detail.ToUTF8());
    });
    folder = std::filesystem::temp_directory_path() / ("tesk-edit-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "sub");
    // A file Tesk wrote: it saves over it without asking.
    std::ofstream(folder / "sub" / "note.html") << kOwnHTMLStart << "<p>note</p></body></html>";
    window = std::make_unique<EditWindow>(*tesk, tesk);
  }
  void TearDown() override {
    window.reset();
    VAlert::SetPresenter(nullptr);
    std::filesystem::remove_all(folder);
    if (tesk) tesk->Release();
  }
  std::string Shown() const {
    VString text;
    window->GetViewWidget().GetView()->GetText(text);
    return text.ToUTF8();
  }
  QAction* Action(const QString& text) const {
    for (QAction* action : window->findChildren<QAction*>()) {
      if (action->text() == text) return action;
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
    return nullptr;
  }
  void Trigger(const QString& text) {
    if (QAction* action = Action(text)) action->trigger();
  }
  // A key as the user types it, through the widget, which tells the window.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&window->GetViewWidget(), &press);
  }
  QString Title() const { return window->windowTitle(); }

  HostLoader loader;
  CTesk* tesk = nullptr;
  std::vector<std::string> alerts;
  std::filesystem::path folder;
  std::unique_ptr<EditWindow> window;
};

TEST_F(EditWindowFilesTest, AFileThatDoesNotOpenLeavesTheShownDocument) {
  ASSERT_TRUE(window->OpenFile(QString::fromStdString((folder / "sub" / "note.html").string())));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("note.html - Tesk"));
  std::ofstream(folder / "broken.tesk") << "PK\x03\x04 broken";
  for (const char* name : {"missing.html", "broken.tesk"}) {
    alerts.clear();
    EXPECT_FALSE(window->OpenFile(QString::fromStdString((folder / name).string())));
    ASSERT_EQ(alerts.size(), 1u) << name;
    EXPECT_NE(alerts[0].find(std::string("\"") + name + "\" could not be opened."), std::string::npos) << alerts[0];
    EXPECT_EQ(Shown(), "note");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("note.html - Tesk"));
  }
}

TEST_F(EditWindowFilesTest, AFailedSaveKeepsTheEditsAndTheFile) {
  const std::filesystem::path note = folder / "sub" / "note.html";
  ASSERT_TRUE(window->OpenFile(QString::fromStdString(note.string())));
  window->GetViewWidget().GetView()->DoKeyDown(VKeyEvent(VString("x")));
  std::filesystem::remove_all(folder / "sub");
  Trigger(QStringLiteral("&Save"));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("\"note.html\" could not be saved. The data could not be written."), std::string::npos)
      << alerts[0];
  EXPECT_FALSE(std::filesystem::exists(note));
  EXPECT_EQ(Shown(), "xnote");

  // Once the folder is back, the same edits save in place.
  std::filesystem::create_directories(folder / "sub");
  Trigger(QStringLiteral("&Save"));
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_NE(Slurp(note).find("xnote"), std::string::npos);
}

// Bold goes by what shows: a heading bold from its style sheet turns plain, then bold again.
TEST_F(EditWindowFilesTest, BoldTurnsOffWhatIsBoldAllOver) {
  std::ofstream(folder / "heading.html") << "<h1>Title</h1><p>plain</p>";
  ASSERT_TRUE(window->OpenFile(QString::fromStdString((folder / "heading.html").string())));
  auto& view = static_cast<VTeskView&>(*window->GetViewWidget().GetView());
  auto isBold = [&view](sLONG start, sLONG end) {
    VString font;
    double size = 0;
    bool bold = false, italic = false, underline = false, strikeout = false;
    uLONG color = 0, backColor = 0;
    sLONG justification = 0;
    const uLONG mixed = view.GetCharacterFormat(font, size, bold, italic, underline, strikeout, color, backColor,
                                                justification, VTeskView::kFormatBold, start, end);
    return bold && (mixed & VTeskView::kFormatBold) == 0;
  };
  ASSERT_TRUE(isBold(0, 5));
  view.SelectRange(0, 5);
  Trigger(QStringLiteral("&Bold"));
  EXPECT_FALSE(isBold(0, 5));
  Trigger(QStringLiteral("&Bold"));
  EXPECT_TRUE(isBold(0, 5));
  // Over a mixed selection it turns on.
  view.SelectRange(3, 9);
  Trigger(QStringLiteral("&Bold"));
  EXPECT_TRUE(isBold(3, 5));
  EXPECT_TRUE(isBold(6, 9));
}

// Copy and Cut take a selected floating picture, though no text is selected.
TEST_F(EditWindowFilesTest, CopyAndCutTakeASelectedFloatingPicture) {
  std::ofstream(folder / "floating.html")
      << R"(<html xmlns:qz="http://tesk.example/ns/qz"><body><img qz:anchor-layout="1" qz:float="" )"
      << R"(src="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==" )"
      << R"(style="width:2cm;height:2cm"><p>Text</p></body></html>)";
  ASSERT_TRUE(window->OpenFile(QString::fromStdString((folder / "floating.html").string())));
  auto& view = static_cast<VTeskView&>(*window->GetViewWidget().GetView());
  const VDocText& document = *view.GetDocTextLayout()->GetDocument();
  ASSERT_EQ(document.GetFixedNodes().size(), 1u);
  view.SelectFixedNode(document.GetFixedNodes()[0]->GetID());
  ASSERT_TRUE(view.GetLayoutEditDelegate()->IsFixedNodeSelected());
  ASSERT_TRUE(view.IsSelectionEmpty());
  VScrap& clipboard = VScrap::GetPublicScrap();
  clipboard.Clear();
  Trigger(QStringLiteral("&Copy"));
  EXPECT_TRUE(clipboard.IsPictureAvailable());
  EXPECT_TRUE(clipboard.HasKind(SCRAP_KIND_OQV));
  EXPECT_EQ(document.GetFixedNodes().size(), 1u);
  clipboard.Clear();
  Trigger(QStringLiteral("Cu&t"));
  EXPECT_TRUE(clipboard.IsPictureAvailable());
  EXPECT_TRUE(document.GetFixedNodes().empty());
  EXPECT_EQ(Shown(), "Text");
}

// The title shows unsaved changes; the Format menu shows the faces of the selection.
TEST_F(EditWindowFilesTest, TheTitleAndTheFormatMenuFollowTheDocument) {
  std::ofstream(folder / "faces.html") << "<p><b>Bold</b> <i>slanted</i> plain</p>";
  const std::filesystem::path faces = folder / "faces.html";
  ASSERT_TRUE(window->OpenFile(QString::fromStdString(faces.string())));
  EXPECT_EQ(Title(), QStringLiteral("faces.html - Tesk"));
  auto& view = static_cast<VTeskView&>(*window->GetViewWidget().GetView());
  auto checks = [this] {
    return std::string{Action(QStringLiteral("&Bold"))->isChecked() ? 'B' : '-',
                       Action(QStringLiteral("&Italic"))->isChecked() ? 'I' : '-',
                       Action(QStringLiteral("&Underline"))->isChecked() ? 'U' : '-'};
  };
  struct Case {
    sLONG start, end;
    std::string checked;
  } cases[] = {{0, 4, "B--"}, {5, 12, "-I-"}, {0, 12, "---"}, {13, 18, "---"}, {2, 2, "B--"}};
  for (const Case& c : cases) {
    view.SelectRange(c.start, c.end);
    window->GetViewWidget().Refresh();
    EXPECT_EQ(checks(), c.checked) << c.start << "-" << c.end;
  }
  // Underline at a caret waits for the next key and shows checked; typing is a change.
  view.SelectRange(18, 18);
  Trigger(QStringLiteral("&Underline"));
  EXPECT_EQ(checks(), "--U");
  Press(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  EXPECT_EQ(Title(), QStringLiteral("faces.html* - Tesk"));
  EXPECT_EQ(checks(), "--U");
  AnswerNextDialog(ClickButton(QStringLiteral("&Rewrite")));
  Trigger(QStringLiteral("&Save"));
  EXPECT_EQ(Title(), QStringLiteral("faces.html - Tesk"));
  EXPECT_TRUE(alerts.empty());
}

// Control+Home goes to the start and shows the top of the first page, not only its first line.
TEST_F(EditWindowFilesTest, ControlHomeShowsTheTopOfTheFirstPage) {
  std::string paragraphs;
  for (int i = 0; i < 90; ++i) paragraphs += "<p>Line " + std::to_string(i) + "</p>";
  std::ofstream(folder / "long.html") << paragraphs;
  ASSERT_TRUE(window->OpenFile(QString::fromStdString((folder / "long.html").string())));
  window->resize(600, 400);
  window->show();
  QApplication::processEvents();
  VStyledTextEditView& view = *window->GetViewWidget().GetView();
  Press(Qt::Key_End, Qt::ControlModifier);
  ASSERT_GT(view.GetVirtualOrigin().GetY(), view.GetVirtualBounds().GetTop());
  Press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(view.GetCaretPosition(), 0);
  EXPECT_EQ(view.GetVirtualOrigin().GetY(), view.GetVirtualBounds().GetTop());
}

// A file Tesk did not write is rewritten only when the user says so, and Save As is offered.
TEST_F(EditWindowFilesTest, SavingOverAFileOfAnotherProgramAsksFirst) {
  const std::filesystem::path page = folder / "page.html";
  const std::string original = "<html><body><p>Their page</p></body></html>";
  std::ofstream(page) << original;
  ASSERT_TRUE(window->OpenFile(QString::fromStdString(page.string())));
  Press(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  auto pressButton = [](const QString& text) {
    return [text](QWidget& dialog) {
      if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        EXPECT_NE(box->text().indexOf(QStringLiteral("\"page.html\" was not written by Tesk.")), -1)
            << box->text().toStdString();
      }
      ClickButton(text)(dialog);
    };
  };
  AnswerNextDialog(pressButton(QStringLiteral("Cancel")));
  Trigger(QStringLiteral("&Save"));
  EXPECT_EQ(Slurp(page), original);
  EXPECT_EQ(Title(), QStringLiteral("page.html* - Tesk"));
  AnswerNextDialog(pressButton(QStringLiteral("&Rewrite")));
  Trigger(QStringLiteral("&Save"));
  EXPECT_NE(Slurp(page).find("xmlns:qz"), std::string::npos);
  EXPECT_EQ(Title(), QStringLiteral("page.html - Tesk"));
  // Once it is Tesk's, it saves without asking.
  Press(Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
  Trigger(QStringLiteral("&Save"));
  EXPECT_NE(Slurp(page).find("xyTheir page"), std::string::npos);
  EXPECT_TRUE(alerts.empty());
}

// Save As proposes the file's name with the extension of the filter shown, and follows the
// filter the user picks.
TEST_F(EditWindowFilesTest, SaveAsProposesANameForTheFilter) {
  std::ofstream(folder / "letter.doc", std::ios::binary) << legacytest::Letter(legacytest::Order::kLittle);
  std::ofstream(folder / "page.htm") << "<p>Their page</p>";
  struct Case {
    std::string file;
    std::string proposed;
    std::string afterFilterChange;  // to the other filter
  } cases[] = {{"letter.doc", "letter.tesk", "letter.html"}, {"page.htm", "page.htm", "page.tesk"}};
  for (const Case& c : cases) {
    alerts.clear();
    ASSERT_TRUE(window->OpenFile(QString::fromStdString((folder / c.file).string()))) << alerts.front();
    std::string proposed, changed;
    AnswerNextDialog([&](QWidget& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      ASSERT_NE(files, nullptr);
      proposed = QFileInfo(files->selectedFiles().value(0)).fileName().toStdString();
      const QStringList filters = files->nameFilters();
      const QString other = filters.at(filters.indexOf(files->selectedNameFilter()) == 0 ? 1 : 0);
      files->selectNameFilter(other);
      emit files->filterSelected(other);
      changed = QFileInfo(files->selectedFiles().value(0)).fileName().toStdString();
      files->reject();
    });
    Trigger(QStringLiteral("Save &As…"));
    EXPECT_EQ(proposed, c.proposed) << c.file;
    EXPECT_EQ(changed, c.afterFilterChange) << c.file;
  }
}

// Printing writes the pages asked for as a PDF file; a file that cannot be written gives an
// alert and nothing on disk.
TEST_F(EditWindowFilesTest, PrintsPagesToAPDFFile) {
  constexpr int kLines = 90;  // more than a page holds
  std::string paragraphs;
  for (int i = 0; i < kLines; ++i) paragraphs += "<p>Line " + std::to_string(i) + "</p>";
  std::ofstream(folder / "long.html") << paragraphs;
  ASSERT_TRUE(window->OpenFile(QString::fromStdString((folder / "long.html").string())));
  // A page object is "/Type /Page", not the "/Type /Pages" of the tree that holds them.
  auto pageCount = [](const std::string& pdf) {
    constexpr std::string_view kPage = "/Type /Page", kPageTree = "/Type /Pages";
    size_t pages = 0;
    for (size_t at = pdf.find(kPage); at != std::string::npos; at = pdf.find(kPage, at + 1))
      if (pdf.compare(at, kPageTree.size(), kPageTree) != 0) ++pages;
    return pages;
  };
  const std::filesystem::path all = folder / "all.pdf";
  ASSERT_TRUE(window->PrintToPDF(QString::fromStdString(all.string()), 0, -1));
  const size_t pages = pageCount(Slurp(all));
  EXPECT_GE(pages, 2u);
  const std::filesystem::path second = folder / "second.pdf";
  ASSERT_TRUE(window->PrintToPDF(QString::fromStdString(second.string()), 1, 1));
  EXPECT_EQ(pageCount(Slurp(second)), 1u);
  EXPECT_TRUE(alerts.empty());

  const std::filesystem::path nowhere = folder / "missing" / "out.pdf";
  EXPECT_FALSE(window->PrintToPDF(QString::fromStdString(nowhere.string()), 0, -1));
  EXPECT_FALSE(window->PrintToPDF(QString::fromStdString((folder / "none.pdf").string()), 50, -1));
  EXPECT_EQ(alerts.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(nowhere));
  EXPECT_FALSE(std::filesystem::exists(folder / "none.pdf"));
}

}  // namespace
}  // namespace nubo::host
