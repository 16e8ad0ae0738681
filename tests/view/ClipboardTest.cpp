// Copy, cut, clear and paste in the view: our own kind carries a fragment whole between views,
// a cut deletes only what reached the scrap, and damaged clipboard data pastes nothing.
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/objects/ScriptingFixture.h"
#include "tests/view/ViewStylesFixture.h"
#include "toolbox/core/VFile.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/gui/VScrap.h"

namespace nubo::testing {
namespace {

// Each test runs the same loop: put content in a view, select a range, let DoCopy or DoCut fill a
// VScrap, then paste it back or into a second VTeskView on the same window. Results are read from
// the text, the saved markup, the fixed nodes and the undo list. The scrap is a member, so every
// test starts with its own, while the copies within one test go into the same one. A refused paste
// or cut has to leave the document as it was, which the tests check through ExpectNoChange.
struct ClipboardTest : ViewStylesFixture {
  VScrap scrap;
};

TEST_F(ClipboardTest, CopyAndPasteBetweenViewsKeepsEverything) {
  LoadRichDocument();
  view->SelectAll();
  ASSERT_TRUE(view->DoCopy(scrap));
  // One copy offers the same range in several kinds at once, so that a reader can take the richest
  // one it knows. The failure message names the kind that is absent.
  for (const VString* kind : {&SCRAP_KIND_TEXT, &SCRAP_KIND_OQV, &SCRAP_KIND_SPAN, &SCRAP_KIND_SPAN_EXT,
                              &SCRAP_KIND_HTML, &SCRAP_KIND_TEXT_RTF})
    EXPECT_TRUE(scrap.HasKind(*kind)) << kind->ToUTF8();

  VTeskView other(&window, 0, VRect(0, 0, 800, 600), VPoint());
  other.SetFocus(true);
  other.SetText(T("x"));
  // The history is emptied after SetText, so the single entry counted below can only be the paste.
  // With everything selected, the paste replaces the "x" as well, and that replacement must not
  // become a second step.
  other.ClearUndoHistory();
  other.SelectAll();
  ASSERT_TRUE(other._DoPaste(scrap, false));
  EXPECT_EQ(other.GetUndoList().size(), 1u);
  VString html;
  VDocHTMLParserSerializer::Get()->Serialize(*other.GetDocTextLayout()->GetDocument(), html, 0, 0, 0, nullptr, nullptr,
                                             nullptr);
  const std::string pasted = html.ToUTF8();
  // Each string marks a different part of the rich document, and the message names the one that
  // got lost on the way.
  for (const char* kept : {"note", "<table", "data:image/png", "$qv_total", "The end"})
    EXPECT_NE(pasted.find(kept), std::string::npos) << kept;
}

TEST_F(ClipboardTest, APlainCopyLeavesOurKindOut) {
  Show("hello world/second");
  // Range 0 to 5 stays inside the first paragraph and holds no reference, so plain text, span
  // markup and HTML can express it and the package is left out.
  Select(0, 5);
  ASSERT_TRUE(view->DoCopy(scrap));
  EXPECT_FALSE(scrap.HasKind(SCRAP_KIND_OQV));
  VString text;
  ASSERT_TRUE(scrap.GetText(text));
  EXPECT_EQ(text.ToUTF8(), "hello");
  EXPECT_TRUE(scrap.HasKind(SCRAP_KIND_SPAN));
  EXPECT_TRUE(scrap.HasKind(SCRAP_KIND_HTML));
  // A copy across a paragraph end carries the package.
  Select(6, 14);
  // The paragraph end sits at 11, so 6 to 14 takes "world", that end and "se". This is the
  // smallest change from the copy above that makes the package necessary.
  ASSERT_TRUE(view->DoCopy(scrap));
  EXPECT_TRUE(scrap.HasKind(SCRAP_KIND_OQV));
}

TEST_F(ClipboardTest, CutAndPasteAreOneUndoStepEach) {
  Show("hello world");
  Select(0, 6);
  // An ASSERT inside a lambda returns from the lambda alone. The test goes on after it, which is
  // why the text is checked again after each step.
  ExpectOneUndoStep([&] { ASSERT_TRUE(view->DoCut(scrap)); });
  EXPECT_EQ(Text(), "world");
  // Cutting "hello " left the five characters of "world", so 5 is the end of the text and the
  // paste is appended. DoClear further down then removes characters 0 to 5 without being given a
  // scrap.
  Select(5, 5);
  ExpectOneUndoStep([&] { ASSERT_TRUE(view->_DoPaste(scrap, false)); });
  EXPECT_EQ(Text(), "worldhello ");
  Select(0, 5);
  ExpectOneUndoStep([&] { ASSERT_TRUE(view->DoClear()); });
  EXPECT_EQ(Text(), "hello ");
}

TEST_F(ClipboardTest, PicturesTravelAsPicturesAndFiles) {
  Load(std::string("<p>A <img src=\"data:image/png;base64,") + kDotPNG + "\" alt=\"dot\"> here</p>");
  // The picture counts as one character: "A " fills 0 and 1, the picture is at 2 and " here"
  // follows, eight characters in all. Selecting 2 to 3 therefore copies the picture alone.
  Select(2, 3);
  ASSERT_TRUE(view->DoCopy(scrap));
  ASSERT_TRUE(scrap.IsPictureAvailable());
  EXPECT_TRUE(scrap.HasKind(SCRAP_KIND_OQV));  // a picture is a reference

  // A picture alone, as other programs leave it, goes in inline with its data.
  VScrap pictureOnly;
  // The second scrap receives nothing but the picture, so the paste cannot fall back on the
  // package or the markup of the first copy. The length grows from 8 to 9, and the name
  // "image/png" tells the pasted picture from the first one, whose alt text is "dot".
  pictureOnly.PutPicture(*scrap.GetPicture());
  Select(0, 0);
  ExpectOneUndoStep([&] { ASSERT_TRUE(view->_DoPaste(pictureOnly, false)); });
  EXPECT_EQ(view->GetTextLength(), 9);
  EXPECT_NE(Saved().find("alt=\"image/png\""), std::string::npos);

  // A file is read only as a picture, and named by its file name.
  const std::string folder = ::testing::TempDir();
  const std::string picturePath = folder + "/pasted-dot.png";
  const std::string textPath = folder + "/pasted-note.txt";
  VRefPtr<VPictureData> dot = scrap.GetPicture();
  // The bytes of the copied picture are written out as they are, so the file holds a real picture.
  // The text file beside it exists and is readable too, which means that its refusal comes from
  // its content and not from a failed read.
  ASSERT_EQ(MakeRef<VFile>(VFilePath(VString(picturePath)))->WriteAll(std::string(dot->GetBytes())), VE_OK);
  ASSERT_EQ(MakeRef<VFile>(VFilePath(VString(textPath)))->WriteAll("not a picture"), VE_OK);
  VScrap files;
  files.PutFilePaths({VString(picturePath)});
  ExpectOneUndoStep([&] { ASSERT_TRUE(view->_DoPaste(files, false)); });
  EXPECT_NE(Saved().find("alt=\"pasted-dot.png\""), std::string::npos);
  files.PutFilePaths({VString(textPath)});
  ExpectNoChange([&] { EXPECT_FALSE(view->_DoPaste(files, false)); });
}

TEST_F(ClipboardTest, TextOfOneCellPastesWithoutItsTable) {
  Load("<table><tr><td>alpha beta</td><td>b</td></tr></table><p>after</p>");
  Select(0, 5);
  ASSERT_TRUE(view->DoCopy(scrap));
  // The end is taken before the caret moves there, behind "after" and outside the table, where a
  // table brought along by the paste would show.
  const sLONG end = view->GetTextLength();
  Select(end, end);
  ASSERT_TRUE(view->_DoPaste(scrap, false));
  // "after" and "alpha" have five characters each, so the last ten show that the cell's text
  // joined the paragraph without a break between them.
  EXPECT_EQ(Text().substr(Text().size() - 10), "afteralpha");
  const std::string saved = Saved();
  // The first and the last occurrence are at the same place when the markup has a single table, so
  // the paste added no second one.
  EXPECT_EQ(saved.find("<table"), saved.rfind("<table"));
}

TEST_F(ClipboardTest, AFloatingPictureIsCopiedAloneAndPastedFloatingOrInline) {
  Show("text stays");
  view->SetLayoutPageMode(kLayoutPageModePage);
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  style->SetProperty(kDOC_PROP_IMG_SOURCE, VDocProperty(VString("data:image/png;base64,") + VString(kDotPNG)));
  style->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  VString id("photo");
  ASSERT_TRUE(view->AddFixedNode(id, kDOC_NODE_TYPE_IMAGE, style.Get(), -1));
  view->ClearUndoHistory();
  // A range of text is selected before the picture is. The copy has to take the picture alone, and
  // the missing text and span kinds below prove that "text" did not come along.
  Select(0, 4);
  view->SelectFixedNode(id);
  ASSERT_TRUE(view->IsFixedNodeSelected());

  ASSERT_TRUE(view->DoCopy(scrap));
  EXPECT_TRUE(scrap.HasKind(SCRAP_KIND_OQV));
  EXPECT_TRUE(scrap.IsPictureAvailable());
  EXPECT_FALSE(scrap.IsTextAvailable());
  EXPECT_FALSE(scrap.HasKind(SCRAP_KIND_SPAN));

  // Clear removes the picture and leaves the text selection alone.
  ExpectOneUndoStep([&] { ASSERT_TRUE(view->DoClear()); });
  EXPECT_TRUE(view->GetDocTextLayout()->GetDocument()->GetFixedNodes().empty());
  EXPECT_EQ(Text(), "text stays");

  // In page mode the picture becomes a fixed node again. It takes no place in the text, so the
  // length stays at the five characters of "other".
  VTeskView other(&window, 0, VRect(0, 0, 800, 600), VPoint());
  other.SetFocus(true);
  other.SetText(T("other"));
  other.SetLayoutPageMode(kLayoutPageModePage);
  ASSERT_TRUE(other._DoPaste(scrap, false));
  ASSERT_EQ(other.GetDocTextLayout()->GetDocument()->GetFixedNodes().size(), 1u);
  EXPECT_EQ(other.GetTextLength(), 5);

  // In draft mode the same scrap gives no fixed node. The picture goes in at the caret as one
  // character, so "draft" grows from 5 to 6.
  VTeskView draft(&window, 0, VRect(0, 0, 800, 600), VPoint());
  draft.SetFocus(true);
  draft.SetText(T("draft"));
  draft.SetLayoutPageMode(kLayoutPageModeDraft);
  draft.SelectRange(5, 5);
  ASSERT_TRUE(draft._DoPaste(scrap, false));
  EXPECT_TRUE(draft.GetDocTextLayout()->GetDocument()->GetFixedNodes().empty());
  EXPECT_EQ(draft.GetTextLength(), 6);
}

// A view whose fragments cannot be made: its copy puts nothing.
struct NoFragmentView : VTeskView {
  using VTeskView::VTeskView;
  // The copy gets its fragment from this virtual method, so returning null makes it fail at its
  // first need, with the rest of the view working as usual.
  VRefPtr<VDocText> CreateDocument(sLONG, sLONG) override { return nullptr; }
};

TEST_F(ClipboardTest, ACutWhoseCopyFailedDeletesNothing) {
  // The fixture's helpers work through the view member, so replacing it here makes Show, Select
  // and ExpectNoChange act on the failing view. The new view needs the focus set again.
  view = std::make_unique<NoFragmentView>(&window, 0, VRect(0, 0, 800, 600), VPoint());
  view->SetFocus(true);
  Show("keep me");
  Select(0, 4);
  // A cut must copy first and delete only after the copy succeeded. In the other order "keep"
  // would be gone from the text and from the scrap alike.
  ExpectNoChange([&] { EXPECT_FALSE(view->DoCut(scrap)); });
  EXPECT_FALSE(scrap.IsTextAvailable());
  EXPECT_EQ(Text(), "keep me");
}

TEST_F(ClipboardTest, ReadOnlyAndNoCutViewsRefuse) {
  Show("text");
  Select(0, 2);
  view->SetProperty(VStyledTextEditView::kPropertyNoCut, true);
  ExpectNoChange([&] { EXPECT_FALSE(view->DoCut(scrap)); });
  // The first property is switched off again before the second is set, so the later refusals can
  // be due to read-only alone. Clear is tried only there, since it is the read-only state that has
  // to stop it.
  view->SetProperty(VStyledTextEditView::kPropertyNoCut, false);
  view->SetProperty(VStyledTextEditView::kPropertyReadOnly, true);
  ExpectNoChange([&] {
    EXPECT_FALSE(view->DoCut(scrap));
    EXPECT_FALSE(view->DoClear());
  });
}

TEST_F(ClipboardTest, DamagedDataPastesNothing) {
  struct Case {
    const char* name;
    const VString* kind;
    // Two of the values contain zero bytes, so they are built with an explicit length: a string
    // made from the bare literal would end at the first zero. Lengths 5 and 3 are odd, which
    // cannot be a whole number of two-byte characters.
    std::string bytes;
  };
  const Case cases[] = {
      {"package that is no zip", &SCRAP_KIND_OQV, "PK\x03\x04 broken"},
      {"markup of an odd byte count", &SCRAP_KIND_XHTMLOstrel, std::string("<\0p\0>", 5)},
      {"span markup of an odd byte count", &SCRAP_KIND_SPAN, std::string("<\0s", 3)},
      {"rich text that is no rich text", &SCRAP_KIND_TEXT_RTF, "{\\rtf1 {{{ unclosed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show("before");
    // The whole text is selected, so a paste that deleted the selection before it had read the
    // data would leave an empty document and be noticed.
    Select(0, 6);
    scrap.Clear();
    // Good plain text lies beside the damaged kind. The paste must still fail: once a richer kind
    // is offered and turns out unreadable, it does not quietly fall back to the text.
    scrap.PutText(VString("pasted"), eCRM_NONE);
    scrap.PutData(*c.kind, c.bytes);
    ExpectNoChange([&] { EXPECT_FALSE(view->_DoPaste(scrap, false)); });
  }
}

TEST_F(ClipboardTest, APastedFloatingPictureIsAnchoredWherePasted) {
  // The anchor the copied picture had, the view it goes into, and the anchor it gets there
  // (kUnset: not set, the default of every section or page).
  constexpr sLONG kUnset = -100;
  const struct {
    sLONG section, page;
    eLayoutPageMode mode;
    sLONG wantSection, wantPage;
  } cases[] = {
      {kUnset, 0, kLayoutPageModeEmbedded, -2, kUnset},       // the embedded layout's one page
      {kUnset, 0, kLayoutPageModePage, kUnset, 1},            // fixed to a page: the current one
      {-2, kUnset, kLayoutPageModePage, kUnset, 1},           // from an embedded layout
      {kUnset, kUnset, kLayoutPageModePage, kUnset, kUnset},  // every page stays every page
      // Right pages of section 2: pasted on the left page 2 of section 1, the left pages of that.
      {2, -4, kLayoutPageModePage, 1, -3},
  };
  for (const auto& c : cases) {
    Show("one");
    view->SetLayoutPageMode(kLayoutPageModePage);
    auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
    style->SetProperty(kDOC_PROP_IMG_SOURCE, VDocProperty(VString("data:image/png;base64,") + VString(kDotPNG)));
    style->SetProperty(kDOC_PROP_ANCHOR_HOFFSET, VDocProperty(VDimensionCSS(20, kCSSUnitPoint)));
    // The anchor is written only when the case asks for one. Storing a default value explicitly
    // would make the property count as overridden, and then "not set" could not be told from "set
    // to the default".
    if (c.section != kUnset) style->SetProperty(kDOC_PROP_ANCHOR_SECTION, VDocProperty(c.section));
    if (c.page != kUnset) style->SetProperty(kDOC_PROP_ANCHOR_PAGE, VDocProperty(c.page));
    VString id("photo");
    ASSERT_TRUE(view->AddFixedNode(id, kDOC_NODE_TYPE_IMAGE, style.Get(), -1));
    Select(0, 2);
    view->SelectFixedNode(id);
    ASSERT_TRUE(view->DoCopy(scrap));
    // Each round uses the same id, so the node is taken out once the scrap holds its copy.
    view->RemoveFixedNode(id);

    VTeskView other(&window, 0, VRect(0, 0, 800, 600), VPoint());
    other.SetText(T("first/second"));
    other.SetLayoutPageMode(c.mode);
    // The paragraph end of "first/second" is at 5, so the break takes its place and "second"
    // begins the second page. The caret is then put at the end of the text, which makes that page
    // the current one. Page anchors of fixed pages count from 0, hence the 1 expected above.
    if (c.mode == kLayoutPageModePage) other.InsertPageBreak(5, 6);
    other.SelectRange(other.GetTextLength(), other.GetTextLength());
    ASSERT_TRUE(other._DoPaste(scrap, false));
    const auto& nodes = other.GetDocTextLayout()->GetDocument()->GetFixedNodes();
    ASSERT_EQ(nodes.size(), 1u);
    const VDocNode& pasted = *nodes.front();
    // Reads the node's own value and answers kUnset for one that is merely inherited, so that both
    // can be compared with the table in one expression.
    auto own = [&](eDocProperty property) {
      return pasted.IsOverriden(property) ? pasted.GetPropSLONG(property) : kUnset;
    };
    EXPECT_EQ(own(kDOC_PROP_ANCHOR_SECTION), c.wantSection) << c.section << " " << c.page;
    EXPECT_EQ(own(kDOC_PROP_ANCHOR_PAGE), c.wantPage) << c.section << " " << c.page;
    // Offsets on a page of the source mean nothing on the embedded layout's one page.
    EXPECT_EQ(pasted.IsOverriden(kDOC_PROP_ANCHOR_HOFFSET), c.mode != kLayoutPageModeEmbedded && c.section != -2);
  }
}

// A floating picture linked beside its document travels with the copy: pasted into a view of
// another document, which cannot find the file by its URL, it still shows its picture.
TEST_F(ClipboardTest, AFloatingPictureLinkedBesideItsDocumentPastesWithItsPicture) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tesk-clipboard-linked";
  // Leftovers of an interrupted run are removed first, so the picture found later is the one
  // written here. The temporary stream closes at the end of its statement, which puts the file on
  // disk before the view looks for it.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "seal.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20"/></svg>)";
  Show("one");
  // The base folder is set on a clone, which then becomes the view's document. Relative URLs such
  // as "seal.svg" are resolved against that folder, so it must be in place before the picture is
  // added.
  VRefPtr<VDocNode> copy = view->GetDocTextLayout()->GetDocument()->Clone();
  auto& source = static_cast<VDocText&>(*copy);
  source.SetBaseFolder(VFilePath::Folder(VString::FromUTF8(folder.string())));
  view->SetDocument(&source, nullptr);
  view->SetLayoutPageMode(kLayoutPageModePage);
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  style->SetProperty(kDOC_PROP_IMG_SOURCE, VDocProperty(VString("seal.svg")));
  VString id("seal");
  ASSERT_TRUE(view->AddFixedNode(id, kDOC_NODE_TYPE_IMAGE, style.Get(), -1));
  view->SelectFixedNode(id);
  ASSERT_TRUE(view->DoCopy(scrap));
  EXPECT_TRUE(scrap.IsPictureAvailable());

  VTeskView other(&window, 0, VRect(0, 0, 800, 600), VPoint());
  other.SetText(T("elsewhere"));
  other.SetLayoutPageMode(kLayoutPageModePage);
  ASSERT_TRUE(other._DoPaste(scrap, false));
  const VDocText& target = *other.GetDocTextLayout()->GetDocument();
  ASSERT_EQ(target.GetFixedNodes().size(), 1u);
  // The URL is read from the pasted node and not assumed to be "seal.svg", because the paste may
  // give the picture another one. What counts is that the target document can resolve it.
  const VString url = target.GetFixedNodes().front()->GetPropString(kDOC_PROP_IMG_SOURCE);
  EXPECT_TRUE(target.RetainLinkedPicture(url)) << url.ToUTF8();
  // The folder goes only after the last check, so the linked file still exists during the paste.
  // The other view has to manage because its document has a different base, not because the file
  // was deleted.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace nubo::testing
