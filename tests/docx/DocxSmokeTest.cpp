/*
 * Exports a small HTML page with headings, lists, a link and a table, prints its parts to standard
 * output and writes the package to /tmp/smoke.docx, without any expectation in the test body.
 */
#include <fstream>

#include "DocxTestSupport.h"

namespace nubo {
namespace {

using testing::ExportHTML;

TEST(DocxSmoke, Dump) {
  testing::Package package = ExportHTML(
      "<html><head><style>p.Body{margin-left:20px} span.Em{font-style:italic}</style></head><body>"
      "<h1>Title</h1><p class=Body>Hello <b>bold</b> <a href='http://x.org/'>link</a> <span class=Em>em</span></p>"
      "<ol><li>one</li><li>two</li></ol><p>mid</p><ol><li>again</li></ol>"
      "<table border=1><tr><td style='width:100px'>a</td><td></td></tr></table><p>end</p></body></html>",
      kDocxOptionPrettyPrint);
  for (const std::string& name : package.names) std::cout << "== " << name << "\n" << package[name] << "\n";
  // Binary mode keeps the zip's bytes unchanged on every platform.
  std::ofstream("/tmp/smoke.docx", std::ios::binary) << package.bytes;
}

}  // namespace
}  // namespace nubo
