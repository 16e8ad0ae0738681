// The XML writer: indentation, escaping, and text that XML cannot carry.
#include <gtest/gtest.h>

#include "docx/XMLWriter.h"

namespace nubo {
namespace {

// The same calls run in both modes, so whitespace is the only difference allowed. In pretty output
// each new line is a \r plus one space per open element: w:b, inside w:p and w:r, gets two.
TEST(DocxXMLWriter, IndentsOneElementPerLineOnlyWhenAsked) {
  for (bool pretty : {true, false}) {
    VString out;
    stXMLWriter writer(&out, pretty);
    writer.OpenElement("w:p");
    writer.CloseStartTag();
    writer.OpenElement("w:r");
    writer.CloseStartTag();
    writer.WriteEmptyElement("w:b");
    // w:p and w:r are open; the empty w:b closes itself and adds no depth.
    EXPECT_EQ(writer.GetDepth(), 2);
    writer.WriteTextElement("w:t", "a<b", nullptr, nullptr, true);
    {
      // The guard's block ends before w:r closes, so w:br stays on the line of w:t while </w:r>
      // gets its own line again.
      stXMLWriterPrettyPrintDisabled sameLine(&writer);
      writer.WriteEmptyElement("w:br");
    }
    writer.CloseElement("w:r");
    writer.CloseElement("w:p");
    EXPECT_EQ(writer.GetDepth(), 0);
    EXPECT_EQ(out.ToUTF8(),
              pretty ? "\r<w:p>\r <w:r>\r  <w:b/>\r  <w:t xml:space=\"preserve\">a&lt;b</w:t><w:br/>\r </w:r>\r</w:p>"
                     : "<w:p><w:r><w:b/><w:t xml:space=\"preserve\">a&lt;b</w:t><w:br/></w:r></w:p>");
  }
}

TEST(DocxXMLWriter, EscapesMarkupAndLeavesOutWhatXMLForbids) {
  struct Case {
    std::u16string text;
    bool attribute;
    const char* expected;
  } cases[] = {
      {u"say \"a&b\" <c>", true, "say &quot;a&amp;b&quot; &lt;c&gt;"},
      {u"say \"a&b\" <c>", false, "say \"a&amp;b\" &lt;c&gt;"},
      {u"bell\u0007 ok\tx\u001F", false, "bell ok\tx"},
      {u"lone \xD800 high, lone \xDC00 low", false, "lone  high, lone  low"},
      {u"pair \xD83D\xDE00 and \xFFFF\xFFFE", false, "pair \xF0\x9F\x98\x80 and "},
  };
  // Quotes become entities in attributes alone. Tab survives while U+0007 and U+001F vanish, and
  // an unpaired surrogate is dropped without taking its neighbours along.
  for (const Case& c : cases) {
    VString out;
    stXMLWriter::AppendEscaped(out, VString(c.text), c.attribute);
    EXPECT_EQ(out.ToUTF8(), c.expected);
  }
}

}  // namespace
}  // namespace nubo
