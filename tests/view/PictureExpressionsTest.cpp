// Floating pictures whose picture the host computes from an expression: computed when the
// node is added, again when a style changes its expression, kept by the view's cache only
// when asked for, drawn on the page and undone with the change that computed them.
#include <map>

#include "tests/view/ViewStylesFixture.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/graphics/VPicture.h"

namespace nubo::testing {
namespace {

// 40 × 20 red and 30 × 30 blue pixels.
constexpr const char* kRedPicture =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAABwJOjsAAAAJElEQVR4nO3NMQ0AAAwEofdvupVxCwk7uy3RrGKxWCwW"
    "i8WJB336HQ594lo5AAAAAElFTkSuQmCC";
constexpr const char* kBluePicture =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAB4AAAAeCAIAAAC0Ujn1AAAAJUlEQVR4nO3MsQkAAAjAsP7/tP4guAUyp5o3arVarVar"
    "1Wr12QK3QYCq0nt/LwAAAABJRU5ErkJggg==";

// A host whose expressions are pictures, counting what it is asked.
class PictureHost : public ISpanTextRefDelegate {
 public:
  // The two pictures differ in shape as well as colour, 2:1 against 1:1, so a test can tell from
  // the bounds alone which one was placed.
  std::map<std::string, std::string> pictures{{"logo", kRedPicture}, {"seal", kBluePicture}};
  int asked = 0;

  // The expression is left as written, so a lookup uses the very text the style was given.
  void NormalizeExpression(VString&, void*, bool, bool) override {}
  bool EvaluateExpression(VSpanTextRef*, const VString& expression, VString& outResult, const VString&, void*,
                          VCacheOstrelVariables*, VObject** outObject) override {
    // Counted before the lookup, so an expression without a picture counts too.
    ++asked;
    const auto found = pictures.find(expression.ToUTF8());
    // On failure neither output is touched.
    if (found == pictures.end()) return false;
    auto data = VDocImagePictureDataManager::Get()->Retain(VString(found->second));
    *outObject = new VPicture(VPicture::FromVPictureData(data));
    // The answer is the object alone. It is handed over through outObject, and the host keeps no
    // pointer to it.
    outResult.Clear();
    return true;
  }
  bool FollowLink(bool, const VString&, void*, VCacheOstrelVariables*) override { return false; }
  bool TokenizedCodeToText(const void*, VSize, VString&) override { return false; }
  bool GetWordField(VString&, void*) override { return false; }
  bool ConvertLegacyText(const char*, VSize, VString&) override { return false; }
};

struct PictureExpressionsTest : ViewStylesFixture {
  // The host and the context go in before the first text is shown. Both are members, so they
  // already exist when this body takes their addresses.
  PictureExpressionsTest() {
    SetSpanTextRefDelegate(&host);
    // Only the address of the int matters: the host ignores the context it is given, but with a
    // null one it is not asked at all.
    view->SetDBLanguageContext(reinterpret_cast<VDBLanguageContext*>(&hostContext));
    view->SetLayoutPageMode(kLayoutPageModePage);
    Show("text");
  }
  // The members die before the inherited fixture does, so the pointers to them are withdrawn
  // first.
  ~PictureExpressionsTest() override {
    view->SetDBLanguageContext(nullptr);
    SetSpanTextRefDelegate(nullptr);
  }

  static VRefPtr<VDocClassStyle> PictureStyle(const char* expression) {
    auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE, VString());
    style->SetAnchorLayout(kAnchorLayoutInFrontOfText);
    style->SetImgOstrelExp(VString(expression));
    return style;
  }
  // EXPECT_TRUE rather than ASSERT_TRUE, which returns without a value and so cannot stand in a
  // function that returns one.
  VString AddPicture(const char* expression) {
    VString id;
    EXPECT_TRUE(view->AddFixedNode(id, kDOC_NODE_TYPE_IMAGE, PictureStyle(expression).Get(), -1));
    return id;
  }
  // Null when the node is not an image. The reference taken here ends with the statement, so the
  // result is good only as long as the document holds the node.
  const VDocImage* Picture(const VString& id) const {
    return dynamic_cast<const VDocImage*>(view->GetDocTextLayout()->GetDocument()->RetainNode(id).Get());
  }
  // The size the host's picture has on the first page, in pixels, and its colour there.
  VRect ShownBounds() {
    VDocTextLayout& layout = *view->GetDocTextLayout();
    // Laid out first, so the bounds follow the latest change. Only the first float of page 0 is
    // read, and a page without floats gives an empty rectangle.
    layout.Layout();
    const auto& floats = layout.GetPage(0).floats;
    return floats.empty() ? VRect() : floats.front().bounds;
  }
  VColor ShownColor() {
    // This also lays the page out before it is drawn. The colour is taken at the centre, away from
    // the blended edges.
    const VRect bounds = ShownBounds();
    auto gc = VGraphicContext::CreateBitmapGraphicContext(600, 850);
    view->GetDocTextLayout()->DrawPage(*gc, 0, VPoint(), 1);
    return gc->GetPixel(static_cast<sLONG>(bounds.GetLeft() + bounds.GetWidth() / 2),
                        static_cast<sLONG>(bounds.GetTop() + bounds.GetHeight() / 2));
  }

  PictureHost host;
  int hostContext = 0;
};

TEST_F(PictureExpressionsTest, AnAddedPictureShowsTheHostsPictureInOneUndoStep) {
  VString id;
  ExpectOneUndoStep([&] { id = AddPicture("logo"); });
  ASSERT_NE(Picture(id), nullptr);
  EXPECT_TRUE(VDocImagePictureDataManager::IsUrlID(Picture(id)->GetSource()));
  // Without a size of its own the picture takes the host's: 40 × 20 pixels.
  const VRect bounds = ShownBounds();
  // The ratio is compared, 40 / 20 = 2, so the test does not depend on the scale of the layout.
  EXPECT_NEAR(bounds.GetWidth() / bounds.GetHeight(), 2.0, 1e-6);
  const VColor shown = ShownColor();
  EXPECT_GT(shown.GetRed(), 200);
  EXPECT_LT(shown.GetBlue(), 50);
}

TEST_F(PictureExpressionsTest, ANewExpressionComputesANewPictureAndUndoGivesTheOldOne) {
  const VString id = AddPicture("logo");
  // Copied, to be compared after the node has changed and changed back.
  const VString red = Picture(id)->GetSource();
  ExpectOneUndoStep([&] { ASSERT_TRUE(view->ApplyClassStyleToLayout(*PictureStyle("seal"), id, false, false)); });
  const VString blue = Picture(id)->GetSource();
  EXPECT_NE(blue, red);
  EXPECT_NEAR(ShownBounds().GetWidth(), ShownBounds().GetHeight(), 1e-6) << "the floats were placed again";
  EXPECT_GT(ShownColor().GetBlue(), 200);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Picture(id)->GetSource(), red);
  EXPECT_GT(ShownColor().GetRed(), 200);

  // A style that leaves the expression as it is asks the host nothing.
  ASSERT_TRUE(view->DoRedo());
  // Read after the redo, so only what the next style causes could raise it.
  const int asked = host.asked;
  auto moved = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE, VString());
  moved->SetAnchorHOffset(VDimensionCSS(sLONG{1440}));
  ASSERT_TRUE(view->ApplyClassStyleToLayout(*moved, id, false, false));
  EXPECT_EQ(host.asked, asked);
  EXPECT_EQ(Picture(id)->GetSource(), blue);
}

TEST_F(PictureExpressionsTest, KeptPicturesServeOnlyWhenAskedFor) {
  AddPicture("logo");
  EXPECT_EQ(host.asked, 1);
  AddPicture("logo");
  EXPECT_EQ(host.asked, 2) << "the host is asked each time";
  {
    // Kept pictures may serve only while this object lives. The count stays at 2, yet the third
    // picture has a source.
    VSTEVUseCachedOstrelExp useKept(view.get());
    const VString id = AddPicture("logo");
    EXPECT_EQ(host.asked, 2);
    EXPECT_TRUE(VDocImagePictureDataManager::IsUrlID(Picture(id)->GetSource()));
  }
}

TEST_F(PictureExpressionsTest, NoPictureWithoutAContextOrAnAnswer) {
  const VString unknown = AddPicture("nothing");
  EXPECT_TRUE(Picture(unknown)->GetSource().IsEmpty());
  view->SetDBLanguageContext(nullptr);
  const VString id = AddPicture("logo");
  EXPECT_TRUE(Picture(id)->GetSource().IsEmpty());
  // The one question was for the unknown expression; without a context "logo" never reached the
  // host.
  EXPECT_EQ(host.asked, 1);
}

// A document shown in the view has its floating pictures computed.
TEST_F(PictureExpressionsTest, AShownDocumentComputesItsPictures) {
  auto document = MakeRef<VDocText>();
  document->AddChild(MakeRef<VDocParagraph>().Get());
  auto picture = MakeRef<VDocImage>();
  picture->SetAnchorLayout(kAnchorLayoutBehindText);
  picture->SetImgOstrelExp(VString("seal"));
  document->RegisterFixedNode(picture.Get());
  view->SetDocument(document.Get(), nullptr);
  const VString id = view->GetDocTextLayout()->GetDocument()->GetFixedNodes().front()->GetID();
  EXPECT_TRUE(VDocImagePictureDataManager::IsUrlID(Picture(id)->GetSource()));
  // Computing the pictures of a newly set document is not a step the user could undo.
  EXPECT_TRUE(view->GetUndoList().empty());
}

}  // namespace
}  // namespace nubo::testing
