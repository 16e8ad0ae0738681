// tesk-ruler-bench: the rulers of the editing view on the 10-page and the 1,000-page report.
//
//   TableColumnDragStep   one mouse move of a drag of a table's column border: the columns
//                         resized through the view (merged into the drag's undo step), the
//                         layout of what changed and the visible page drawn again with its
//                         rulers
//
// The reports come from the make-report tool that TESK_MAKE_REPORT names.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "benchmarks/MakeReport.h"
#include "benchmarks/ReportDocument.h"
#include "benchmarks/view/PageView.h"
#include "toolbox/gui/VEvent.h"

namespace {

using namespace nubo;
using bench::MakeReport;

// How far each step moves the mouse, in frame units, back and forth.
constexpr GReal kStep = 3;

// The first table at or after the middle of the body; null for none.
const VDocNode* MiddleTable(const VDocText& document) {
  for (sLONG i = document.GetChildCount() / 2; i < document.GetChildCount(); ++i)
    if (document.GetChild(i)->GetType() == kDOC_NODE_TYPE_TABLE) return document.GetChild(i);
  return nullptr;
}

void BM_TableColumnDragStep(benchmark::State& state) {
  const std::string html = MakeReport(static_cast<int>(state.range(0)));
  if (html.empty()) {
    state.SkipWithError(bench::kNoReport);
    return;
  }
  VRefPtr<VDocText> report = bench::ParseReport(html);
  bench::PageView shown(report.Get());
  VTeskView& view = shown.view;
  view.SetRulerStatus(kDocRulerBoth);
  view.SetFocus(true);
  const VDocNode* table = MiddleTable(*view.GetDocTextLayout()->GetDocument());
  if (!table) {
    state.SkipWithError("the report has no table");
    return;
  }
  const sLONG inTable = table->GetTextStart() + 1;
  view.SelectRange(inTable, inTable);
  view.EnsureLayout();
  view._ScrollToSelection();
  auto gc = bench::ViewBitmap();
  view.DoDraw(*gc);

  VDocRuler& ruler = view.GetDocTextLayout()->GetRuler();
  ruler.SetView(view.GetRulerView());
  VPoint border;
  bool found = false;
  for (const VRulerMark& mark : ruler.GetMarks())
    if (mark.type == kRulerTableColumn && mark.index == 1) {
      border = VPoint(mark.grab.GetLeft() + mark.grab.GetWidth() / 2, mark.grab.GetTop() + 2);
      found = true;
    }
  if (!found) {
    state.SkipWithError("no column border on the ruler");
    return;
  }
  auto firstWidth = [&] {
    const VDocNode* current = MiddleTable(*view.GetDocTextLayout()->GetDocument());
    return current->GetChild(0)->GetChild(0)->GetWidth().GetNumberTWIPS();
  };
  const sLONG before = firstWidth();
  sLONG moved = 0;
  VEventMgr::SetModifiers(kModifierLeftButton);
  view.DoMouseDown(VMouseEvent(border, kModifierLeftButton, 1));
  GReal direction = 1;
  GReal x = border.GetX();
  for (auto _ : state) {
    x += direction * kStep;
    direction = -direction;
    view.DoMouseMoved(VMouseEvent(VPoint(x, border.GetY()), kModifierLeftButton));
    view.DoDraw(*gc);
    if (direction < 0 && firstWidth() != before) ++moved;
  }
  VEventMgr::SetModifiers(0);
  view.DoMouseUp(VMouseEvent(VPoint(x, border.GetY()), 0, 1));
  // The share of outward steps that did resize the first column (1: all of them).
  const auto outwardSteps = (state.iterations() + 1) / 2;
  state.counters["resized"] = static_cast<double>(moved) / static_cast<double>(outwardSteps);
  state.counters["pages"] = static_cast<double>(view.GetDocTextLayout()->GetPageCount());
}

}  // namespace

BENCHMARK(BM_TableColumnDragStep)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
