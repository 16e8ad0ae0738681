// Exports read back by an independent reader (python-docx): what it sees is what we wrote.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DocxTestSupport.h"

namespace nubo {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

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

bool HasReader() { return std::system((std::string(kPython) + " -c 'import docx' > /dev/null 2>&1").c_str()) == 0; }

std::string RunReader(const std::string& bytes) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "docx-reader-test";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "read.py") << kReaderScript;
  std::ofstream(folder / "out.docx", std::ios::binary) << bytes;
  const std::string command =
      std::string(kPython) + " " + (folder / "read.py").string() + " " + (folder / "out.docx").string() + " 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
  }
  std::filesystem::remove_all(folder);
  return output;
}

TEST(DocxReader, AnIndependentReaderSeesTheTextStylesAndTables) {
  if (!HasReader()) GTEST_SKIP() << "python3-docx is not installed";
  testing::Package package = testing::ExportHTML(
      "<html><body><p>Plain <b>bold</b> text</p>"
      "<p style='margin-left:1in'>Indented</p>"
      "<table><tr><td style='width:1in'>a</td><td>b</td></tr><tr><td>c</td><td></td></tr></table>"
      "<p>after \x01 the table</p></body></html>");
  const std::string output = RunReader(package.bytes);
  EXPECT_NE(output.find("p 'Plain bold text' bold=bold indent="), std::string::npos) << output;
  EXPECT_NE(output.find("'Indented' bold= indent=1440"), std::string::npos) << output;
  EXPECT_NE(output.find("table 2 [['a', 'b'], ['c', '']] [1470,"), std::string::npos) << output;
  EXPECT_NE(output.find("'after the table'"), std::string::npos) << output;
  EXPECT_NE(output.find("sections 1 11906 1417"), std::string::npos) << output;
}

}  // namespace
}  // namespace nubo
