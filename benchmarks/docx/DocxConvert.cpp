// docx-convert IN.html OUT.docx [--deterministic] [--pretty] [--render FOLDER]: reads a document
// from HTML and exports it, as a whole process, to measure the export beside other programs.
// With --render, our layout's pages are drawn as FOLDER/page-N.png at 60 dpi, to be compared
// with what other programs show of the export.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "component/CTesk.h"
#include "component/VTesk.h"
#include "docx/WriteDocx.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/VDocTextLayout.h"

using namespace nubo;

// Parses the HTML into one document and uses it twice: a copy prepared for .docx goes to the
// writer, and the document itself goes to the layout when pages are to be drawn. Progress and
// timings go to stderr. The exit code is 2 for missing arguments, 1 when the parse gives no
// document or the export fails, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: docx-convert IN.html OUT.docx [--deterministic] [--pretty]\n");
    return 2;
  }
  bool deterministic = false;
  const char* renderFolder = nullptr;
  uLONG options = 0;
  // Options start after the two paths. An unknown argument is passed over silently, and --render
  // takes the next argument as its folder, so as the last argument it has no effect.
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--deterministic") == 0) deterministic = true;
    if (std::strcmp(argv[i], "--pretty") == 0) options |= kDocxOptionPrettyPrint;
    if (std::strcmp(argv[i], "--render") == 0 && i + 1 < argc) renderFolder = argv[++i];
  }
  CComponent* component = VTesk::Create(kComponentGroupBasic);
  // --deterministic acts in two places: as this flag on the component and as an argument to
  // PrepareDocxCopy below.
  if (deterministic)
    static_cast<VTesk*>(static_cast<CTesk*>(component))->SetOptionFlags(TESK_OPTION_DETERMINISTIC_OUTPUT);
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The file's bytes are already in memory here, so the "read" time covers decoding and parsing
  // but not the disk.
  const auto started = std::chrono::steady_clock::now();
  // Linked pictures are read from the folder of the HTML file.
  std::string path(argv[1]);
  // "docs/a.html" gives the folder "docs"; a bare "a.html" gives ".".
  const size_t slash = path.rfind('/');
  const VFilePath folder =
      VFilePath::Folder(VString(slash == std::string::npos ? std::string(".") : path.substr(0, slash)));
  VRefPtr<VDocText> document =
      VDocHTMLParserSerializer::Get()->Parse(VDocHTMLParserSerializer::DecodeHTMLBytes(bytes.str()), kHTMLInputDocument,
                                             96, 0, true, nullptr, kHTMLParseDocument | kHTMLParseForeign);
  if (!document) {
    std::fprintf(stderr, "docx-convert: cannot read %s\n", argv[1]);
    return 1;
  }
  document->SetBaseFolder(folder);
  const auto read = std::chrono::steady_clock::now();
  sWordExportComputedData data;
  VRefPtr<VDocText> copy = PrepareDocxCopy(*document, deterministic, &data);
  const auto copied = std::chrono::steady_clock::now();
  // The variable's presence is enough, whatever its value. The probe's package is dropped, but
  // building it falls between `read` and `done`, so it adds to the export time printed below: copy
  // 40, build 200 and export 300 ms print as 540.
  if (std::getenv("DOCX_CONVERT_PHASES")) {
    stWriteDocx probe;
    probe.BuildPackage(copy.Get(), &data, options, nullptr, nullptr);
    const auto built = std::chrono::steady_clock::now();
    std::fprintf(stderr, "copy %lld ms, build %lld ms\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(copied - read).count()),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(built - copied).count()));
  }
  stWriteDocx record;
  auto target = MakeRef<VFile>(VFilePath(VString(argv[2])));
  // A failed export does not stop the run: timings and pages still follow, and `ok` decides the
  // exit code at the end.
  const bool ok = record.ExportToFile(copy.Get(), target.Get(), &data, 6, options, nullptr, nullptr);
  const auto done = std::chrono::steady_clock::now();
  using ms = std::chrono::milliseconds;
  std::fprintf(stderr, "read %lld ms, export %lld ms\n",
               static_cast<long long>(std::chrono::duration_cast<ms>(read - started).count()),
               static_cast<long long>(std::chrono::duration_cast<ms>(done - read).count()));
  if (renderFolder) {
    // Paper sizes are in points, 72 to the inch: at 60 dpi a width of 595 becomes 495.8, cut to
    // 495 pixels.
    const GReal kScale = (std::getenv("DOCX_CONVERT_DPI") ? std::atof(std::getenv("DOCX_CONVERT_DPI")) : 60.0) / 72.0;
    VDocTextLayout layout(document.Get());
    layout.Layout();
    std::fprintf(stderr, "%d pages\n", static_cast<int>(layout.GetPageCount()));
    // Each page gets a bitmap of its own paper size. Pages count from 0, file names from 1.
    for (sLONG page = 0; page < layout.GetPageCount(); ++page) {
      const VRect paper = layout.GetPage(page).paper;
      auto gc = VGraphicContext::CreateBitmapGraphicContext(static_cast<sLONG>(paper.GetWidth() * kScale),
                                                            static_cast<sLONG>(paper.GetHeight() * kScale));
      layout.DrawPage(*gc, page, VPoint(0, 0), kScale);
      gc->SaveAsPNG(VString(renderFolder) + VString("/page-") + VString::FromLong(page + 1) + VString(".png"));
    }
  }
  component->Release();
  return ok ? 0 : 1;
}
