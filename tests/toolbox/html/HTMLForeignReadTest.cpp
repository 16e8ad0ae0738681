// Other HTML is read as a browser shows it, as far as the model reaches.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DocDump.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/html/HTMLStyleSheet.h"
#include "toolbox/html/HTMLTree.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {
namespace {

// Reads html as a fragment with no folder, so relative references have nothing to resolve against.
// At the 96 passed here a CSS pixel is 0.75pt or 15 twips, which is where the expected numbers
// below come from: 30px gives 22.5pt, 300px gives 4500 twips. The string_view carries the length,
// so a NUL byte inside html does not end the input early.
VRefPtr<VDocText> ReadForeign(const std::string& html, VError* outError = nullptr) {
  return VDocHTMLParserSerializer::Get()->Parse(VString(std::string_view(html)), kHTMLInputFragment, 96, 0, true,
                                                nullptr, kHTMLParseDocument | kHTMLParseForeign, nullptr, nullptr,
                                                outError);
}

// A failed parse comes back as the text "null", so a comparison reports a mismatch instead of
// dereferencing an empty pointer.
std::string Dump(const std::string& html) {
  VRefPtr<VDocText> document = ReadForeign(html);
  return document ? testing::DumpDocument(*document) : "null";
}

// The dump is compared as a whole. Margins stand in the order left, top, right, bottom, and a
// paragraph with nothing set has no braces. A run such as [1,2 b] covers the characters from the
// first offset up to, but not including, the second. The dump writes a line break as \r and a
// picture as \o, and each takes one character of the text.
struct Case {
  const char* name;
  const char* html;
  const char* dump;
};

TEST(HTMLForeign, SmallInputsGiveTheModelABrowserWouldShow) {
  // Collapsing keeps the larger margin and stores it as the top of the lower paragraph: 12pt below
  // "a" against 30px (22.5pt) above "b" gives "b" a top of 22.5pt and "a" no bottom. The first
  // paragraph loses its top margin and the last keeps its bottom 12pt. In the style sheet case the
  // id's red beats the class's green on "a", while "b" takes green from .x over blue from p, and
  // bold from "div p".
  const Case cases[] = {
      {"text collapses its blanks", "<p>  a \n\t b  </p>", "body\n  p {margin=0pt 0pt 0pt 12pt} \"a b\"\n"},
      {"loose text is a paragraph", "one<div>two</div>three",
       "body\n  p \"one\"\n  p {margin=0pt 12pt 0pt 0pt} \"two\"\n  p {margin=0pt 12pt 0pt 12pt} \"three\"\n"},
      {"margins collapse between paragraphs", "<p>a</p><p style='margin-top:30px'>b</p>",
       "body\n  p \"a\"\n  p {margin=0pt 22.5pt 0pt 12pt} \"b\"\n"},
      {"inline formatting becomes runs",
       "<p>a<b>b<i>c</i></b><u>d</u><s>e</s><sub>f</sub><span style='color:red;font-size:2em'>g</span></p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"abcdefg\" [1,2 b] [2,3 bi] [3,4 u] [4,5 s] [5,6  valign=8] [6,7  "
       "size=24pt color=#FFFF0000]\n"},
      {"br is a line break, pre keeps blanks", "<p>a<br>b</p><pre>\n x  y\nz</pre>",
       "body\n  p \"a\\rb\"\n  p {margin=0pt 12pt 0pt 12pt} \" x  y\\rz\" [0,7  font=Courier New]\n"},
      {"links", "<p><a href='https://x.org/'>x</a> <a href='javascript:alert(1)'>y</a></p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"x y\" [0,1  link=https://x.org/]\n"},
      {"links look like links, not like the text around them",
       "<p style='color:#555555'>a<a href='https://x.org/'>x</a><a style='color:red' href='https://y.org/'>y</a></p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"axy\" [0,1  color=#FF555555] [1,2  link=https://x.org/] [2,3  "
       "color=#FFFF0000 link=https://y.org/]\n"},
      {"scripts, styles and comments are dropped",
       "<script>var a = '<p>no</p>';</script><style>p{}</style><!-- c --><p>yes<script>no()</script></p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"yes\"\n"},
      {"unknown elements keep their text", "<p><blink>a</blink><custom-tag>b</custom-tag></p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"ab\"\n"},
      {"style sheets: type, class, id, descendant; specificity wins",
       "<style>p{color:blue} .x{color:green} #y{color:red} div p{font-weight:bold}</style>"
       "<p class=x id=y>a</p><div><p class=x>b</p></div>",
       "body\n  p \"a\" [0,1  color=#FFFF0000]\n  p {margin=0pt 12pt 0pt 12pt} \"b\" [0,1 b color=#FF008000]\n"},
      {"nested lists", "<ul><li>a<ol start=3><li>b</li></ol></li><li>c</li></ul>",
       "body\n  p {margin=30pt 0pt 0pt 0pt list-style-type=1} \"a\"\n"
       "  p {margin=60pt 0pt 0pt 0pt list-style-type=8 list-start=3} \"b\"\n"
       "  p {margin=30pt 0pt 0pt 12pt list-style-type=1} \"c\"\n"},
      {"pictures are references", "<p>a<img src='p.png' alt='P' width=10>b</p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"a\\ob\" [1,2  ref3=p.png]\n"},
      {"an object whose picture cannot be had shows what it holds",
       "<p>a<object type='image/png' data='missing.png'>fallback</object>b</p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"afallbackb\"\n"},
      {"an object of another kind shows what it holds", "<p><object data='movie.swf'>no player</object></p>",
       "body\n  p {margin=0pt 0pt 0pt 12pt} \"no player\"\n"},
      {"empty text is an empty page", "", "body\n"},
      {"blanks alone are an empty page", " \n ", "body\n"},
  };
  // The trace names the failing row, since the expectation itself is the same line for every case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Dump(c.html), c.dump);
  }
  // An object whose picture can be had shows it (a 12 x 6 pixel picture), not what it holds.
  const std::string wide =
      "data:image/"
      "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAwAAAAGCAIAAAB4jOjWAAAAEUlEQVR42mP4z8BAEDEMVUUAYy9HuVZOm9wAAAAASUVOR"
      "K5CYII=";
  // The picture stands as one character between "a" and "b", hence the run [1,2. The reference
  // must come back as the whole data URI, and the fallback text must be gone.
  EXPECT_EQ(Dump("<p>a<object type='image/png' data='" + wide + "'>fallback</object>b</p>"),
            "body\n  p {margin=0pt 0pt 0pt 12pt} \"a\\ob\" [1,2  ref3=" + wide + "]\n");
  // Headings become paragraphs of class styles named after them; the styles' details are the
  // browser's defaults, so only their presence is checked.
  std::string headings = Dump("<h1>Title</h1><h3>Sub <em>part</em></h3>");
  EXPECT_NE(headings.find("style 2.h1 {"), std::string::npos) << headings;
  EXPECT_NE(headings.find("p.h1 "), std::string::npos) << headings;
  // "Sub " takes the offsets 0 to 3, so the emphasised word starts at 4 and ends before 8. The
  // blank before the inline element has to survive for this to hold.
  EXPECT_NE(headings.find("\"Sub part\" [4,8 i]"), std::string::npos) << headings;
}

// Covers both kinds of span in a three column grid. The colspan leaves an empty cell at row 0,
// column 1, and the rowspan leaves one at row 2, column 0, so each row ends up with three cells
// and columns can be addressed by index.
TEST(HTMLForeign, TableSpansArePaddedAndEveryCellHasAWidth) {
  VRefPtr<VDocText> document = ReadForeign(
      "<table width=300><thead><tr><th colspan=2>h</th><th>i</th></tr></thead>"
      "<tr><td rowspan=2 width=100>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr></table>");
  ASSERT_TRUE(document);
  // The counts are asserted, not merely expected, because the code below indexes children by
  // number and must not run on with a different shape.
  ASSERT_EQ(document->GetChildCount(), 1);
  VDocNode* table = document->GetChild(0);
  ASSERT_EQ(table->GetChildCount(), 3);
  for (sLONG r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    VDocNode* row = table->GetChild(r);
    ASSERT_EQ(row->GetChildCount(), 3) << "the grid stays aligned";
    sLONG sum = 0;
    for (sLONG c = 0; c < 3; ++c) {
      const VDocProperty& width = row->GetChild(c)->GetProperty(kDOC_PROP_WIDTH);
      // A padding cell needs a width of its own as well; an inherited one would leave the sum
      // below without meaning.
      ASSERT_FALSE(width.IsInherited());
      EXPECT_EQ(width.GetDimension().GetNumberTWIPS(),
                table->GetChild(0)->GetChild(c)->GetProperty(kDOC_PROP_WIDTH).GetDimension().GetNumberTWIPS())
          << "a column is one width";
      sum += width.GetDimension().GetNumberTWIPS();
    }
    // 300px are 4500 twips. The first column takes its declared 100px, or 1500, and the other two
    // share the remaining 3000. The tolerance of 3 leaves room for rounding each column to whole
    // twips.
    EXPECT_NEAR(sum, 4500, 3) << "the columns share the table's 300px";
    EXPECT_EQ(row->GetChild(0)->GetProperty(kDOC_PROP_WIDTH).GetDimension().GetNumberTWIPS(), 1500)
        << "a declared width wins";
  }
  // The casts are unchecked, so this relies on the first child of each cell asked for being a
  // paragraph, padding cells included.
  auto text = [&](sLONG r, sLONG c) {
    return static_cast<VDocParagraph*>(table->GetChild(r)->GetChild(c)->GetChild(0))->GetText().ToUTF8();
  };
  EXPECT_EQ(text(0, 0), "h");
  EXPECT_EQ(text(0, 1), "");
  EXPECT_EQ(text(0, 2), "i");
  EXPECT_EQ(text(1, 0), "a");
  EXPECT_EQ(text(2, 0), "") << "the row span is padded";
  EXPECT_EQ(text(2, 1), "d");
}

// Three things that lie outside the body's content: the title, which loses its outer blanks, the
// page rule, and the decoding of bytes before any parsing takes place.
TEST(HTMLForeign, TitlePageRuleAndCharacterSets) {
  VRefPtr<VDocText> document = ReadForeign(
      "<html><head><title> My page </title><style>@page { size: A5 landscape; margin: 1cm }</style>"
      "</head><body><p>x</p></body></html>");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->GetTitle(), VString("My page"));
  // The @page rule is found as a class style for DIV nodes under the name "section0", not on the
  // document itself.
  VRefPtr<VDocClassStyle> section =
      document->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_DIV, VString("section0"));
  ASSERT_TRUE(section);
  // A5 is 148 by 210 mm. Landscape makes the long side the width, and 210 mm are 11906 twips; 148
  // mm would mean that the orientation was ignored. The 1cm margin is 567 twips.
  EXPECT_EQ(section->GetPageWidth().GetNumberTWIPS(), 11906);
  EXPECT_EQ(section->GetPageMargin().left.GetNumberTWIPS(), 567);

  // The byte E9 alone is not valid UTF-8, so getting U+00E9 shows that the charset named in the
  // meta element was used. Decoding leaves the markup as it was, the meta element included.
  EXPECT_EQ(VDocHTMLParserSerializer::DecodeHTMLBytes("<meta charset=\"iso-8859-1\"><p>caf\xE9</p>").u16(),
            u"<meta charset=\"iso-8859-1\"><p>caf\u00E9</p>");
  EXPECT_EQ(VDocHTMLParserSerializer::DecodeHTMLBytes("<p>bad \xFF\xFE end</p>").u16(), u"<p>bad \uFFFD\uFFFD end</p>")
      << "invalid UTF-8 is replaced, never dropped";
  // The three leading bytes are the UTF-8 byte order mark, which must not turn up as a character
  // of the text.
  EXPECT_EQ(VDocHTMLParserSerializer::DecodeHTMLBytes("\xEF\xBB\xBFok").u16(), u"ok");
}

// An id ends up on at most one node. The first element in document order to claim it wins, and a
// node left without one reports a generated id.
TEST(HTMLForeign, IdsBecomeNodeIdsOnceEachAsTheIdWriterCleansThem) {
  struct IdCase {
    const char* name;
    const char* html;
    std::vector<const char*> ids;  // of the body's children; "" for a generated one
  };
  // The number of ids is also the expected number of body children. In the case "an empty element
  // hands its id on" there is one entry, because the empty paragraph yields no node and its id "e"
  // moves to the paragraph after it. In the section case the heading receives "s", since the
  // section itself does not become a node.
  const IdCase cases[] = {
      {"a paragraph's id", "<p id=intro>a</p>", {"intro"}},
      {"a repeated id stays with its first element", "<p id=x>a</p><p id=x>b</p>", {"x", ""}},
      {"blanks become single spaces", "<p id='  two\t \n words  '>a</p>", {"two words"}},
      {"generated and blank ids are not taken", "<p id='QZID_7'>a</p><p id='  '>b</p>", {"", ""}},
      {"a section's id goes to its first node", "<section id=s><h2>T</h2><p>b</p></section>", {"s", ""}},
      {"unless that has one of its own", "<div id=d><p id=p>a</p><p>b</p></div>", {"p", ""}},
      {"an empty element hands its id on", "<p id=e></p><p>b</p>", {"e"}},
      {"an inline element's id names its paragraph", "<p>a <span id=in>b</span></p><p><a id=n></a>c</p>", {"in", "n"}},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.name);
    VRefPtr<VDocText> document = ReadForeign(c.html);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->GetChildCount(), static_cast<sLONG>(c.ids.size()));
    for (size_t i = 0; i < c.ids.size(); ++i) {
      const VDocNode* node = document->GetChild(static_cast<sLONG>(i));
      // An empty expectation asks for a generated id, not for an empty one, so the id itself is
      // compared only in the other branch.
      if (*c.ids[i])
        EXPECT_EQ(node->GetID().ToUTF8(), c.ids[i]);
      else
        EXPECT_TRUE(node->HasGeneratedID()) << node->GetID().ToUTF8();
    }
  }

  // Here ids sit on the table, a row, a cell and a picture. The paragraph after the table repeats
  // the cell's id and must lose it, because the cell comes first in the document.
  VRefPtr<VDocText> table =
      ReadForeign("<table id=t><tr id=r><td id=c>x</td><td><img id=pic src='p.png'></td></tr></table><p id=c>dup</p>");
  ASSERT_TRUE(table);
  VDocNode* grid = table->GetChild(0);
  EXPECT_EQ(grid->GetID(), VString("t"));
  EXPECT_EQ(grid->GetChild(0)->GetID(), VString("r"));
  EXPECT_EQ(grid->GetChild(0)->GetChild(0)->GetID(), VString("c"));
  EXPECT_TRUE(table->GetChild(1)->HasGeneratedID()) << "the cell took the id first";
  // Our own HTML writes them back.
  VString written;
  ASSERT_EQ(VDocHTMLParserSerializer::Get()->Serialize(*table, written, 0, 0, 0, nullptr, nullptr, nullptr), VE_OK);
  // The picture's id is checked just here, in the written HTML, as the picture is part of a
  // paragraph's text and not a child node like the table parts above.
  for (const char* id : {"id=\"t\"", "id=\"r\"", "id=\"c\"", "id=\"pic\""})
    EXPECT_NE(written.ToUTF8().find(id), std::string::npos) << id;
}

// Files of a page in a folder of their own, removed with it.
class PageFolder {
 public:
  // The clock reading in the name keeps folders of separate runs apart. The css folder is created
  // up front because Write opens files without creating folders, and a stream that cannot open
  // would drop the text silently.
  PageFolder() {
    fPath = std::filesystem::temp_directory_path() /
            ("tesk-page-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(fPath / "css");
  }
  // The overload with an error code does not throw on a file system error, which matters in a
  // destructor that may run while a failed test is unwinding.
  ~PageFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
  }
  // The name is relative to the page folder and may contain a subfolder. The temporary stream is
  // closed at the end of the statement, so the text is on disk before a following Read.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(fPath / name) << text; }
  // Unlike ReadForeign this parses a whole document and hands over the folder that linked sheets
  // are read from. The path object is local, so the pointer to it is good for the duration of the
  // call only.
  VRefPtr<VDocText> Read(const std::string& html) const {
    VFilePath folder = VFilePath::Folder(VString(fPath.string() + "/"));
    return VDocHTMLParserSerializer::Get()->Parse(VString(std::string_view(html)), kHTMLInputDocument, 96, 0, true,
                                                  &folder, kHTMLParseDocument | kHTMLParseForeign);
  }
  const std::filesystem::path& Path() const { return fPath; }

 private:
  std::filesystem::path fPath;
};

std::string RunsOf(const VDocText& document) { return testing::DumpDocument(document); }

// Each class in the page isolates one rule: .a the media of imports and style elements, .b an
// import against a screen block, .p a sheet that imports itself, .w width queries, .l the order of
// sheets, and .nav a print rule that hides text.
TEST(HTMLForeign, LinkedAndImportedStyleSheetsApplyAsABrowserPrints) {
  PageFolder page;
  // Imports are resolved relative to the importing sheet: base.css is found in the css folder, not
  // beside the page. Blue for .b comes from that import, and the green in the screen block must
  // not replace it.
  page.Write("css/main.css",
             "@import url(\"base.css\");\n@import 'screen.css' screen;\n@import url(print.css) print;\n"
             ".a { color: red }\n@media screen { .b { color: green } }\n@media print { .nav { display: none } }\n"
             "@media (max-width: 2000px) { .w { font-weight: bold } }\n@media (min-width: 2000px) { .w { font-style: "
             "italic } }");
  page.Write("css/base.css", ".b { color: blue } @import url(main.css);");  // a late import is no import
  page.Write("css/screen.css", ".a { color: yellow }");
  page.Write("css/print.css", "@import url(print.css); .p { color: #00ff00 }");  // a loop ends
  page.Write("loop.css", "@import url(loop.css); .l { color: #0000ff }");
  // The main sheet is linked with a query string, which must not keep the file css/main.css from
  // being found. The missing sheet must not stop the ones after it from loading.
  VRefPtr<VDocText> document = page.Read(
      "<html><head><link rel=stylesheet href='css/main.css?v=3'><link rel='alternate stylesheet' href='alt.css'>"
      "<link rel=stylesheet href=screen-only.css media=screen><link rel=stylesheet href=missing.css>"
      "<link rel=stylesheet href=loop.css><style media=screen>.a{color:yellow}</style></head><body>"
      "<div class=nav>NAV</div><p class=a>a</p><p class=b>b</p><p class=p>p</p><p class=w>w</p><p class=l>l</p>"
      "<style>.l { font-style: italic }</style></body></html>");
  page.Write("screen-only.css", ".a { color: yellow }");
  ASSERT_TRUE(document);
  const std::string dump = RunsOf(*document);
  EXPECT_EQ(dump.find("NAV"), std::string::npos) << "print rules hide what a printout does not show\n" << dump;
  EXPECT_NE(dump.find("\"a\" [0,1  color=#FFFF0000]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"b\" [0,1  color=#FF0000FF]"), std::string::npos) << "screen rules never apply\n" << dump;
  EXPECT_NE(dump.find("\"p\" [0,1  color=#FF00FF00]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"w\" [0,1 b]"), std::string::npos) << "width queries see the printed page\n" << dump;
  // The colour comes from loop.css and the italics from a style element at the end of the body, so
  // a sheet placed after the text still applies to it.
  EXPECT_NE(dump.find("\"l\" [0,1 i color=#FF0000FF]"), std::string::npos) << "in document order\n" << dump;

  // Links on paper are unvisited and never hovered.
  VRefPtr<VDocText> links = ReadForeign(
      "<style>a:link{color:#123456} a:hover{color:red} a:visited{color:green} :link{font-weight:bold}</style>"
      "<p><a href='https://x.org/'>x</a><a name=n>y</a></p>");
  ASSERT_TRUE(links);
  EXPECT_NE(RunsOf(*links).find("\"xy\" [0,1 b color=#FF123456 link=https://x.org/]"), std::string::npos)
      << RunsOf(*links);

  // Without a folder to read from, nothing is read; a sheet outside the folder is refused.
  VRefPtr<VDocText> fragment = ReadForeign("<link rel=stylesheet href='css/main.css'><p class=a>a</p>");
  ASSERT_TRUE(fragment);
  EXPECT_EQ(RunsOf(*fragment).find("color"), std::string::npos);
  // This file lies beside the page folder, so the folder's destructor does not remove it. It is
  // deleted straight after the read and before the assertion, which could leave the test early.
  std::ofstream(page.Path().parent_path() / "tesk-outside.css") << ".a { color: red }";
  VRefPtr<VDocText> outside = page.Read("<link rel=stylesheet href='../tesk-outside.css'><p class=a>a</p>");
  std::filesystem::remove(page.Path().parent_path() / "tesk-outside.css");
  ASSERT_TRUE(outside);
  EXPECT_EQ(RunsOf(*outside).find("color"), std::string::npos);
}

// Lengths are measured against a portrait A4 page, 210 mm or about 794px wide. So a maximum of
// 800px applies, while a minimum of 62em, 992px at 16px to the em, does not.
TEST(HTMLForeign, MediaListsMatchWhatAPrintedPageIs) {
  struct Media {
    const char* list;
    bool applies;
  };
  // An empty list applies everywhere. In a comma separated list one matching entry is enough, and
  // an unknown feature makes its query fail even when the media type fits.
  const Media cases[] = {{"", true},
                         {"all", true},
                         {"print", true},
                         {"screen", false},
                         {"screen, print", true},
                         {"not screen", true},
                         {"not print", false},
                         {"only print", true},
                         {"print and (orientation: landscape)", false},
                         {"(max-width: 800px)", true},
                         {"(min-width: 62em)", false},
                         {"speech", false},
                         {"print and (unknown-feature)", false}};
  for (const Media& media : cases) EXPECT_EQ(html::MediaMatchesPrint(VString(media.list)), media.applies) << media.list;
}

TEST(HTMLForeign, FontListsTakeTheFirstFamilyThatExists) {
  // The face behind a generic name depends on the fonts installed, so it is asked for at run time
  // and not written into the expectations.
  const VString mono = VFont::GetGenericFamilyName(VString("monospace"));
  ASSERT_FALSE(mono.IsEmpty()) << "fontconfig names a face for every generic family";
  for (const char* generic : {"serif", "sans-serif", "cursive", "fantasy", "system-ui"})
    EXPECT_FALSE(VFont::GetGenericFamilyName(VString(generic)).IsEmpty()) << generic;
  // An empty result is how a real family name is told from a generic one.
  EXPECT_TRUE(VFont::GetGenericFamilyName(VString("Arial")).IsEmpty());
  struct FontCase {
    const char* css;
    std::string font;  // empty: none set on the run
  };
  // A quoted 'inherit' is a family name and not the keyword, so the list moves on to Arial.
  // Unquoted, the keyword leaves the run without a font. When no family in a list exists, the name
  // asked for is still stored.
  const FontCase cases[] = {
      {"font-family: NoSuchFontAnywhere, Arial, Helvetica", "Arial"},
      {"font-family: 'No Such Font', monospace", mono.ToUTF8()},
      {"font-family: NoSuchFontAnywhere", "NoSuchFontAnywhere"},  // the name asked for is kept
      {"font-family: inherit", ""},
      {"font-family: initial", ""},
      {"font-family: 'inherit', Arial", "Arial"},
      {"font: italic bold 12px/30px Georgia2000, serif", VFont::GetGenericFamilyName(VString("serif")).ToUTF8()},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.css);
    // The style attribute is put in double quotes because some of the declarations contain single
    // ones.
    VRefPtr<VDocText> document = ReadForeign(std::string("<p><span style=\"") + c.css + "\">x</span></p>");
    ASSERT_TRUE(document);
    const std::string dump = testing::DumpDocument(*document);
    if (c.font.empty())
      EXPECT_EQ(dump.find("font="), std::string::npos) << dump;
    else
      EXPECT_NE(dump.find("font=" + c.font + "]"), std::string::npos) << dump;
  }
  // The shorthand sets every part it names and resets the others; rem is the root's em.
  EXPECT_EQ(Dump("<p style='font-weight:bold'><span style='font: 9pt Arial'>x</span></p>"),
            "body\n  p {margin=0pt 0pt 0pt 12pt} \"x\" [0,1  size=9pt font=Arial]\n");
  // The italics of the surrounding element are reset in the same way, and 2em of the 12pt default
  // gives 24pt.
  EXPECT_EQ(
      Dump("<p><i style='font: bold 2em/3 Arial'>x</i></p>").find("[0,1 b size=24pt font=Arial]") != std::string::npos,
      true);
  // rem goes by the html element: 1.5 times 20px is 30px or 22.5pt. em goes by the parent, which
  // has the body's 10px: 2em is 20px or 15pt. The paragraph's bottom margin of 7.5pt follows from
  // the same 10px.
  EXPECT_EQ(Dump("<html style='font-size:20px'><body style='font-size:10px'><p><span style='font-size:1.5rem'>x</span>"
                 "<span style='font-size:2em'>y</span></p></body></html>"),
            "body\n  p {margin=0pt 0pt 0pt 7.5pt} \"xy\" [0,1  size=22.5pt] [1,2  size=15pt]\n");
  // Font sizes of one element are each taken of the parent's: the last one wins.
  EXPECT_NE(Dump("<style>h1{font-size:150%}</style><h1>T</h1>").find("style 2.h1 {font-size=18pt"), std::string::npos)
      << Dump("<style>h1{font-size:150%}</style><h1>T</h1>");
  // 50% is taken of the parent's 12pt and gives 6pt; applied on top of the 2em before it, it would
  // give 12pt. The invalid last value is ignored and does not undo the one before.
  EXPECT_EQ(Dump("<p><span style='font-size:2em;font-size:50%;font-size:bad'>x</span></p>"),
            "body\n  p {margin=0pt 0pt 0pt 12pt} \"x\" [0,1  size=6pt]\n");
  // 1rem is 12pt and the other sides are 0, so the second paragraph has just a top margin, and the
  // first, whose top is dropped, has none.
  EXPECT_EQ(Dump("<style>p{margin:1rem 0 0 0}</style><p>a</p><p>b</p>"),
            "body\n  p \"a\"\n  p {margin=0pt 12pt 0pt 0pt} \"b\"\n");
}

// The text width of a page of other HTML: A4 within margins.
constexpr sLONG kDefaultTextWidthForTests = 9071;

TEST(HTMLForeign, ColumnsWithoutWidthsAreSizedFromTheirContent) {
  // A warning box: a small icon beside a long text.
  VRefPtr<VDocText> document = ReadForeign(
      "<table width=600><tr><td><img src='i.png' width=24 height=24></td>"
      "<td>A long warning text that a browser gives most of the table, since its words need the room."
      "</td></tr></table>"
      "<table><tr><td>short</td><td>a little longer</td></tr></table>"
      "<table width=300><tr><td width=200>fixed</td><td>rest</td></tr></table>"
      "<table width=200><tr><td>Incomprehensibilities</td><td>Incomprehensibilities Incomprehensibilities</td></tr>"
      "</table>"
      "<div style='margin: 0 0.5in'><table><tr><td>A text too long for one line of the page, which is why it "
      "takes all of the room that the margins of the block around it leave to the table.</td></tr></table></div>");
  ASSERT_TRUE(document);
  // Tables are counted among the body's children and measured in their first row. The fifth one
  // sits in a div but is still child 4, because the div does not become a node of its own.
  auto width = [&](sLONG table, sLONG cell) {
    return document->GetChild(table)
        ->GetChild(0)
        ->GetChild(cell)
        ->GetProperty(kDOC_PROP_WIDTH)
        .GetDimension()
        .GetNumberTWIPS();
  };
  EXPECT_LT(width(0, 0), 900) << "the icon's column is about as wide as the icon";
  // 360 twips are the 24px of the icon, the least its column can have without cutting it.
  EXPECT_GE(width(0, 0), 360);
  EXPECT_NEAR(width(0, 0) + width(0, 1), 9000, 3);
  // Without a width, a table is as wide as its content asks, and each column as its own.
  EXPECT_LT(width(1, 0), width(1, 1));
  EXPECT_LT(width(1, 0) + width(1, 1), 9071 / 2);
  // 200px are 3000 twips and are kept exactly; the column without a width gets what is left of the
  // 4500.
  EXPECT_EQ(width(2, 0), 3000);
  EXPECT_NEAR(width(2, 1), 1500, 3);
  // Too little room: the columns shrink alike below their longest words, and stay on the page.
  EXPECT_NEAR(width(3, 0) + width(3, 1), 3000, 3);
  EXPECT_NEAR(width(3, 0), width(3, 1), 3);
  // Half an inch on each side is 720 twips, together 1440, which leaves 7631 for the table.
  // Subtracting the margins a second time would give 6191.
  EXPECT_EQ(width(4, 0), kDefaultTextWidthForTests - 1440) << "the margins around it count once";
}

// The second svg is broken on purpose. What becomes of it is left open, so the search below
// matches the start of the paragraph's text without its closing quote.
TEST(HTMLForeign, InlineSVGIsAPictureOfItsOwnSize) {
  VRefPtr<VDocText> document = ReadForeign(
      "<p>a<svg width='40' height='20' viewBox='0 0 40 20'><linearGradient id='g'/>"
      "<rect width='40' height='20' fill='url(#g)'/></svg>b<svg><bad></p>");
  ASSERT_TRUE(document);
  const std::string dump = testing::DumpDocument(*document);
  ASSERT_NE(dump.find("\"a\\ob"), std::string::npos) << dump;
  const VTreeTextStyle* styles = static_cast<VDocParagraph*>(document->GetChild(0))->GetStyles();
  ASSERT_TRUE(styles);
  const VSpanTextRef* ref = nullptr;
  // Stops at the first run that refers to something, which is the svg, as "a" before it is plain
  // text.
  for (sLONG i = 0; i < styles->GetChildCount() && !ref; ++i) ref = styles->GetNthChild(i).GetSpanRef();
  ASSERT_TRUE(ref);
  // The cast is unchecked and relies on an inline svg being stored as a document image.
  const VDocImage* image = static_cast<const VDocImage*>(ref->GetImage());
  ASSERT_TRUE(image);
  // 40 by 20 pixels are 600 by 300 twips at 15 twips a pixel, taken from the svg's own attributes.
  EXPECT_EQ(image->GetProperty(kDOC_PROP_WIDTH).GetDimension().GetNumberTWIPS(), 600);
  EXPECT_EQ(image->GetProperty(kDOC_PROP_HEIGHT).GetDimension().GetNumberTWIPS(), 300);
  VRefPtr<VPictureData> data = image->RetainCachedPictureData(nullptr);
  ASSERT_TRUE(data);
  // The cached data must still be of the SVG kind, so the drawing is kept as a vector and not
  // turned into a bitmap.
  EXPECT_TRUE(data->IsKind(sCodec_svg));
}

// Sanitizers slow everything down several times; the budget is for optimised builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kHostileBudgetMs = 5000;
#else
// The budget holds for each input separately, in milliseconds of wall clock time.
constexpr long kHostileBudgetMs = 1000;
#endif

// Hostile inputs give a document (or a clear error) quickly, keep their text, fetch nothing.
TEST(HTMLForeign, HostileInputsAreReadWithinASecond) {
  std::string deep;
  // This leaves 200000 elements open, which code recursing once per level could run out of stack
  // on.
  for (int i = 0; i < 100000; ++i) deep += "<div><span>";
  deep += "deep text";
  std::string attributes = "<p";
  for (int i = 0; i < 50000; ++i) attributes += " a" + std::to_string(i) + "=\"v\"";
  attributes += ">after attributes</p>";
  std::string unmatched;
  for (int i = 0; i < 20000; ++i) unmatched += "<b>";
  for (int i = 0; i < 20000; ++i) unmatched += "</i>";
  unmatched += "tail";
  std::string longText(5000000, 'x');
  std::string fonts = "<table>";
  for (int i = 0; i < 5000; ++i) fonts += "<tr><td style='font-family:f" + std::to_string(i) + "'>w</td></tr>";
  fonts += "<tr><td>many fonts</td></tr></table>";
  struct Hostile {
    const char* name;
    std::string html;
    const char* kept;
  };
  // The case with the NUL gives its length, 15, explicitly; without it the string would end at the
  // NUL and the word "byte" would be missing from the input itself. In the huge span case a grid
  // padded literally would need billions of cells, so the spans have to be bounded.
  const Hostile cases[] = {
      {"deep nesting", deep, "deep text"},
      {"many attributes", attributes, "after attributes"},
      {"huge spans",
       "<table><tr><td colspan=2000000000 rowspan=2000000000>spanned</td></tr><tr><td>x</td></tr></table>", "spanned"},
      {"unmatched end tags", unmatched, "tail"},
      {"a font for each cell", fonts, "many fonts"},
      {"long text", "<p>" + longText + "</p>", "xxxxxxxx"},
      {"external entities", "<!DOCTYPE html [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]><p>&e;entity</p>", "entity"},
      {"network pictures", "<p><img src='http://127.0.0.1:9/p.png'>net</p>", "net"},
      {"nul bytes", std::string("<p>nul\0byte</p>", 15), "byte"},
      {"broken markup", "<p><table><math><th><mo><select></table>broken", "broken"},
  };
  // Bound by reference, so the inputs of several megabytes are not copied for each round.
  for (const auto& [name, html, kept] : cases) {
    SCOPED_TRACE(name);
    auto start = std::chrono::steady_clock::now();
    VError error = VE_OK;
    VRefPtr<VDocText> document = ReadForeign(html, &error);
    // Measured before the dump is made, so the budget covers the parse alone.
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(elapsed, kHostileBudgetMs);
    ASSERT_TRUE(document);
    std::string dump = testing::DumpDocument(*document, false);
    EXPECT_NE(dump.find(kept), std::string::npos) << kept;
  }
}

TEST(HTMLForeign, WhatLibxmlSpendsQuadraticTimeOnIsTakenOutFirst) {
  // The number is the limit of attributes kept in a tag: with 2, the third one, c, goes while the
  // blank before it stays. A quoted value with a blank in it counts as one attribute, and the text
  // and the br element pass through unchanged.
  EXPECT_EQ(html::PrefilterTags("<p a=1 b='x y' c>t</p><br/>", 2), "<p a=1 b='x y' >t</p><br/>");
  // A "<" followed by a blank is text, and the ">" inside quotes does not end the tag. Otherwise
  // the attribute y would be taken for text and stay.
  EXPECT_EQ(html::PrefilterTags("a < b <i x=\">\" y>", 1), "a < b <i x=\">\" >");
  // Two end tags go here: the </i>, for which no element was opened, and the second </b>, whose
  // element is already closed.
  EXPECT_EQ(html::PrefilterTags("<b>x</i></b></b>", 1), "<b>x</b>") << "end tags nothing opened";
}

TEST(HTMLForeign, ADebianDocumentationPageKeepsAllItsTextAndHeadings) {
  const char* path = "/usr/share/doc/bzip2/manual.html";
  std::ifstream file(path, std::ios::binary);
  // The page comes from an installed package, so a machine without it skips the test and does not
  // fail it.
  if (!file) GTEST_SKIP() << path << " is not installed";
  std::stringstream bytes;
  bytes << file.rdbuf();
  VString text = VDocHTMLParserSerializer::DecodeHTMLBytes(bytes.str());
  VError error = VE_OK;
  VRefPtr<VDocText> document = VDocHTMLParserSerializer::Get()->Parse(
      text, kHTMLInputDocument, 96, 0, true, nullptr, kHTMLParseDocument | kHTMLParseForeign, nullptr, nullptr, &error);
  ASSERT_TRUE(document);
  std::string dump = testing::DumpDocument(*document);
  EXPECT_FALSE(document->GetTitle().IsEmpty());
  for (const char* phrase : {"bzip2 and libbzip2", "Introduction", "How to use bzip2", "BZ2_bzCompressInit"})
    EXPECT_NE(dump.find(phrase), std::string::npos) << phrase;
  EXPECT_NE(dump.find("p.h2"), std::string::npos) << "headings are heading paragraphs";
  // Every word of the body's text is in the model, white space aside.
  html::HTMLTree tree;
  // The same text is read a second time as a bare tree. That gives a word list that does not pass
  // through the conversion to the document model under test.
  ASSERT_EQ(html::ReadHTMLTree(text, tree), VE_OK);
  const html::HTMLNode* root = &tree.GetRoot();
  std::string words;
  for (char c : dump) words += (c == ' ' || c == '\n' || c == '\t') ? ' ' : c;
  int checked = 0, missing = 0;
  std::string content;
  for (const html::HTMLNode* node = root; node;) {
    // The space added after each text node can split a word that spans inline elements. That does
    // no harm, as the pieces are looked up as substrings.
    if (node->IsText()) content += std::string(node->text) + " ";
    // Head, style and script hold text that is not part of the page's body, so the walk steps over
    // their contents.
    const bool skip = node->IsElement("style") || node->IsElement("script") || node->IsElement("head");
    node = html::NextInTree(node, root, skip);
  }
  std::istringstream stream(content);
  // Words with markup characters are not counted as missing, as the dump may write them
  // differently. At most 2000 words are compared, which bounds the repeated searches through the
  // dump.
  for (std::string word; stream >> word && checked < 2000; ++checked)
    if (words.find(word) == std::string::npos && word.find_first_of("<>&\"") == std::string::npos) {
      ++missing;
      if (missing < 20) ADD_FAILURE() << "missing " << word;
    }
  // The limit is a whole number: 2000 checked words give 40. With fewer than 50 words it is 0 and
  // the check fails, so a nearly empty page cannot pass.
  EXPECT_LT(missing, checked / 50) << missing << " of " << checked;
}

}  // namespace
}  // namespace nubo
