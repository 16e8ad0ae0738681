// Views for the editing view's tests: an off-screen view in a window frame, a tiny notation
// for texts ('/' stands for a paragraph end) and the document saved as bytes to compare.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "view/VTeskView.h"

namespace nubo::testing {

inline VString T(const std::string& text) {
  VString out = VString(text);
  out.ExchangeUniChar('/', kParagraphEnd);
  return out;
}

struct TeskViewFixture : ::testing::Test {
  TeskViewFixture()
      : window(nullptr, VRect(0, 0, 900, 700)),
        view(std::make_unique<VTeskView>(&window, 0, VRect(0, 0, 800, 600), VPoint())) {
    view->SetFocus(true);
  }

  // Shows a document read from HTML, with an empty history.
  void Load(const std::string& html) {
    auto document = VDocHTMLParserSerializer::Get()->Parse(VString(html), kHTMLInputFragment, 96, 0, true, nullptr,
                                                           kHTMLParseDocument);
    view->SetDocument(document.Get(), nullptr);
    view->_UpdateLayout(false);
    view->ClearUndoHistory();
  }

  std::string Text() const {
    VString text;
    view->GetText(text);
    text.ExchangeUniChar(kParagraphEnd, '/');
    return text.ToUTF8();
  }
  void Type(const std::string& text) {
    for (char c : text) view->DoKeyDown(c == '/' ? VKeyEvent(kKeyReturn) : VKeyEvent(VString::FromUniChar(c)));
  }
  void Key(sLONG code, uLONG modifiers = 0) { view->DoKeyDown(VKeyEvent(code, modifiers)); }
  // Places the selection for what a test does next, as the base view does it, without the
  // undo step of its own that the view's SelectRange records.
  void Select(sLONG start, sLONG end) { view->VStyledTextEditView::SelectRange(start, end); }
  // The whole document in our own HTML, which keeps every property, style sheet and bookmark.
  std::string Saved() const {
    VString html;
    VDocHTMLParserSerializer::Get()->Serialize(*view->GetDocTextLayout()->GetDocument(), html, 0, 0, 0, nullptr,
                                               nullptr, nullptr);
    return html.ToUTF8();
  }

  VFrame window;
  std::unique_ptr<VTeskView> view;
};

}  // namespace nubo::testing
