#include "host/HostViews.h"

#include <gtest/gtest.h>

#include "host/HostDocuments.h"
#include "host/HostExpressions.h"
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

// The view works in the host's context: the expressions of what it shows take the host's
// values, without an export that evaluates them.
TEST_F(HostViewsTest, TheViewEvaluatesInTheHostsContext) {
  HostExpressions expressions;
  expressions.SetVariable(VString("$total"), VString("42 EUR"));
  SetSpanTextRefDelegate(&expressions);
  HostDocument document =
      WrapDocument(*tesk, tesk->CreateDocumentObjectFromHTML(
                              VString(R"(<html xmlns:qz="http://tesk.example/ns/qz"><body><p>Total <span qz:ref="0" )"
                                      R"(qz:source="$total">?</span></p></body></html>)"),
                              tesk));
  ASSERT_TRUE(document);
  VFrame window(nullptr, VRect(0, 0, 800, 600));
  std::unique_ptr<VTeskView> view = ShowInNewView(*tesk, *document.document, &window, window.GetBounds(), 0, tesk);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetDBLanguageContext(), static_cast<VDBLanguageContext*>(static_cast<void*>(tesk)));
  EXPECT_TRUE(view->EvalExpressions(0, -1));
  VString html;
  // Exported as it stands: nothing evaluates it on the way out.
  ASSERT_TRUE(document.document->ExportHTML(html, 0, 0, nullptr, 0));
  EXPECT_GE(html.Find(VString(R"(qz:value="42 EUR")")), 0) << html.ToUTF8();
  view.reset();
  SetSpanTextRefDelegate(nullptr);
}

}  // namespace
}  // namespace nubo::host
