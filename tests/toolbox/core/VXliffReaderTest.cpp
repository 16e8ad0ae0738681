/*
 * Checks how ReadXliff turns the bytes of an XLIFF 1.2 file into keyed strings and numbered error
 * texts. Most inputs are a few units wrapped by one helper into a complete file, so each test
 * shows just the markup that matters. Accepted files are compared text by text. Refused files must
 * give the right code, a message and empty content, and the limits are tried both at their exact
 * value and beyond it.
 */
#include "toolbox/core/VXliffReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace nubo {
namespace {

// A well-formed XLIFF 1.2 file around the body's markup; the prologue follows the XML declaration.
std::string Xliff(const std::string& body, const std::string& prologue = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prologue +
         "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
         "<file original=\"t\" source-language=\"en\" datatype=\"plaintext\"><body>\n" +
         body + "\n</body></file></xliff>\n";
}

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// Returns the first match in file order. An absent key gives a marker text instead of stopping the
// test, so the comparison fails and shows the marker.
VString StringOf(const VXliffContent& content, const char* key) {
  for (const auto& [k, text] : content.strings) {
    if (k == VString(key)) return text;
  }
  return "<missing>";
}

// The rules covered: resname wins over id, an empty target falls back to the source, alt-trans and
// note add nothing, plain groups are looked through, inline tags vanish but their text stays, and
// white space is kept as written.
TEST(VXliffReader, TakesTargetOverSourceAndKeysByResname) {
  std::string file = Xliff(
      "<trans-unit id='1' resname='Translated'><source>Page</source><target>Seite</target></trans-unit>"
      "<trans-unit id='2' resname='Untranslated'><source>Header</source><target/></trans-unit>"
      "<trans-unit id='ById'><source>By id</source></trans-unit>"
      "<trans-unit id='3' resname='Alternatives'><source>Left</source>"
      "  <alt-trans><source>Left</source><target>Gauche</target></alt-trans>"
      "  <note>not a text</note></trans-unit>"
      "<group id='g'><group><trans-unit id='4' resname='Nested'><source>Deep</source></trans-unit></group></group>"
      "<trans-unit id='5' resname='Escaped'><source>a &amp; b &lt;c&gt; &#x2014; "
      "<![CDATA[<raw>]]></source></trans-unit>"
      "<trans-unit id='6' resname='Inline'><source>x <g id='b'>bold</g> y</source></trans-unit>"
      "<trans-unit id='7' resname='Spaces'><source>  two  spaces\n</source></trans-unit>");
  VXliffContent content;
  VXliffProblem problem;
  ASSERT_EQ(ReadXliff(file, content, &problem), VE_OK) << problem.message.ToUTF8();
  // One string for each trans-unit; the second source inside alt-trans must not add a ninth.
  EXPECT_EQ(content.strings.size(), 8u);
  EXPECT_TRUE(content.errors.empty());
  EXPECT_EQ(StringOf(content, "Translated"), VString("Seite"));
  EXPECT_EQ(StringOf(content, "Untranslated"), VString("Header"));
  EXPECT_EQ(StringOf(content, "ById"), VString("By id"));
  EXPECT_EQ(StringOf(content, "Alternatives"), VString("Left"));
  EXPECT_EQ(StringOf(content, "Nested"), VString("Deep"));
  EXPECT_EQ(StringOf(content, "Escaped"), VString::FromUTF8("a & b <c> \xE2\x80\x94 <raw>"));
  EXPECT_EQ(StringOf(content, "Inline"), VString("x bold y"));
  EXPECT_EQ(StringOf(content, "Spaces"), VString("  two  spaces\n"));
}

// Inside a group marked x-nubo-errors the group's resname is a four-character signature and the
// unit's resname a decimal number. A nested group inherits the signature. Outside such a group the
// same "205" is an ordinary string key, so it lands in strings and not in errors.
TEST(VXliffReader, ReadsErrorGroupsBySignatureAndNumber) {
  std::string file = Xliff(
      "<group id='e' restype='x-nubo-errors' resname='tes1'>"
      "  <trans-unit id='a' resname='205'><source>The attribute “{v}” does not apply here.</source></trans-unit>"
      "  <group id='inner'><trans-unit id='b' resname='4294967295'><source>Last</source></trans-unit></group>"
      "</group>"
      "<group id='f' restype='x-nubo-errors' resname='nubo'>"
      "  <trans-unit id='c' resname='205'><source>Other signature</source></trans-unit>"
      "</group>"
      "<trans-unit id='d' resname='205'><source>A plain string</source></trans-unit>");
  VXliffContent content;
  ASSERT_EQ(ReadXliff(file, content), VE_OK);
  ASSERT_EQ(content.errors.size(), 3u);
  // Errors come in file order, and the signature is part of the code: 205 under "tes1" and 205
  // under "nubo" are separate entries.
  EXPECT_EQ(content.errors[0].first, MakeError(FourCC("tes1"), 205));
  EXPECT_EQ(content.errors[0].second,
            VString::FromUTF8("The attribute \xE2\x80\x9C{v}\xE2\x80\x9D does not apply here."));
  // The largest number that fits 32 bits; 4294967296 is refused in the next test.
  EXPECT_EQ(content.errors[1].first, MakeError(FourCC("tes1"), 4294967295u));
  EXPECT_EQ(content.errors[2].first, MakeError(FourCC("nubo"), 205));
  EXPECT_EQ(StringOf(content, "205"), VString("A plain string"));
}

// Every one of these files must be refused whole, with the right code and without a crash.
TEST(VXliffReader, RefusesDamagedAndHostileFiles) {
  // A valid unit placed before the damage in several rows. It shows that strings already read are
  // dropped when a later part fails.
  const std::string unit = "<trans-unit id='k'><source>text</source></trans-unit>";
  struct Case {
    const char* name;
    std::string bytes;
    VError error;
  };
  // Rows for limits go just past them. For nesting, xliff, file, body, trans-unit and source use
  // five levels, so kXliffMaxDepth - 4 inline tags reach one level too many. These tags are closed
  // properly, so depth is the only fault. The UTF-16 and NUL rows build strings with an explicit
  // length, because a plain literal would end at its first zero byte.
  const Case cases[] = {
      {"empty", "", kToolboxErrorBadFormat},
      {"unclosed tag", Xliff(unit + "<trans-unit id='x'><source>open"), kToolboxErrorBadFormat},
      {"mismatched tags", Xliff(unit + "<trans-unit id='x'><source>a</target></trans-unit>"), kToolboxErrorBadFormat},
      {"unclosed comment", Xliff(unit + "<!-- never ends"), kToolboxErrorBadFormat},
      {"truncated", Xliff(unit).substr(0, 150), kToolboxErrorBadFormat},
      {"not xliff", "<resources><string name='k'>text</string></resources>", kToolboxErrorBadFormat},
      {"xliff 2.0", "<xliff version='2.0'><file id='f'><unit id='k'/></file></xliff>", kToolboxErrorUnsupportedVersion},
      {"external entity",
       Xliff("<trans-unit id='k'><source>&xxe;</source></trans-unit>",
             "<!DOCTYPE xliff [<!ENTITY xxe SYSTEM 'file:///etc/passwd'>]>"),
       kToolboxErrorBadFormat},
      {"entity expansion",
       Xliff("<trans-unit id='k'><source>&b;&b;&b;</source></trans-unit>",
             "<!DOCTYPE xliff [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>]>"),
       kToolboxErrorBadFormat},
      {"undeclared entity", Xliff("<trans-unit id='k'><source>&nbsp;</source></trans-unit>"), kToolboxErrorBadFormat},
      {"unit without key", Xliff("<trans-unit><source>text</source></trans-unit>"), kToolboxErrorBadFormat},
      {"unit without source", Xliff("<trans-unit id='k'><target>text</target></trans-unit>"), kToolboxErrorBadFormat},
      {"two sources", Xliff("<trans-unit id='k'><source>a</source><source>b</source></trans-unit>"),
       kToolboxErrorBadFormat},
      {"unit in a unit", Xliff("<trans-unit id='k'><source>a</source><trans-unit id='j'/></trans-unit>"),
       kToolboxErrorBadFormat},
      {"error number not decimal",
       Xliff("<group restype='x-nubo-errors' resname='tes1'><trans-unit id='x' "
             "resname='0x10'><source>a</source></trans-unit></group>"),
       kToolboxErrorBadFormat},
      {"error number too large",
       Xliff("<group restype='x-nubo-errors' resname='tes1'><trans-unit id='x' "
             "resname='4294967296'><source>a</source></trans-unit></group>"),
       kToolboxErrorBadFormat},
      {"signature not four characters",
       Xliff(
           "<group restype='x-nubo-errors' resname='tesk1'><trans-unit id='1'><source>a</source></trans-unit></group>"),
       kToolboxErrorBadFormat},
      {"utf-16", std::string("\xFF\xFE<\0x\0", 6), kToolboxErrorBadFormat},
      {"nul byte", Xliff(unit + std::string(1, '\0')), kToolboxErrorBadFormat},
      {"deep nesting", Xliff("<trans-unit id='k'><source>" + Repeat("<g>", 100000) + "</source></trans-unit>"),
       kToolboxErrorLimit},
      {"nesting one past the limit",
       Xliff("<trans-unit id='k'><source>" + Repeat("<g>", kXliffMaxDepth - 4) + Repeat("</g>", kXliffMaxDepth - 4) +
             "</source></trans-unit>"),
       kToolboxErrorLimit},
      {"huge attribute count",
       Xliff("<trans-unit id='k'" +
             [] {
               std::string attributes;
               // The names must differ, since a repeated attribute is malformed XML and could give
               // kToolboxErrorBadFormat before the count is reached.
               for (int i = 0; i < 50000; ++i) attributes += " a" + std::to_string(i) + "='v'";
               return attributes;
             }() +
             "><source>a</source></trans-unit>"),
       kToolboxErrorLimit},
      {"long key",
       Xliff("<trans-unit id='" + std::string(kXliffMaxKeyBytes + 1, 'k') + "'><source>a</source></trans-unit>"),
       kToolboxErrorLimit},
      {"long text",
       Xliff("<trans-unit id='k'><source>" + std::string(kXliffMaxTextBytes + 1, 't') + "</source></trans-unit>"),
       kToolboxErrorLimit},
      {"large file", Xliff(unit + "<!--" + std::string(static_cast<size_t>(kXliffMaxFileBytes), ' ') + "-->"),
       kToolboxErrorLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VXliffContent content;
    VXliffProblem problem;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadXliff(c.bytes, content, &problem), c.error);
    // Bounds the work as well as the result: deep nesting, many attributes or entity expansion
    // must be refused early, not after a long computation. The steady clock is used because it
    // can't jump when the system time is set.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(problem.error, c.error);
    EXPECT_FALSE(problem.message.IsEmpty());
    // The content must be empty even where good units came before the fault, so a caller never
    // sees half a file.
    EXPECT_TRUE(content.strings.empty());
    EXPECT_TRUE(content.errors.empty());
  }
}

// Counterpart to the refusals above: depth, attribute count, key length and text length all sit
// exactly at their limits in one file, so a check that is off by one would refuse it.
TEST(VXliffReader, AcceptsTheLimitsThemselves) {
  // xliff, file, body, trans-unit and source take the first five levels.
  std::string nesting = Repeat("<g>", kXliffMaxDepth - 5) + "x" + Repeat("</g>", kXliffMaxDepth - 5);
  std::string attributes;
  // One fewer than the limit, because the unit's id is an attribute too.
  for (int i = 0; i < kXliffMaxAttributes - 1; ++i) attributes += " a" + std::to_string(i) + "='v'";
  // The text is kXliffMaxTextBytes - 1 letters 't' plus the 'x' inside the innermost tag, which
  // together make exactly the limit. Inline text therefore counts towards the same total.
  std::string file = Xliff("<trans-unit id='" + std::string(kXliffMaxKeyBytes, 'k') + "'" + attributes + "><source>" +
                           std::string(kXliffMaxTextBytes - 1, 't') + nesting + "</source></trans-unit>");
  VXliffContent content;
  VXliffProblem problem;
  ASSERT_EQ(ReadXliff(file, content, &problem), VE_OK) << problem.message.ToUTF8();
  ASSERT_EQ(content.strings.size(), 1u);
  // Bytes and characters agree here only because the text is pure ASCII.
  EXPECT_EQ(content.strings[0].second.GetLength(), static_cast<VIndex>(kXliffMaxTextBytes));
}

TEST(VXliffReader, ReportsTheLineOfTheFault) {
  std::string file = Xliff(
      "<trans-unit id='a'><source>one</source></trans-unit>\n"
      "<trans-unit id='b'><source>two</sorce></trans-unit>");
  VXliffContent content;
  VXliffProblem problem;
  EXPECT_EQ(ReadXliff(file, content, &problem), kToolboxErrorBadFormat);
  EXPECT_EQ(problem.line, 5);
  EXPECT_TRUE(content.strings.empty());
}

}  // namespace
}  // namespace nubo
