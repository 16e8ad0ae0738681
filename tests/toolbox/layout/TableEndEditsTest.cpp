// Edits that take a table's last rows and run on past the table: the rows go, the table stays,
// and the layout lays the shorter table out again as a fresh layout would.
#include <gtest/gtest.h>

#include <functional>

#include "../document/editing/DocNotation.h"
#include "toolbox/layout/IDocText.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo::testing {
namespace {

TEST(TableEndEdits, TheShorterTableIsLaidOutAgain) {
  using Edit = std::function<void(IDocText&, sLONG start)>;
  const struct {
    const char* what;
    Edit edit;
  } cases[] = {
      {"typed over",
       [](IDocText& body, sLONG start) { body.SetText(VString("x"), nullptr, start, -1, true, false, false); }},
      {"deleted", [](IDocText& body, sLONG start) { body.DeleteContent(start, body.GetTextLength(), false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VRefPtr<VDocText> doc = Doc("first¶[t: a | bb ; c | dd ; e | f ]last¶more");
    VDocTextLayout layout(doc.Get());
    layout.Layout();
    IDocText& body = *layout.GetDocumentInterface();
    VString text;
    body.GetText(text, 0, -1);
    const sLONG secondRow = text.Find(VString("c"));  // the second row's first cell
    ASSERT_GT(secondRow, 0);
    c.edit(body, secondRow);
    ASSERT_EQ(doc->GetChild(1)->GetChildCount(), 1);  // one row is left
    layout.Layout();
    VDocTextLayout fresh(doc.Get());
    fresh.Layout();
    EXPECT_EQ(layout.Dump(), fresh.Dump());
  }
}

}  // namespace
}  // namespace nubo::testing
