// A key typed into an off-screen edit view of a long document, the view drawn after it, and a
// caret moved down a line: what a user waits for at each key press. The cost should follow
// the edit and the visible pages, not the document.
#include <benchmark/benchmark.h>

#include "benchmarks/toolbox/Prose.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"

namespace nubo {
namespace {

constexpr GReal kViewWidth = 800;
constexpr GReal kViewHeight = 600;

struct OffscreenView {
  explicit OffscreenView(int pages)
      : window(nullptr, VRect(0, 0, kViewWidth, kViewHeight)),
        view(&window, 0, VRect(0, 0, kViewWidth, kViewHeight), VPoint(), false) {
    view.SetFocus(true);
    view.SetText(bench::MakeProseText(pages));
    view.SelectRange(view.GetTextLength() / 2, view.GetTextLength() / 2);
    gc = VGraphicContext::CreateBitmapGraphicContext(static_cast<sLONG>(kViewWidth), static_cast<sLONG>(kViewHeight));
  }
  VFrame window;
  VStyledTextEditView view;
  VRefPtr<VGraphicContext> gc;
};

void BM_ViewKeyAndDraw(benchmark::State& state) {
  OffscreenView offscreen(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    offscreen.view.DoKeyDown(VKeyEvent(VString("x")));
    offscreen.view.DoDraw(*offscreen.gc);
    offscreen.view.DoKeyDown(VKeyEvent(kKeyBackspace));
    offscreen.view.DoDraw(*offscreen.gc);
  }
  state.counters["pages"] = offscreen.view.GetDocTextLayout()->GetPageCount();
}

void BM_ViewLineDownAndUp(benchmark::State& state) {
  OffscreenView offscreen(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    offscreen.view.DoKeyDown(VKeyEvent(kKeyDown));
    offscreen.view.DoKeyDown(VKeyEvent(kKeyUp));
  }
}

BENCHMARK(BM_ViewKeyAndDraw)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewLineDownAndUp)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nubo
