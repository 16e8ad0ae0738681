// tesk-bench FILE.html [benchmark flags]: that document through the component, loaded as a
// host loads it. ../shared/tools/make-report PAGES writes documents to give it.
//
//   Open           HTML text to a document object
//   SavePackage    the document's package, to memory
//   LoadPackage    a package from memory into a document object
//   CreateRange    a range over a word in the middle of the document
//   CreateElement  an element for a paragraph in the middle of the document, by its id
//   SetAttributeOnWord  "fontBold" and "color" written on a word in the middle of the document,
//                  alternating, so that every write changes the text
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/HostDocuments.h"
#include "host/HostLoader.h"
#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {
namespace {

std::string sHTMLBytes;
CTesk* sTesk = nullptr;
// As tesk saves packages: the fastest level.
constexpr sLONG kPackageLevel = 1;

host::HostDocument OpenBenchDocument() {
  VString html = VDocHTMLParserSerializer::DecodeHTMLBytes(sHTMLBytes);
  return host::WrapDocument(*sTesk, sTesk->CreateDocumentObjectFromHTML(html, nullptr));
}

void BM_Open(benchmark::State& state) {
  VString html = VDocHTMLParserSerializer::DecodeHTMLBytes(sHTMLBytes);
  for (auto _ : state)
    benchmark::DoNotOptimize(host::WrapDocument(*sTesk, sTesk->CreateDocumentObjectFromHTML(html, nullptr)));
}

void BM_SavePackage(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  for (auto _ : state) {
    VMemoryBuffer package;
    if (!document.document->SavePackage(&package, kPackageLevel, 0)) state.SkipWithError("the package was not written");
  }
}

void BM_LoadPackage(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  VMemoryBuffer package;
  document.document->SavePackage(&package, kPackageLevel, 0);
  host::HostDocument target = host::NewDocument(*sTesk, nullptr);
  for (auto _ : state) {
    if (!target.document->LoadPackage(package.GetDataPtr(), package.GetDataSize(), nullptr))
      state.SkipWithError("the package was not read");
  }
}

void BM_CreateRange(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  sLONG start = 0, end = 0;
  document.document->GetBounds(start, end);
  sLONG middle = end / 2;
  for (auto _ : state) document.document->CreateRange(middle, middle + 5, kKindNone, true)->Release();
}

void BM_CreateElement(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  uLONG count = document.document->CountElements(kKindParagraph);
  VRefPtr<ITeskIntf> paragraph =
      VRefPtr<ITeskIntf>::Adopt(document.document->GetNthElement(kKindParagraph, static_cast<sLONG>(count / 2)));
  VString id;
  if (paragraph) paragraph->GetID(id);
  for (auto _ : state) {
    ITeskIntf* element = document.document->CreateElement(id, kKindNone, 0, 0, 0, 0);
    if (!element) state.SkipWithError("no element");
    if (element) element->Release();
  }
}

void BM_SetAttributeOnWord(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  sLONG start = 0, end = 0;
  document.document->GetBounds(start, end);
  const sLONG middle = end / 2;
  VRefPtr<ITeskIntf> word =
      VRefPtr<ITeskIntf>::Adopt(document.document->CreateRange(middle, middle + 5, kKindNone, true));
  const std::vector<uLONG> ids = {word->GetAttributeNumberFromName(VString("fontBold")),
                                  word->GetAttributeNumberFromName(VString("color"))};
  bool bold = false;
  for (auto _ : state) {
    bold = !bold;
    if (!word->SetAttributes(ids, {VJSONValue(bold ? 1 : 0), VJSONValue(bold ? 0xFF0000 : 0x0000FF)}, false))
      state.SkipWithError("the attributes were not written");
  }
}

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePackage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPackage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateElement)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetAttributeOnWord)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nubo

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::cerr << "usage: tesk-bench FILE.html [benchmark flags]\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  nubo::sHTMLBytes = bytes.str();
  nubo::host::HostLoader loader;
  nubo::VString message;
  if (!loader.Load(nubo::host::DefaultComponentLibraryPath(), message)) {
    std::cerr << "tesk-bench: cannot load the component: " << message.ToUTF8() << "\n";
    return 1;
  }
  nubo::sTesk = loader.CreateTesk();
  if (!nubo::sTesk) return 1;
  argv[1] = argv[0];
  int count = argc - 1;
  benchmark::Initialize(&count, argv + 1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  nubo::sTesk->Release();
  return 0;
}
