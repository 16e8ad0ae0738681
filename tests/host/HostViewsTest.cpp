#include "host/HostViews.h"

#include <gtest/gtest.h>

#include "host/HostDocuments.h"
#include "host/HostLoader.h"
#include "toolbox/layout/IDocText.h"

namespace nubo::host {
namespace {

struct HostViewsTest : ::testing::Test {
  void SetUp() override {
    VString message;
    ASSERT_TRUE(loader.Load(VString(TESK_LIBRARY_PATH), message)) << message.ToUTF8();
    tesk = loader.CreateTesk();
    ASSERT_TRUE(tesk);
  }
  void TearDown() override {
    if (tesk) tesk->Release();
  }
  HostLoader loader;
  CTesk* tesk = nullptr;
};

VString DocumentText(ITeskIntf& document) {
  VString text;
  if (IDocText* access = document.BeginDocumentAccess(true, false)) access->GetText(text, 0, -1);
  document.EndDocumentAccess();
  return text;
}

// The editor and the benchmarks show an opened document the same way: all of it, in pages,
// with its linked pictures found beside the file.
TEST_F(HostViewsTest, ShowsAnOpenedDocumentInPages) {
  HostDocument document = OpenDocument(*tesk, VString(TESK_SOURCE_DIR "/samples/tour.html"), tesk);
  ASSERT_TRUE(document);
  const VString text = DocumentText(*document.document);
  VFrame window(nullptr, VRect(0, 0, 800, 600));
  std::unique_ptr<VTeskView> view = ShowInNewView(*tesk, *document.document, &window, window.GetBounds(), 0);
  ASSERT_TRUE(view);
  // A host reaches the view through the base view's operations and the virtual ones: the
  // component's own are in the library it loaded.
  const VStyledTextEditView& base = *view;
  EXPECT_EQ(base.GetLayoutPageMode(), kLayoutPageModePage);
  VString shownText;
  view->GetText(shownText);
  EXPECT_EQ(shownText, text);
  EXPECT_FALSE(view->GetDocTextLayout()->GetDocument()->GetBaseFolder().IsEmpty());
  // Laid out from what it shows: every page of it, the landscape one the widest.
  EXPECT_EQ(view->GetDocTextLayout()->GetPageCount(), 4);
  EXPECT_GT(view->GetVirtualBounds().GetWidth(), window.GetBounds().GetWidth());
}

}  // namespace
}  // namespace nubo::host
