// Legacy import of formatted text: 250 and 1,000 pages of paragraphs with style sheets, character
// formatting every few words and tab stops, from memory to a document.
#include <benchmark/benchmark.h>

#include "legacy/VTeskLegacyImport.h"
#include "tests/legacy/LegacyWriter.h"

namespace {

using namespace legacytest;

constexpr int kParagraphsPerPage = 8;
constexpr int kWordsPerParagraph = 70;  // about 3,000 characters a page

std::string MakeFormattedDocument(int pages) {
  Document doc(Order::kBig);
  doc.Add("tFNT", "", 0, FontTable(Order::kBig, {u"Times New Roman", u"Arial"}));
  doc.Add("tPRM", "", 0, PageParamsResource(Order::kBig, {}));
  doc.Add("tSTL", "Normal", 1, StyleSheet(Order::kBig, true, {{8, 12}}));
  doc.Add("tSTL", "Heading", 2, StyleSheet(Order::kBig, true, {{0, 1}, {8, 16}, {44, 1}}, {72, 144}));
  Body body(Order::kBig);
  for (int page = 0; page < pages; ++page) {
    body.Tag(15, 2).Text(u"A heading of the page\n").Tag(15, 1);
    for (int p = 1; p < kParagraphsPerPage; ++p) {
      body.TabStop(36, 0, 1);
      for (int w = 0; w < kWordsPerParagraph; ++w) {
        if (w % 10 == 3) body.Tag(0, 1);
        if (w % 10 == 5) body.Tag(0, 0).Tag(7, 2).Tag(9, 0x0000FF);
        if (w % 10 == 7) body.Tag(7, 1).Tag(9, 0);
        body.Text(w % 17 == 0 ? u"tab\t" : u"words ");
        if (w % 23 == 0) body.LongTag(16000, "");
      }
      body.Text(u"\n");
    }
  }
  doc.body = body.Bytes();
  return doc.Build();
}

void ImportFormattedText(benchmark::State& state) {
  const std::string bytes = MakeFormattedDocument(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    nubo::VRefPtr<nubo::VDocText> document;
    nubo::VTeskLegacyImport::Get()->ImportFromMemory(bytes.data(), static_cast<nubo::VSize>(bytes.size()), &document,
                                                     nullptr, nullptr, nullptr, false);
    benchmark::DoNotOptimize(document.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
// Pages; the smaller count shows that the time grows with the file's size alone.
BENCHMARK(ImportFormattedText)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
