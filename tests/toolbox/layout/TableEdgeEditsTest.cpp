// Edits across a table's edge change a node beside the edited positions: the table that lost
// its last rows, or the paragraph after a table that lost its start. The layout lays that node
// out again, as a fresh layout would.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../document/editing/DocNotation.h"
#include "toolbox/layout/IDocText.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo::testing {
namespace {

// A paragraph after the table that wraps onto a second line until it loses its start.
const std::string kLong = "last words " + std::string(60, 'x') + " " + std::string(60, 'y');

sLONG Find(IDocText& body, const char* what) {
  VString text;
  body.GetText(text, 0, -1);
  return text.Find(VString(what));
}

TEST(TableEdgeEdits, TheNodeAcrossTheEdgeIsLaidOutAgain) {
  using Edit = std::function<void(IDocText&)>;
  const struct {
    const char* what;
    Edit edit;
  } cases[] = {
      {"the last rows and on, typed over",
       [](IDocText& body) { body.SetText(VString("x"), nullptr, Find(body, "c"), -1, true, false, false); }},
      {"the last rows and on, deleted",
       [](IDocText& body) { body.DeleteContent(Find(body, "c"), body.GetTextLength(), false); }},
      {"a cell into the paragraph after the table",
       [](IDocText& body) { body.DeleteContent(Find(body, "q"), Find(body, "x"), false); }},
      {"a cell to the end, typed over",
       [](IDocText& body) { body.SetText(VString("x"), nullptr, Find(body, "q"), -1, true, false, false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VRefPtr<VDocText> doc = Doc("first¶[t: a | bb ; c | dd ; e | q ]" + kLong + "¶more");
    VDocTextLayout layout(doc.Get());
    layout.Layout();
    c.edit(*layout.GetDocumentInterface());
    layout.Layout();
    VDocTextLayout fresh(doc.Get());
    fresh.Layout();
    EXPECT_EQ(layout.Dump(), fresh.Dump());
  }
}

}  // namespace
}  // namespace nubo::testing
