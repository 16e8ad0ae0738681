// A key typed into an off-screen edit view of a long document, the view drawn after it, and a
// caret moved down a line: what a user waits for at each key press. The cost should follow
// the edit and the visible pages, not the document.
#include <benchmark/benchmark.h>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"

namespace nubo {
namespace {

// About `pages` pages of prose: six paragraphs of a hundred words a page.
VString MakeProseText(int pages) {
  VString paragraph;
  for (int w = 0; w < 100; ++w) paragraph += VString(w % 7 ? "word " : "longer ");
  paragraph.AppendUniChar(kParagraphEnd);
  VString text;
  for (int i = 0; i < pages * 6; ++i) text += paragraph;
  return text;
}

struct OffscreenView {
  explicit OffscreenView(int pages)
      : window(nullptr, VRect(0, 0, 800, 600)), view(&window, 0, VRect(0, 0, 800, 600), VPoint(), false) {
    view.SetFocus(true);
    view.SetText(MakeProseText(pages));
    view.SelectRange(view.GetTextLength() / 2, view.GetTextLength() / 2);
    gc = VGraphicContext::CreateBitmapGraphicContext(800, 600);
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
