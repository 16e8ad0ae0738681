// A view in page mode over a few pages in two sections, with a header and a footer for every
// page, for the tests of areas, page queries and display options.
#pragma once

#include "tests/toolbox/layout/LayoutTestSupport.h"
#include "tests/view/ViewFixture.h"

namespace nubo::testing {

constexpr sLONG kParagraphs = 60;
constexpr sLONG kLastOfFirstSection = 29;

inline VRefPtr<VDocText> MakeTwoSections() {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  for (sLONG i = 0; i < kParagraphs; ++i)
    doc->AddChild(MakeParagraph("Some words that fill a line or two of text here").Get());
  doc->GetChild(kLastOfFirstSection)->SetSectionBreakAfter(1);
  return doc;
}

// The view with its routed geometry in reach of the tests.
struct ProbedView : VTeskView {
  using VTeskView::_GetCaretMetricsFromCharIndex;
  using VTeskView::_GetCaretRect;
  using VTeskView::_GetRunBoundsFromRange;
  using VTeskView::VTeskView;
};

struct AreasFixture : ::testing::Test {
  AreasFixture() : window(nullptr, VRect(0, 0, 900, 700)) {
    auto doc = MakeTwoSections();
    view = std::make_unique<ProbedView>(&window, doc.Get(), VRect(0, 0, 800, 600), 0, false);
    VDocTextLayout& layout = *view->GetDocTextLayout();
    layout.NewHeader(0, kPAGE_SECTION_ALL);
    layout.NewFooter(0, kPAGE_SECTION_ALL);
    header = Header(1);
    footer = Footer(1);
    view->SetFocus(true);
    view->SetLayoutPageMode(kLayoutPageModePage);
    view->EnsureLayout();
  }
  VRefPtr<VDocNode> Header(sLONG section, ePageSection kind = kPAGE_SECTION_ALL) const {
    return view->GetDocTextLayout()->RetainHeaderLayout(section, kind);
  }
  VRefPtr<VDocNode> Footer(sLONG section, ePageSection kind = kPAGE_SECTION_ALL) const {
    return view->GetDocTextLayout()->RetainFooterLayout(section, kind);
  }
  std::string TextOf(VDocNode* node) const {
    VString text;
    view->GetDocTextLayout()->GetDocumentInterface(node)->GetText(text, 0, -1);
    text.ExchangeUniChar(kParagraphEnd, '/');
    return text.ToUTF8();
  }
  std::string BodyText() const { return TextOf(view->GetDocTextLayout()->GetDocument()); }
  void Type(const std::string& text) {
    for (char c : text) view->DoKeyDown(c == '/' ? VKeyEvent(kKeyReturn) : VKeyEvent(VString::FromUniChar(c)));
  }
  // Places the selection for what a test does next without an undo step of its own.
  void Select(sLONG start, sLONG end) { view->VStyledTextEditView::SelectRange(start, end); }
  sLONG SectionStart(sLONG section) const {
    sLONG start = 0, end = 0;
    view->GetSectionCharRange(section, start, end);
    return start;
  }

  VFrame window;
  std::unique_ptr<ProbedView> view;
  VRefPtr<VDocNode> header;
  VRefPtr<VDocNode> footer;
};

}  // namespace nubo::testing
