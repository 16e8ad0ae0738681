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
#include "toolbox/gui/VEvent.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "view/VTeskView.h"

namespace {

using namespace nubo;
using bench::MakeReport;

constexpr GReal kViewWidth = 800;
constexpr GReal kViewHeight = 1130;  // one A4 page at 96 dpi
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
    state.SkipWithError("no report: set TESK_MAKE_REPORT to the make-report tool");
    return;
  }
  VRefPtr<VDocText> report = VDocHTMLParserSerializer::Get()->Parse(VString::FromUTF8(html), kHTMLInputFragment, 96, 0,
                                                                    true, nullptr, kHTMLParseDocument);
  VFrame window(nullptr, VRect(0, 0, kViewWidth, kViewHeight));
  VTeskView view(&window, 0, VRect(0, 0, kViewWidth, kViewHeight), VPoint());
  view.SetLayoutPageMode(kLayoutPageModePage);
  view.SetDocument(report.Get(), nullptr);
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
  auto gc =
      VGraphicContext::CreateBitmapGraphicContext(static_cast<sLONG>(kViewWidth), static_cast<sLONG>(kViewHeight));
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
