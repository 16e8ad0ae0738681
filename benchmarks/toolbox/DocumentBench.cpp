// nubo-bench [--report FILE.html] [benchmark flags]: the document model on a document of
// many pages: a key typed at its start, middle and end, and a whole-document copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "benchmarks/toolbox/Prose.h"
#include "toolbox/document/editing/VDocEditor.h"

namespace nubo {
namespace {

constexpr sLONG kBoldStart = 10, kBoldEnd = 20;

// A document of `pages` pages of prose, each paragraph with a bold run.
VRefPtr<VDocText> MakeDocument(int pages) {
  return bench::MakeProse(pages, [](VDocParagraph& paragraph) {
    VTextStyle bold;
    bold.SetBold(1);
    bold.SetRange(kBoldStart, kBoldEnd);
    paragraph.ApplyStyle(bold);
  });
}

void TypeAt(benchmark::State& state, double where) {
  VRefPtr<VDocText> document = MakeDocument(static_cast<int>(state.range(0)));
  VDocEditor editor(document.Get());
  const sLONG position = static_cast<sLONG>(editor.GetTextLength() * where);
  for (auto _ : state) {
    sLONG start = position, end = position;
    editor.ReplaceText(start, end, VString("x"));
    sLONG removeEnd = start + 1;
    editor.ReplaceText(start, removeEnd, VString());
  }
}

void BM_KeyAtStart(benchmark::State& state) { TypeAt(state, 0.0); }
void BM_KeyInMiddle(benchmark::State& state) { TypeAt(state, 0.5); }
void BM_KeyAtEnd(benchmark::State& state) { TypeAt(state, 1.0); }

void BM_CopyDocument(benchmark::State& state) {
  VRefPtr<VDocText> document = MakeDocument(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(document->Clone());
}

BENCHMARK(BM_KeyAtStart)->Arg(10)->Arg(1000);
BENCHMARK(BM_KeyInMiddle)->Arg(10)->Arg(1000);
BENCHMARK(BM_KeyAtEnd)->Arg(10)->Arg(1000);
BENCHMARK(BM_CopyDocument)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nubo

BENCHMARK_MAIN();
