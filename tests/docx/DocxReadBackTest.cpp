// Exports that an independent reader (python-docx) reads back as our pages show them: where
// bookmarks lie, how pages are numbered, where boxed text begins, which header a first page
// shows and which font code in a styled table has.
#include <cmath>
#include <string>

#include "DocxReaderSupport.h"
#include "DocxTestSupport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/layout/VDocBlockLayout.h"
#include "toolbox/layout/VDocDIVLayout.h"

namespace nubo {
namespace {

using testing::DocumentOf;
using testing::ParagraphAt;

// Prints what the format makes of the package, one fact a line:
//   bookmark NAME in 'PARAGRAPH' covers 'TEXT'
//   section N first page number K      (the number the format gives its first page, each
//                                       section taken as one page)
//   page K header 'TEXT'               (the first section's first three pages)
//   p 'TEXT' left=TWIPS                (the left indent through the style chain)
//   run 'TEXT' font=NAME size=POINTS style font=NAME   (direct font and size, and the style's)
constexpr const char* kReadBackScript = R"(
import sys, docx, lxml.etree
NS = {'w': 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'}
W = '{%s}' % NS['w']
def find(element, path):
    return lxml.etree.ElementBase.xpath(element, path, namespaces=NS)
d = docx.Document(sys.argv[1])
body = d.element.body
marks = {}
for item in find(body, './/w:t | .//w:bookmarkStart | .//w:bookmarkEnd'):
    tag = item.tag[len(W):]
    if tag == 'bookmarkStart':
        paragraph = find(item, 'ancestor::w:p[1]')
        text = ''.join(find(paragraph[0], './/w:t/text()')) if paragraph else '-'
        marks[item.get(W + 'id')] = [item.get(W + 'name'), text, '']
    elif tag == 'bookmarkEnd':
        mark = marks.pop(item.get(W + 'id'), None)
        if mark:
            print('bookmark %s in %r covers %r' % tuple(mark))
    else:
        for mark in marks.values():
            mark[2] += item.text or ''
number = 0
for index, section in enumerate(d.sections):
    start = find(section._sectPr, 'w:pgNumType/@w:start')
    number = int(start[0]) if start else number + 1
    print('section', index + 1, 'first page number', number)
def shown(part):
    return '|'.join(p.text for p in part.paragraphs) if not part.is_linked_to_previous else ''
first = d.sections[0]
even = d.settings.odd_and_even_pages_header_footer
for page in (1, 2, 3):
    if page == 1 and first.different_first_page_header_footer:
        part = first.first_page_header
    elif page % 2 == 0 and even:
        part = first.even_page_header
    else:
        part = first.header
    print('page', page, 'header %r' % shown(part))
def inherited(style, read):
    while style is not None:
        value = read(style)
        if value is not None:
            return value
        style = style.base_style
    return None
for p in d.paragraphs:
    left = p.paragraph_format.left_indent
    if left is None:
        left = inherited(p.style, lambda s: s.paragraph_format.left_indent)
    print('p %r left=%d' % (p.text, left.twips if left is not None else 0))
def runs(paragraphs):
    for p in paragraphs:
        for r in p.runs:
            size = r.font.size.pt if r.font.size is not None else None
            print('run %r font=%s size=%s style font=%s' % (r.text, r.font.name, size,
                  inherited(r.style, lambda s: s.font.name)))
runs(d.paragraphs)
for table in d.tables:
    for cell in table._cells:
        runs(cell.paragraphs)
)";

std::string ReadBack(VDocText& document) {
  return testing::RunReader(testing::Export(document).bytes, kReadBackScript);
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The text of a header or footer as a page shows it, its paragraphs joined by "|".
std::string ShownText(const VDocContainerLayout* area) {
  if (!area) return "";
  std::string text;
  const VDocNode* node = area->GetNode();
  for (sLONG i = 0; i < node->GetChildCount(); ++i) {
    const auto* paragraph = dynamic_cast<const VDocParagraph*>(node->GetChild(i));
    if (!paragraph) continue;
    std::string own = paragraph->GetText().ToUTF8();
    if (!own.empty() && own.back() == '\r') own.pop_back();
    text += (i > 0 ? "|" : "") + own;
  }
  return text;
}

// A bookmark ends where its text does in the page: after a table, neither in the table's last
// cell nor collapsed at its end.
TEST(DocxReadBack, BookmarksAfterATableStayAfterIt) {
  if (!testing::HasReader()) GTEST_SKIP() << "python3-docx is not installed";
  VRefPtr<VDocText> document =
      testing::DocumentFromHTML("<p>before</p><table><tr><td>in cell</td></tr></table><p>after</p><p>last</p>");
  ASSERT_EQ(document->GetChildCount(), 4);
  const sLONG cell = document->GetChild(1)->GetTextStart();
  const sLONG after = document->GetChild(2)->GetTextStart();
  const sLONG last = document->GetChild(3)->GetTextStart();
  struct Case {
    const char* name;
    sLONG start, end;
    const char* line;
  };
  const Case cases[] = {
      {"inCell", cell + 3, cell + 7, "bookmark inCell in 'in cell' covers 'cell'\n"},
      {"later", after + 2, after + 5, "bookmark later in 'after' covers 'ter'\n"},
      {"atAfter", after, after, "bookmark atAfter in 'after' covers ''\n"},
      {"overTwo", after + 3, last + 2, "bookmark overTwo in 'after' covers 'erla'\n"},
      {"atEnd", document->GetTextLength(), document->GetTextLength(), "bookmark atEnd in 'last' covers ''\n"},
  };
  for (const Case& c : cases) document->AddOrReplaceBookmark(c.name, c.start, c.end);
  const std::string output = ReadBack(*document);
  for (const Case& c : cases) EXPECT_NE(output.find(c.line), std::string::npos) << c.line << output;
}

// A section numbers its pages anew only when its own page settings give a first number; the
// first section starts from what every section inherits.
TEST(DocxReadBack, PageNumbersRestartOnlyWhereASectionSetsItsFirstNumber) {
  if (!testing::HasReader()) GTEST_SKIP() << "python3-docx is not installed";
  struct Case {
    const char* name;
    sLONG every, first, second;  // first numbers of section0, section1, section2; 0 for none
  };
  for (const Case& c : {Case{"every section", 5, 0, 0}, Case{"the second", 0, 0, 10}, Case{"the first", 5, 3, 0},
                        Case{"both", 5, 0, 2}}) {
    SCOPED_TRACE(c.name);
    VRefPtr<VDocText> document = DocumentOf({"one", "two"});
    ParagraphAt(*document, 0)->SetSectionBreakAfter(1);
    VDocClassStyleManager* styles = document->GetClassStyleManager();
    const std::pair<const char*, sLONG> settings[] = {
        {"section0", c.every}, {"section1", c.first}, {"section2", c.second}};
    for (const auto& [name, number] : settings)
      if (number > 0) styles->RetainClassStyle(kDOC_NODE_TYPE_DIV, name, true)->SetPageFirstNumber(number);
    VDocTextLayout layout(document.Get());
    layout.Layout();
    ASSERT_EQ(layout.GetPageCount(), 2);
    const std::string output = ReadBack(*document);
    // A page for each section.
    EXPECT_NE(output.find("section 1 first page number " + std::to_string(layout.GetPage(0).number) + "\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("section 2 first page number " + std::to_string(layout.GetPage(1).number) + "\n"),
              std::string::npos)
        << output;
  }
}

// A paragraph of a boxed class that sets its own margins, or spacing that readers take with
// the margins, keeps its text inside the box: the class's padding and border stay in its
// indent, where our page begins its text.
TEST(DocxReadBack, ABoxedParagraphWithMarginsOfItsOwnKeepsItsBoxIndents) {
  if (!testing::HasReader()) GTEST_SKIP() << "python3-docx is not installed";
  VRefPtr<VDocText> document = testing::DocumentFromHTML(
      "<html xmlns:qz='http://tesk.example/ns/qz'><head><style>p.Note{margin:6pt 0pt 6pt 0pt;"
      "padding:6pt 8pt 6pt 8pt;background-color:#eef3fa;border-style:none none none solid;"
      "border-width:0pt 0pt 0pt 3pt;border-color:#000000 #000000 #000000 #2b5fa8;}</style></head><body>"
      "<table><tr><td style='width:6cm'><p>cell</p></td></tr></table>"
      "<p class='Note' style='margin:12pt 0pt 6pt 0pt;'>boxed</p><p class='Note'>plain box</p>"
      "<p class='Note' style='line-height:150%;'>spaced</p></body></html>");
  VDocTextLayout layout(document.Get());
  layout.Layout();
  const VPageLayout& page = layout.GetPage(0);
  const std::string output = ReadBack(*document);
  int checked = 0;
  for (const VPageSlice& slice : page.slices) {
    if (slice.block->GetKind() != eBlockKind::kParagraph) continue;
    const auto& block = static_cast<const VDocParagraphBlock&>(*slice.block);
    std::string text = static_cast<const VDocParagraph*>(block.GetNode())->GetText().ToUTF8();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const GReal indent = slice.at.GetX() + block.GetTextOrigin().GetX() - page.body.GetLeft();
    const std::string line = "p " + Quoted(text) + " left=" + std::to_string(std::lround(indent * 20)) + "\n";
    EXPECT_NE(output.find(line), std::string::npos) << line << output;
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

// Without a first-page header or footer of its own, a section's first page shows the header
// of its side, on our pages as in the format; with one, it shows its own.
TEST(DocxReadBack, AFirstPageShowsTheHeaderOfItsSideUnlessItHasItsOwn) {
  if (!testing::HasReader()) GTEST_SKIP() << "python3-docx is not installed";
  auto container = [](const char* text) {
    auto area = MakeRef<VDocDIV>();
    area->AddChild(MakeRef<VDocParagraph>(VString(text)).Get());
    return area;
  };
  struct Case {
    const char* name;
    bool firstFooter, firstHeader, firstPicture;
  };
  for (const Case& c :
       {Case{"left and right headers", false, false, false}, Case{"and a first-page footer", true, false, false},
        Case{"and a first-page header", false, true, false}, Case{"and a first-page picture", false, false, true}}) {
    SCOPED_TRACE(c.name);
    VRefPtr<VDocText> document = DocumentOf({"one", "two", "three"});
    ParagraphAt(*document, 0)->SetPageBreakAfter(1);
    ParagraphAt(*document, 1)->SetPageBreakAfter(1);
    document->SetHeaderFooter(eHeaderFooter::kHeader, 1, kPAGE_SECTION_LEFT, container("Left").Get());
    document->SetHeaderFooter(eHeaderFooter::kHeader, 1, kPAGE_SECTION_RIGHT, container("Right").Get());
    if (c.firstFooter)
      document->SetHeaderFooter(eHeaderFooter::kFooter, 1, kPAGE_SECTION_FIRST, container("First foot").Get());
    if (c.firstHeader)
      document->SetHeaderFooter(eHeaderFooter::kHeader, 1, kPAGE_SECTION_FIRST, container("First").Get());
    if (c.firstPicture) {
      // A red 2 x 1 PNG on the first page alone, which a first-page header part carries.
      auto picture = MakeRef<VDocImage>(
          VString("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/"
                  "YURmXYAAAAASUVORK5CYII="));
      picture->SetAnchorLayout(kAnchorLayoutInFrontOfText);
      picture->SetAnchorPage(-2);
      document->RegisterFixedNode(picture.Get());
    }
    VDocTextLayout layout(document.Get());
    layout.Layout();
    ASSERT_EQ(layout.GetPageCount(), 3);
    const std::string output = ReadBack(*document);
    for (sLONG p = 0; p < 3; ++p) {
      const std::string line =
          "page " + std::to_string(p + 1) + " header " + Quoted(ShownText(layout.GetPage(p).header)) + "\n";
      EXPECT_NE(output.find(line), std::string::npos) << line << output;
    }
    const std::string body = testing::Export(*document)["word/document.xml"];
    EXPECT_EQ(body.find("<w:titlePg/>") != std::string::npos, c.firstFooter || c.firstHeader || c.firstPicture) << body;
  }
}

// Code in a table whose class became a table style keeps its monospaced font and its size:
// readers that let the table style win over the character style find them on the run itself.
TEST(DocxReadBack, CodeInAStyledTableKeepsItsFontAndSize) {
  if (!testing::HasReader()) GTEST_SKIP() << "python3-docx is not installed";
  VRefPtr<VDocText> document = testing::DocumentFromHTML(
      "<html><head><style>table.table, table.table td { border: 1px solid black; border-collapse: collapse }"
      "code.literal { font-family: monospace } span.big { font-size: 20pt }</style></head><body>"
      "<p>Before <code class='literal'>outside</code></p>"
      "<table class='table'><tr><td>Cell <code class='literal'>inside</code> <span class='big'>big</span></td>"
      "<td>two</td></tr></table></body></html>");
  const std::string output = ReadBack(*document);
  // The font that the character style gives outside the table.
  const std::string outside = "run 'outside' font=None size=None style font=";
  const size_t at = output.find(outside);
  ASSERT_NE(at, std::string::npos) << output;
  const std::string monospace = output.substr(at + outside.size(), output.find('\n', at) - at - outside.size());
  ASSERT_NE(monospace, "None");
  EXPECT_NE(output.find("run 'inside' font=" + monospace + " size="), std::string::npos) << output;
  EXPECT_NE(output.find("run 'big' font=None size=20.0 "), std::string::npos) << output;
  // Text the table style may set stays as it is.
  EXPECT_NE(output.find("run 'Cell ' font=None size=None"), std::string::npos) << output;
}

}  // namespace
}  // namespace nubo
