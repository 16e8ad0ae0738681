// nubo_draw_pages: lays out an HTML document and draws each of its pages to a PNG file, so that
// what the layout makes can be looked at.
//
//   nubo_draw_pages FILE.html OUTPUT-PREFIX [DPI] [--hidden] [--frames] [--resources DIR]
//   nubo_draw_pages FILE.html --starts | --dump | --dump-page N [--resources DIR]
//
// writes OUTPUT-PREFIX-1.png, OUTPUT-PREFIX-2.png, ... and prints the page count. Pictures
// and style sheets the document links are read from the HTML file's folder, and from each
// folder named with --resources, as `tesk convert --resources` reads them. With --starts it draws nothing and
// prints, for each page, the text it begins with, to compare where pages break with another
// program's; with --dump it prints the layout's account of every page, with --dump-page that of
// every block on page N.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "toolbox/core/VLinkedFile.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/IDocText.h"
#include "toolbox/layout/VDocTextLayout.h"

using namespace nubo;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE.html OUTPUT-PREFIX [DPI] [--hidden] [--frames] [--resources DIR]\n", argv[0]);
    return 2;
  }
  double dpi = kCSSDefaultDPI;
  bool hidden = false, frames = false;
  std::vector<VFilePath> resources;
  const bool starts = std::strcmp(argv[2], "--starts") == 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--resources") == 0 && i + 1 < argc) {
      std::string folder(argv[++i]);
      if (folder.empty() || folder.back() != '/') folder += '/';
      resources.push_back(VFilePath::Folder(VString(folder)));
    } else if (std::strcmp(argv[i], "--hidden") == 0)
      hidden = true;
    else if (std::strcmp(argv[i], "--frames") == 0)
      frames = true;
    else
      dpi = std::stod(argv[i]);
  }
  SetLinkedFileFolders(resources);
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream bytes;
  bytes << input.rdbuf();
  const std::string path(argv[1]);
  const size_t slash = path.rfind('/');
  const VFilePath folder = VFilePath::Folder(VString(slash == std::string::npos ? "./" : path.substr(0, slash + 1)));

  VError error = VE_OK;
  VRefPtr<VDocText> document = VDocHTMLParserSerializer::Get()->Parse(
      VDocHTMLParserSerializer::DecodeHTMLBytes(bytes.str()), kHTMLInputDocument, kCSSDefaultDPI, 0, true, &folder,
      kHTMLParseDocument, nullptr, nullptr, &error);
  if (!document) {
    std::fprintf(stderr, "cannot parse %s\n", argv[1]);
    return 1;
  }
  document->SetBaseFolder(folder);
  auto layout = VRefPtr<VDocTextLayout>::Adopt(new VDocTextLayout(document.Get()));
  layout->ShouldShowHiddenCharacters(hidden);
  layout->ShouldShowFrames(frames);
  layout->Layout();
  if (std::strcmp(argv[2], "--dump") == 0) {
    std::fputs(layout->Dump().c_str(), stdout);
    return 0;
  }
  if (std::strcmp(argv[2], "--dump-page") == 0 && argc > 3) {
    // Every block of one page, in full.
    const sLONG p = std::stoi(argv[3]) - 1;
    if (p < 0 || p >= layout->GetPageCount()) return 1;
    std::string out;
    for (const VPageSlice& slice : layout->GetPage(p).slices) {
      char where[96];
      std::snprintf(where, sizeof where, "slice at %.2f,%.2f from %.2f to %.2f\n", slice.at.GetX(), slice.at.GetY(),
                    slice.from, slice.to);
      out += where;
      slice.block->Dump(out, 0);
    }
    std::fputs(out.c_str(), stdout);
    return 0;
  }
  if (starts) {
    constexpr sLONG kStartLength = 60;
    constexpr GReal kInside = 1;  // a point inside the page's first slice
    for (sLONG p = 0; p < layout->GetPageCount(); ++p) {
      const VPageLayout& page = layout->GetPage(p);
      sLONG at = 0;
      if (!page.slices.empty())
        at = layout->GetCharIndexFromPoint(
            p, VPoint(page.slices.front().at.GetX() + kInside, page.slices.front().at.GetY() + kInside));
      VString text;
      layout->GetDocumentInterface()->GetText(text, at, at + kStartLength);
      std::string line = text.ToUTF8();
      for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
      std::printf("%d\t%s\n", static_cast<int>(p + 1), line.c_str());
    }
    return 0;
  }
  const GReal scale = dpi / kPointsPerInch;
  for (sLONG p = 0; p < layout->GetPageCount(); ++p) {
    const VRect paper = layout->GetPage(p).paper;
    auto gc =
        VGraphicContext::CreateBitmapGraphicContext(static_cast<sLONG>(std::lround(paper.GetWidth() * scale)),
                                                    static_cast<sLONG>(std::lround(paper.GetHeight() * scale)), scale);
    if (!gc) return 1;
    layout->DrawPage(*gc, p, VPoint(0, 0));
    const std::string name = std::string(argv[2]) + "-" + std::to_string(p + 1) + ".png";
    if (gc->SaveAsPNG(VString(name)) != VE_OK) {
      std::fprintf(stderr, "cannot write %s\n", name.c_str());
      return 1;
    }
  }
  std::printf("%d pages\n", static_cast<int>(layout->GetPageCount()));
  return 0;
}
