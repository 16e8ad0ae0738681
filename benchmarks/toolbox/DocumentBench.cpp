// nubo-bench [--report FILE.html] [benchmark flags]: the document model on a document of
// many pages: a key typed at its start, middle and end, and a whole-document copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/document/editing/VDocEditor.h"

namespace nubo {
namespace {

// A document of `pages` pages of prose: about 590 words a page, 6 paragraphs of about 100.
VRefPtr<VDocText> MakeDocument(int pages) {
  auto document = MakeRef<VDocText>();
  VString paragraph;
  for (int w = 0; w < 100; ++w) paragraph += VString(w % 7 ? "word " : "longer ");
  for (int i = 0; i < pages * 6; ++i) {
    auto node = MakeRef<VDocParagraph>(paragraph);
    VTextStyle bold;
    bold.SetBold(1);
    bold.SetRange(10, 20);
    node->ApplyStyle(bold);
    document->AddChild(node.Get());
  }
  return document;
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
