// A key typed through the document interface of a laid-out document of many pages, and the
// layout brought up to date with its page count: the cost should follow the edit, not the
// document.
#include <benchmark/benchmark.h>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/layout/IDocText.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

// About `pages` pages of prose: six paragraphs of a hundred words a page.
VRefPtr<VDocText> MakeProse(int pages) {
  auto document = MakeRef<VDocText>();
  VString paragraph;
  for (int w = 0; w < 100; ++w) paragraph += VString(w % 7 ? "word " : "longer ");
  for (int i = 0; i < pages * 6; ++i) document->AddChild(MakeRef<VDocParagraph>(paragraph).Get());
  return document;
}

void TypeAndLayOut(benchmark::State& state, double where) {
  VRefPtr<VDocText> document = MakeProse(static_cast<int>(state.range(0)));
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
