// docx-convert IN.html OUT.docx [--deterministic] [--pretty]: reads a document from HTML and
// exports it, as a whole process, to measure the export beside other programs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "component/CTesk.h"
#include "component/VTesk.h"
#include "docx/WriteDocx.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

using namespace nubo;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: docx-convert IN.html OUT.docx [--deterministic] [--pretty]\n");
    return 2;
  }
  bool deterministic = false;
  uLONG options = 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--deterministic") == 0) deterministic = true;
    if (std::strcmp(argv[i], "--pretty") == 0) options |= kDocxOptionPrettyPrint;
  }
  CComponent* component = VTesk::Create(kComponentGroupBasic);
  if (deterministic) static_cast<VTesk*>(static_cast<CTesk*>(component))->SetOptionFlags(TESK_OPTION_DETERMINISTIC_OUTPUT);
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const auto started = std::chrono::steady_clock::now();
  const VFilePath folder = VFilePath::Folder(VFilePath(VString(argv[1])).GetPosixPath());
  VRefPtr<VDocText> document = VDocHTMLParserSerializer::Get()->Parse(
      VDocHTMLParserSerializer::DecodeHTMLBytes(bytes.str()), kHTMLInputDocument, 96, 0, true, nullptr,
      kHTMLParseDocument | kHTMLParseForeign);
  if (!document) {
    std::fprintf(stderr, "docx-convert: cannot read %s\n", argv[1]);
    return 1;
  }
  const auto read = std::chrono::steady_clock::now();
  VRefPtr<VDocText> copy = PrepareDocxCopy(*document, deterministic);
  const auto copied = std::chrono::steady_clock::now();
  if (std::getenv("DOCX_CONVERT_PHASES")) {
    stWriteDocx probe;
    probe.BuildPackage(copy.Get(), options, nullptr, nullptr);
    const auto built = std::chrono::steady_clock::now();
    std::fprintf(stderr, "copy %lld ms, build %lld ms\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(copied - read).count()),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(built - copied).count()));
  }
  stWriteDocx record;
  auto target = MakeRef<VFile>(VFilePath(VString(argv[2])));
  const bool ok = record.ExportToFile(copy.Get(), target.Get(), 6, options, nullptr, nullptr);
  const auto done = std::chrono::steady_clock::now();
  using ms = std::chrono::milliseconds;
  std::fprintf(stderr, "read %lld ms, export %lld ms\n",
               static_cast<long long>(std::chrono::duration_cast<ms>(read - started).count()),
               static_cast<long long>(std::chrono::duration_cast<ms>(done - read).count()));
  component->Release();
  (void)folder;
  return ok ? 0 : 1;
}
