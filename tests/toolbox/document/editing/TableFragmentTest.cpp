// A fragment that holds a table, replacing a range: the range is widened so that no table is
// cut through, and whole rows are replaced by the fragment's rows.
#include "DocNotation.h"
#include "toolbox/document/editing/VDocEditor.h"

namespace nubo {
namespace {

using testing::Doc;
using testing::Dump;
using testing::ExpectInvariants;

// "ab¶[t: x | y ; z | w ]cd": "ab" 0-2, the first row 3-7 (its end mark at 7), the second
// 8-12, "cd" from 13.
constexpr const char* kText = "ab¶[t: x | y ; z | w ]cd";

struct WidenCase {
  const char* what;
  sLONG start, end;
  sLONG widenedStart, widenedEnd;
};

TEST(TableFragmentTest, TheRangeCutsThroughNoTable) {
  const WidenCase cases[] = {
      {"a caret", 5, 5, 5, 5},
      {"in a paragraph", 0, 2, 0, 2},
      {"in one cell", 3, 4, 3, 4},
      {"one cell and its end mark", 3, 5, 3, 8},
      {"two cells of a row", 4, 6, 3, 8},
      {"two rows", 4, 9, 3, 13},
      {"into the table from before", 1, 4, 1, 8},
      {"out of the table", 9, 14, 8, 14},
  };
  auto document = Doc(kText);
  VDocEditor editor(document.Get());
  auto table = Doc("[t: P | Q ]");
  auto text = Doc("PQ");
  for (const WidenCase& c : cases) {
    SCOPED_TRACE(c.what);
    sLONG start = c.start, end = c.end;
    editor.NormalizeRangeForTableFragment(start, end, *table);
    EXPECT_EQ(start, c.widenedStart);
    EXPECT_EQ(end, c.widenedEnd);
    // Text without a table goes anywhere.
    start = c.start, end = c.end;
    editor.NormalizeRangeForTableFragment(start, end, *text);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

struct ReplaceCase {
  const char* what;
  sLONG start, end;
  const char* after;
};

TEST(TableFragmentTest, ATableReplacesWholeRowsInPlaceAndSplitsAParagraph) {
  const ReplaceCase cases[] = {
      {"the first row", 3, 8, "ab¶[t: P | Q ; z | w ]cd"},
      {"the last row", 8, 13, "ab¶[t: x | y ; P | Q ]cd"},
      {"the whole table", 3, 13, "ab¶[t: P | Q ]cd"},
      {"mid-paragraph", 1, 1, "a¶[t: P | Q ]b¶[t: x | y ; z | w ]cd"},
      {"inside a cell", 4, 4, "ab¶[t: x¶[t: P | Q ] | y ; z | w ]cd"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto document = Doc(kText);
    VDocEditor editor(document.Get());
    auto fragment = Doc("[t: P | Q ]");
    sLONG start = c.start, end = c.end;
    const sLONG before = document->GetTextLength();
    editor.ReplaceWithFragment(start, end, *fragment);
    EXPECT_EQ(Dump(*document), c.after);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end - start, document->GetTextLength() - before + (c.end - c.start));
    ExpectInvariants(*document);
  }
}

}  // namespace
}  // namespace nubo
