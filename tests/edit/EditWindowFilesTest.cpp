// The editor's window on Qt's off-screen platform, with the component loaded as tesk-edit
// loads it: files that cannot be opened or saved give alerts and lose nothing.
#include "host/edit/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "OffscreenApplication.h"
#include "host/HostLoader.h"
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
    std::ofstream(folder / "sub" / "note.html") << "<p>note</p>";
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
  void Trigger(const QString& text) {
    for (QAction* action : window->findChildren<QAction*>()) {
      if (action->text() == text) return action->trigger();
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
  }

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
