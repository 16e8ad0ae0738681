// A key typed through the document interface of a laid-out document of many pages, and the
// layout brought up to date with its page count: the cost should follow the edit, not the
// document.
#include <benchmark/benchmark.h>

#include "benchmarks/toolbox/Prose.h"
#include "toolbox/layout/IDocText.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

void TypeAndLayOut(benchmark::State& state, double where) {
  VRefPtr<VDocText> document = bench::MakeProse(static_cast<int>(state.range(0)));
  VDocTextLayout layout(document.Get());
  layout.Layout();
  IDocText& text = *layout.GetDocumentInterface();
  const sLONG position = static_cast<sLONG>(text.GetTextLength() * where);
  for (auto _ : state) {
    text.SetText(VString("x"), nullptr, position, position, true, false, false);
    layout.Layout();
    text.DeleteContent(position, position + 1, false);
    layout.Layout();
    benchmark::DoNotOptimize(layout.GetPageCount());
  }
  state.counters["pages"] = layout.GetPageCount();
}

void BM_InterfaceKeyAtStart(benchmark::State& state) { TypeAndLayOut(state, 0.0); }
void BM_InterfaceKeyAtEnd(benchmark::State& state) { TypeAndLayOut(state, 1.0); }

BENCHMARK(BM_InterfaceKeyAtStart)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterfaceKeyAtEnd)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nubo
