// Exports read back by an independent reader (python-docx): what it sees is what we wrote.
#include <string>

#include "DocxReaderSupport.h"
#include "DocxTestSupport.h"
#include "toolbox/document/DocEnums.h"

namespace nubo {
namespace {

// Prints, for each block of the body, its style's name and text (tables: their cells), and
// the bold runs and the indentation the reader resolves.
constexpr const char* kReaderScript = R"(
import sys, docx, docx.table, docx.text.paragraph
def inherited(style, read):
    while style is not None:
        value = read(style)
        if value is not None:
            return value
        style = style.base_style
    return None
d = docx.Document(sys.argv[1])
for block in d.element.body.iterchildren():
    tag = block.tag.split('}')[1]
    if tag == 'p':
        p = docx.text.paragraph.Paragraph(block, d)
        if p.text:
            bold = ','.join(r.text for r in p.runs if r.bold or (r.bold is None and inherited(r.style, lambda s: s.font.bold)))
            indent = p.paragraph_format.left_indent
            if indent is None:
                indent = inherited(p.style, lambda s: s.paragraph_format.left_indent)
            print('p', repr(p.text), 'bold=' + bold, 'indent=%s' % (indent.twips if indent is not None else '-'))
    elif tag == 'tbl':
        t = docx.table.Table(block, d)
        print('table', len(t.columns), [[c.text for c in row.cells] for row in t.rows],
              [c.width.twips if c.width is not None else None for c in t.rows[0].cells])
print('sections', len(d.sections), d.sections[0].page_width.twips, d.sections[0].left_margin.twips)
)";

TEST(DocxReader, AnIndependentReaderSeesTheTextStylesAndTables) {
  // Skipping ends the test at once, so a machine without the reader reports it as skipped, not
  // failed.
  if (!testing::HasReader()) GTEST_SKIP() << "python3-docx is not installed";
  // The input mixes inline bold, an own margin, a table with an empty last cell and a control
  // character that XML forbids.
  testing::Package package = testing::ExportHTML(
      "<html><body><p>Plain <b>bold</b> text</p>"
      "<p style='margin-left:1in'>Indented</p>"
      "<table><tr><td style='width:1in'>a</td><td>b</td></tr><tr><td>c</td><td></td></tr></table>"
      "<p>after \x01 the table</p></body></html>");
  const std::string output = testing::RunReader(package.bytes, kReaderScript);
  // Only the middle run may count as bold. The line is matched up to "indent=", which leaves the
  // value open.
  EXPECT_NE(output.find("p 'Plain bold text' bold=bold indent="), std::string::npos) << output;
  // One inch is 1440 twips.
  EXPECT_NE(output.find("'Indented' bold= indent=1440"), std::string::npos) << output;
  // The empty cell must still be read as a cell with empty text, or the second row would come up
  // short. The match stops after the first width, so that of the second column is left open.
  EXPECT_NE(output.find("table 2 [['a', 'b'], ['c', '']] [1470,"), std::string::npos) << output;
  // The control character is gone and the spaces on either side of it read back as one.
  EXPECT_NE(output.find("'after the table'"), std::string::npos) << output;
  // One section, 11906 twips or 21 cm wide, the width of A4, with a left margin of 1417 twips or
  // 2.5 cm.
  EXPECT_NE(output.find("sections 1 11906 1417"), std::string::npos) << output;
}

// What python-docx resolves of a document that holds what readers used to stumble on: each
// paragraph's style chain (down to the default "Normal"), its numbering, the cells' paragraphs,
// the bookmarks in document order, spacing and the page border's spacing.
constexpr const char* kStructureScript = R"(
import sys, collections, docx, lxml.etree
from docx.enum.style import WD_STYLE_TYPE
NS = {'w': 'http://schemas.openxmlformats.org/wordprocessingml/2006/main',
      'v': 'urn:schemas-microsoft-com:vml'}
def find(element, path):
    return lxml.etree.ElementBase.xpath(element, path, namespaces=NS)
def attribute(element, name):
    return element.get('{%s}%s' % (NS['w'], name))
d = docx.Document(sys.argv[1])
print('default', d.styles.default(WD_STYLE_TYPE.PARAGRAPH).name)
ids = collections.Counter(attribute(s, 'styleId') for s in find(d.styles.element, 'w:style'))
print('duplicate ids', sorted(i for i, n in ids.items() if n > 1))
print('unnamed', sorted(s.style_id for s in d.styles if not s.name))
for p in d.paragraphs:
    chain, style = [], p.style
    while style is not None:
        chain.append(style.name)
        style = style.base_style
    numbers = find(p._p, 'w:pPr/w:numPr/w:numId/@w:val')
    space = p.paragraph_format.space_before
    print('p', repr(p.text), '>'.join(chain), 'num=' + (numbers[0] if numbers else '-'),
          'negative' if space is not None and space < 0 else '')
numbering = d.part.numbering_part.element
print('picture bullets', len(find(numbering, 'w:numPicBullet/w:pict//v:imagedata')))
for table in d.tables:
    for cell in table._cells:
        print('cell', len(cell.paragraphs), cell._tc[-1].tag.split('}')[1])
marks = find(d.element.body, './/w:bookmarkStart | .//w:bookmarkEnd')
order = [(m.tag.split('}')[1], attribute(m, 'id')) for m in marks]
for tag, id in order:
    if tag == 'bookmarkStart':
        print('bookmark', id, order.count(('bookmarkStart', id)), order.count(('bookmarkEnd', id)),
              order.index(('bookmarkStart', id)) < order.index(('bookmarkEnd', id)))
print('border spaces', [int(attribute(b, 'space')) for b in find(d.element.body, './/w:pgBorders/*')])
)";

TEST(DocxReader, ReadersResolveStylesListsCellsAndBookmarks) {
  if (!testing::HasReader()) GTEST_SKIP() << "python3-docx is not installed";
  // A control character that XML forbids, between letters.
  const std::string withControl = std::string("ctl") + '\x01' + "chars";
  // The indexes used below follow this order, from 0 for "own alignment" to 10 for the control
  // character text. That string is joined from pieces because in a single literal the c of "chars"
  // is a hex digit and would be read as part of the escape.
  VRefPtr<VDocText> document = testing::DocumentOf({"own alignment", "user style p1", "quoted", "1", "2", "between",
                                                    "1 again", "item", "not an item", "bulleted", withControl.c_str()});
  VDocClassStyleManager* styles = document->GetClassStyleManager();
  // The class is named like the styles the export makes up for paragraphs with formatting of their
  // own. Those have to step around it: paragraph 0 gets p2, and no style id may occur twice.
  styles->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, "p1", true)->SetTextAlign(kStyleJustRight);
  styles->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, "Quote", true)->SetTextAlign(kStyleJustCenter);
  // The same name as the paragraph class above but for another node type. Both become styles of
  // one package, so they need different ids, while the quoted paragraph must still resolve to
  // "Quote".
  styles->RetainClassStyle(kDOC_NODE_TYPE_CLASS_STYLE, "Quote", true)->SetFontStyle(kFontStyleItalic);
  VRefPtr<VDocClassStyle> item = styles->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, "Item", true);
  // The list comes from the class here, not from the paragraph, so its numbering has to reach the
  // paragraphs that use the class.
  item->SetListStyleType(kListStyleDisc);
  VRefPtr<VDocClassStyle> page = styles->RetainClassStyle(kDOC_NODE_TYPE_DIV, "section0", true);
  page->SetBorderStyle({kBorderStyleSolid, kBorderStyleSolid, kBorderStyleSolid, kBorderStyleSolid});
  page->SetBorderWidth({VDimensionCSS(20), VDimensionCSS(20), VDimensionCSS(20), VDimensionCSS(20)});
  // 1000 twips are 50 points, above the 31 that a page border's spacing may have, so all four
  // sides are expected at 31.
  page->SetPadding({VDimensionCSS(1000), VDimensionCSS(1000), VDimensionCSS(1000), VDimensionCSS(1000)});
  auto paragraph = [&document](sLONG i) { return testing::ParagraphAt(*document, i); };
  paragraph(0)->SetTextAlign(kStyleJustRight);
  // Negative margins have no counterpart in paragraph spacing; the last check makes sure that no
  // negative space before a paragraph is read back.
  paragraph(0)->SetMargin({VDimensionCSS(0), VDimensionCSS(-200), VDimensionCSS(0), VDimensionCSS(-50)});
  paragraph(1)->SetClass("p1");
  // An indent on top of a class needs a made-up style based on that class, which gives the chain
  // p3>p1>Normal.
  paragraph(1)->SetTextIndent(VDimensionCSS(300));
  paragraph(2)->SetClass("Quote");
  for (sLONG i : {3, 4, 6}) paragraph(i)->SetListStyleType(kListStyleDecimal);
  // Paragraphs 3 and 4 form one list, and paragraph 5 stands between them and this one. Starting
  // again at 1 takes a numbering of its own, so num=2 is expected next to num=1.
  paragraph(6)->SetListStart(1);
  for (sLONG i : {7, 8}) paragraph(i)->SetClass("Item");
  // Its class still brings a list, so leaving the numbering out would let the bullet through. The
  // paragraph has to say num=0, which in the format switches inherited numbering off.
  paragraph(8)->SetListStyleType(kListStyleNone);
  paragraph(9)->SetListStyleType(kListStyleDisc);
  // A picture as the bullet must arrive as a picture bullet definition in the numbering part,
  // holding image data.
  paragraph(9)->SetListStyleImage(
      "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/"
      "YURmXYAAAAASUVORK5CYII=");
  // A table whose cells are empty or end in a table, then bookmarks at paragraph boundaries.
  auto table = MakeRef<VDocTable>();
  auto row = MakeRef<VDocTableRow>();
  // A cell without children. The format wants a paragraph in each cell, so one has to be added on
  // export.
  row->AddChild(MakeRef<VDocTableCell>().Get());
  auto nesting = MakeRef<VDocTableCell>();
  auto inner = MakeRef<VDocTable>();
  auto innerRow = MakeRef<VDocTableRow>();
  auto innerCell = MakeRef<VDocTableCell>();
  innerCell->AddChild(MakeRef<VDocParagraph>(VString("inner")).Get());
  innerRow->AddChild(innerCell.Get());
  inner->AddChild(innerRow.Get());
  // This cell ends in a table, and the format wants a paragraph after it. The script counts a
  // cell's direct paragraphs, so "cell 1 p" means that one closing paragraph; the inner table's
  // own cell is not listed.
  nesting->AddChild(inner.Get());
  row->AddChild(nesting.Get());
  table->AddChild(row.Get());
  document->AddChild(table.Get());
  document->AddChild(MakeRef<VDocParagraph>(VString("")).Get());
  document->AddChild(MakeRef<VDocParagraph>(VString("last")).Get());
  // Read once all children are in place; the empty paragraph is the last but one.
  const sLONG emptyParagraph = document->GetChild(document->GetChildCount() - 2)->GetTextStart();
  // "own alignment" has 13 characters, so the bookmark is empty and lies right behind the last
  // one.
  document->AddOrReplaceBookmark("atBoundary", 13, 13);  // the end of the first paragraph
  document->AddOrReplaceBookmark("inEmpty", emptyParagraph, emptyParagraph);
  document->AddOrReplaceBookmark("atEnd", document->GetTextLength(), document->GetTextLength());

  // The lines are looked up one by one and in no order. Where a chain of style names is not fixed,
  // as for the list paragraphs, the start and the end of the line are separate entries. The space
  // before the line end comes from the empty last field, which would otherwise say "negative". A
  // bookmark line gives the id, the number of starts and of ends, and whether the start comes
  // first.
  const std::string output = testing::RunReader(testing::Export(*document).bytes, kStructureScript);
  for (const char* line : {"default Normal\n",
                           "duplicate ids []\n",
                           "unnamed []\n",
                           "p 'own alignment' p2>Normal num=- \n",
                           "p 'user style p1' p3>p1>Normal num=- \n",
                           "p 'quoted' Quote>Normal num=- \n",
                           "p '1' ",
                           "num=1 \n",
                           "p '1 again' ",
                           "num=2 \n",
                           "p 'item' p5>Item>Normal num=3 \n",
                           "p 'not an item' ",
                           "num=0 \n",
                           "p 'ctlchars' Normal",
                           "picture bullets 1\n",
                           "cell 1 p\ncell 1 p\n",
                           "bookmark 1 1 1 True\n",
                           "bookmark 2 1 1 True\n",
                           "bookmark 3 1 1 True\n",
                           "border spaces [31, 31, 31, 31]\n"})
    EXPECT_NE(output.find(line), std::string::npos) << line;
  // RunReader mixes the script's errors into its output, so an exception in Python shows up here
  // as a traceback.
  EXPECT_EQ(output.find("Traceback"), std::string::npos) << output;
  EXPECT_EQ(output.find("negative"), std::string::npos) << output;
}

}  // namespace
}  // namespace nubo
