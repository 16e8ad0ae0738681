// Document layout on the report that NUBO_BENCH_REPORT names (made by the project's report
// maker; about 1,000 pages): laying it all out from nothing, one character typed at its start
// with the page count brought up to date, on the whole report and on its first 10 pages, one
// typed in a header, one page drawn, and the memory the laid-out pages hold. Without the report these are skipped.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

#include "benchmarks/PageDrawing.h"
#include "benchmarks/ReportDocument.h"
#include "benchmarks/toolbox/ReportFile.h"
#include "toolbox/document/editing/VDocEditor.h"
#include "toolbox/layout/ShapedWordCache.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

constexpr sLONG kSmallPages = 10;

const VRefPtr<VDocText>& Report() {
  static const VRefPtr<VDocText> document =
      bench::HasReportFile() ? bench::ParseReport(bench::ReportBytes()) : VRefPtr<VDocText>();
  return document;
}

// A copy of the report cut after the body block that begins its page `pages` + 1.
VRefPtr<VDocText> FirstPages(sLONG pages) {
  VRefPtr<VDocNode> copy = Report()->Clone();
  auto* document = static_cast<VDocText*>(copy.Get());
  VDocTextLayout layout(document);
  layout.Layout();
  if (layout.GetPageCount() > pages) {
    const auto keep = static_cast<sLONG>(layout.GetPage(pages).startBlock);
    while (document->GetChildCount() > keep) document->RemoveChild(document->GetChildCount() - 1);
  }
  return VRefPtr<VDocText>(document);
}

bool HaveReport(benchmark::State& state) {
  if (Report()) return true;
  state.SkipWithError("NUBO_BENCH_REPORT names no file");
  return false;
}

// With `range(0)` 1 every round starts without shaped words; with 0 the process's cache of
// shaped words is warm, as it is for every document after the first.
void BM_LayoutReport(benchmark::State& state) {
  if (!HaveReport(state)) return;
  sLONG pages = 0;
  for (auto _ : state) {
    if (state.range(0) != 0) {
      state.PauseTiming();
      layoutimpl::ClearShapedWordCache();
      state.ResumeTiming();
    }
    VDocTextLayout layout(Report().Get());
    layout.Layout();
    pages = layout.GetPageCount();
  }
  state.counters["pages"] = static_cast<double>(pages);
}

// One character typed at the start and taken away again: two edits, each followed by a layout
// that brings the page count up to date.
void BM_TypeAtStartAndPaginate(benchmark::State& state) {
  if (!HaveReport(state)) return;
  VRefPtr<VDocText> document = state.range(0) == 0 ? VRefPtr<VDocText>(static_cast<VDocText*>(Report()->Clone().Get()))
                                                   : FirstPages(kSmallPages);
  VDocTextLayout layout(document.Get());
  layout.Layout();
  VDocEditor editor(document.Get());
  const sLONG position = 1;
  sLONG pages = 0;
  for (auto _ : state) {
    sLONG start = position, end = position;
    editor.ReplaceText(start, end, VString("x"));
    layout.InvalidateRange(position, position + 1);
    layout.Layout();
    pages += layout.GetPageCount();
    sLONG removeStart = position, removeEnd = position + 1;
    editor.ReplaceText(removeStart, removeEnd, VString());
    layout.InvalidateRange(position, position);
    layout.Layout();
    pages += layout.GetPageCount();
  }
  benchmark::DoNotOptimize(pages);
  state.counters["pages"] = static_cast<double>(layout.GetPageCount());
}

// One character typed in a header that every page shows and taken away again, each edit laid
// out; with `range(0)` 1 the character is a line break, so the header grows and every page is
// filled again.
void BM_TypeInHeader(benchmark::State& state) {
  if (!HaveReport(state)) return;
  VRefPtr<VDocText> document(static_cast<VDocText*>(Report()->Clone().Get()));
  VDocTextLayout layout(document.Get());
  layout.NewHeader(0, kPAGE_SECTION_ALL);
  ePageSection kind = kPAGE_SECTION_ALL;
  IDocText* header = layout.GetDocumentInterface(layout.RetainHeaderLayout(1, kind).Get());
  header->SetText(VString("Annual report"), nullptr, 0, -1, true, false, false);
  layout.Layout();
  const VString typed = state.range(0) == 0 ? VString("x") : VString::FromUniChar(kParagraphEnd);
  for (auto _ : state) {
    header->SetText(typed, nullptr, 0, 0, true, false, false);
    layout.Layout();
    header->SetText(VString(), nullptr, 0, 1, true, false, false);
    layout.Layout();
  }
  state.counters["pages"] = static_cast<double>(layout.GetPageCount());
}

void BM_DrawPage(benchmark::State& state) {
  if (!HaveReport(state)) return;
  VDocTextLayout layout(Report().Get());
  layout.Layout();
  auto gc = bench::FirstPageBitmap(layout);
  sLONG page = 0;
  for (auto _ : state) {
    layout.DrawPage(*gc, page, VPoint(0, 0), bench::kScreenScale);
    page = bench::NextPage(page, layout);
  }
}

// The heap the layout of the whole report holds, in megabytes.
void BM_LayoutMemory(benchmark::State& state) {
  if (!HaveReport(state)) return;
  double megabytes = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    auto layout = std::make_unique<VDocTextLayout>(Report().Get());
    layout->Layout();
    const size_t after = mallinfo2().uordblks;
    megabytes = static_cast<double>(after - before) / (1024.0 * 1024.0);
    benchmark::DoNotOptimize(layout.get());
  }
  state.counters["MB"] = megabytes;
}

// On the clock, since the layout spreads over threads; the processor time is all of theirs.
BENCHMARK(BM_LayoutReport)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
// 0: the whole report; 1: its first 10 pages.
BENCHMARK(BM_TypeAtStartAndPaginate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// 0: a character; 1: a line break.
BENCHMARK(BM_TypeInHeader)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nubo
