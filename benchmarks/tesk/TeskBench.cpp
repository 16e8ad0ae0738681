// tesk-bench FILE.html [benchmark flags]: that document through the component, loaded as a
// host loads it. ../shared/tools/make-report PAGES writes documents to give it.
//
//   Open           HTML text to a document object
//   SavePackage    the document's package, to memory
//   LoadPackage    a package from memory into a document object
//   ExportDocx     the document as .docx, to memory
//   Layout         every page of the document's layout (the component's CopyAsLayout) laid out
//                  from nothing, with empty shaping caches
//   DrawPage       one laid-out page drawn at 96 dpi, a different page each time
//   CreateRange    a range over a word in the middle of the document
//   CreateElement  an element for a paragraph in the middle of the document, by its id
//   SetAttributeOnWord  "fontBold" and "color" written on a word in the middle of the document,
//                  alternating, so that every write changes the text
//
// and in an off-screen view of the component's one page high, in page mode at 96 dpi:
//
//   FirstPage      an open document shown in a new view, until its first page is drawn
//   KeyAtStart, KeyInMiddle, KeyAtEnd  one key typed there, in words of four letters and a space,
//                  undo recording and the repaint included,
//                  once idle time has laid out the whole document; "pagesDrawn" counts the pages
//                  that the repaint draws
//   BoldAll        the whole text made bold and plain in turn, until the visible page is drawn
//   UndoBoldAll    the whole text made bold (not timed), then undone until the page is drawn
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "benchmarks/PageDrawing.h"
#include "host/HostDocuments.h"
#include "host/HostLoader.h"
#include "host/HostViews.h"
#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/ShapedWordCache.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

std::string sHTMLBytes;
CTesk* sTesk = nullptr;
// As tesk saves packages: the fastest level.
constexpr sLONG kPackageLevel = 1;
// The ranges the benchmarks make over "a word" cover this many characters.
constexpr sLONG kWordLength = 5;

host::HostDocument OpenBenchDocument() {
  VString html = VDocHTMLParserSerializer::DecodeHTMLBytes(sHTMLBytes);
  return host::WrapDocument(*sTesk, sTesk->CreateDocumentObjectFromHTML(html, nullptr));
}

void BM_Open(benchmark::State& state) {
  VString html = VDocHTMLParserSerializer::DecodeHTMLBytes(sHTMLBytes);
  for (auto _ : state)
    benchmark::DoNotOptimize(host::WrapDocument(*sTesk, sTesk->CreateDocumentObjectFromHTML(html, nullptr)));
}

void BM_SavePackage(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  for (auto _ : state) {
    VMemoryBuffer package;
    if (!document.document->SavePackage(&package, kPackageLevel, 0)) state.SkipWithError("the package was not written");
  }
}

void BM_LoadPackage(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  VMemoryBuffer package;
  document.document->SavePackage(&package, kPackageLevel, 0);
  host::HostDocument target = host::NewDocument(*sTesk, nullptr);
  for (auto _ : state) {
    if (!target.document->LoadPackage(package.GetDataPtr(), package.GetDataSize(), nullptr))
      state.SkipWithError("the package was not read");
  }
}

void BM_ExportDocx(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  for (auto _ : state) {
    VMemoryBuffer docx;
    if (!document.document->ExportDocx(&docx, kPackageLevel, 0, nullptr)) state.SkipWithError("no .docx was written");
  }
}

// The document's own layout, as the component copies it out; null, with the benchmark
// skipped, when the component copies none.
VRefPtr<VDocTextLayout> CopyBenchLayout(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  auto layout = VRefPtr<VDocTextLayout>::Adopt(document.document->CopyAsLayout());
  if (!layout) state.SkipWithError("the component copied out no layout");
  return layout;
}

void BM_Layout(benchmark::State& state) {
  VRefPtr<VDocTextLayout> copied = CopyBenchLayout(state);
  if (!copied) return;
  sLONG pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    layoutimpl::ClearShapedWordCache();
    state.ResumeTiming();
    VDocTextLayout layout(copied->GetDocument());
    layout.Layout();
    pages = layout.GetPageCount();
  }
  state.counters["pages"] = static_cast<double>(pages);
}

void BM_DrawPage(benchmark::State& state) {
  VRefPtr<VDocTextLayout> layout = CopyBenchLayout(state);
  if (!layout) return;
  layout->Layout();
  auto bitmap = bench::FirstPageBitmap(*layout);
  sLONG page = 0;
  for (auto _ : state) {
    layout->DrawPage(*bitmap, page, VPoint(0, 0), bench::kScreenScale);
    page = bench::NextPage(page, *layout);
  }
}

void BM_CreateRange(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  sLONG start = 0, end = 0;
  document.document->GetBounds(start, end);
  sLONG middle = end / 2;
  for (auto _ : state) document.document->CreateRange(middle, middle + kWordLength, kKindNone, true)->Release();
}

void BM_CreateElement(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  uLONG count = document.document->CountElements(kKindParagraph);
  VRefPtr<ITeskIntf> paragraph =
      VRefPtr<ITeskIntf>::Adopt(document.document->GetNthElement(kKindParagraph, static_cast<sLONG>(count / 2)));
  VString id;
  if (paragraph) paragraph->GetID(id);
  for (auto _ : state) {
    ITeskIntf* element = document.document->CreateElement(id, kKindNone, 0, 0, 0, 0);
    if (!element) state.SkipWithError("no element");
    if (element) element->Release();
  }
}

void BM_SetAttributeOnWord(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  sLONG start = 0, end = 0;
  document.document->GetBounds(start, end);
  const sLONG middle = end / 2;
  VRefPtr<ITeskIntf> word =
      VRefPtr<ITeskIntf>::Adopt(document.document->CreateRange(middle, middle + kWordLength, kKindNone, true));
  const std::vector<uLONG> ids = {word->GetAttributeNumberFromName(VString("fontBold")),
                                  word->GetAttributeNumberFromName(VString("color"))};
  bool bold = false;
  for (auto _ : state) {
    bold = !bold;
    if (!word->SetAttributes(ids, {VJSONValue(bold ? 1 : 0), VJSONValue(bold ? 0xFF0000 : 0x0000FF)}, false))
      state.SkipWithError("the attributes were not written");
  }
}

// A view of the document as the editor shows it, one page high, and the bitmap it draws into.
class BenchView {
 public:
  explicit BenchView(ITeskIntf& document) : fWindow(nullptr, VRect(0, 0, kViewWidth, kViewWidth)) {
    fView = host::ShowInNewView(*sTesk, document, &fWindow, fWindow.GetBounds(), 0);
    if (!fView) return;
    VTeskView& view = *fView;
    view.SetDPI(kScreenDpi);
    view.SetFocus(true);
    // One page high: the first page's height at the view's scale.
    const GReal pageHeight = view.GetDocTextLayout()->GetPageCount() > 0
                                 ? view.GetDocTextLayout()->GetPage(0).paper.GetHeight() * view.GetPointScale()
                                 : kViewWidth;
    const VRect bounds(0, 0, kViewWidth, std::ceil(pageHeight));
    fWindow.SetBounds(bounds);
    view.SetBounds(bounds);
    fBitmap = VGraphicContext::CreateBitmapGraphicContext(static_cast<sLONG>(bounds.GetWidth()),
                                                          static_cast<sLONG>(bounds.GetHeight()));
  }
  explicit operator bool() const { return fView && fBitmap; }
  VTeskView& View() { return *fView; }
  // Draws what the view asks to redraw, as a window's repaint does.
  void Repaint() {
    VRect dirty = View().GetInvalidRect();
    if (dirty.IsEmpty()) return;
    fBitmap->SaveClip();
    fBitmap->ClipRect(dirty);
    View().DoDraw(*fBitmap);
    fBitmap->RestoreClip();
  }
  // The pages a repaint draws: those that reach into the visible part of the view.
  sLONG CountVisiblePages() {
    VTeskView& view = View();
    const VRect visible = view.GetVisibleVirtualRect();
    const VDocTextLayout& layout = *view.GetDocTextLayout();
    sLONG count = 0;
    for (sLONG page = 0; page < layout.GetPageCount(); ++page) {
      const GReal top = view.GetPageOrigin(page).GetY();
      const GReal bottom = top + layout.GetPage(page).paper.GetHeight() * view.GetPointScale();
      if (bottom >= visible.GetTop() && top <= visible.GetBottom()) ++count;
    }
    return count;
  }
  void DrawAll() {
    View().Invalidate();
    Repaint();
  }
  // What a window does after opening while the user reads: idle time until the view has laid
  // out the whole document.
  void IdleUntilLaidOut() {
    const VDocTextLayout* layout = View().GetDocTextLayout();
    for (sLONG call = 0; call < kMaxIdleCalls && layout->HasPendingIdle(); ++call) {
      const sLONG pages = layout->GetPageCount();
      View().DoIdle();
      // Idle layout waits while the view's last key or drag pauses it, as in a window.
      if (layout->GetPageCount() == pages) std::this_thread::sleep_for(kIdleWait);
    }
    Repaint();
  }
  // Shown and laid out, as the user sees it before typing; false, with the benchmark skipped,
  // when the component made no view.
  bool ReadyLaidOut(benchmark::State& state) {
    if (!*this) {
      state.SkipWithError("the component made no view");
      return false;
    }
    DrawAll();
    IdleUntilLaidOut();
    return true;
  }

 private:
  static constexpr GReal kViewWidth = 900;  // an A4 page at 96 dpi and the gaps beside it
  static constexpr sLONG kMaxIdleCalls = 100000;
  static constexpr std::chrono::milliseconds kIdleWait{20};
  VFrame fWindow;
  std::unique_ptr<VTeskView> fView;
  VRefPtr<VGraphicContext> fBitmap;
};

void BM_FirstPage(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  for (auto _ : state) {
    auto view = std::make_unique<BenchView>(*document.document);
    if (!*view) {
      state.SkipWithError("the component made no view");
      break;
    }
    view->DrawAll();
    state.PauseTiming();  // the view goes, giving the document back, untimed
    view.reset();
    state.ResumeTiming();
  }
}

// Where a key goes: a fraction of the text, from 0 (its start) to 1 (its end).
void TypeKeysAt(benchmark::State& state, double where) {
  host::HostDocument document = OpenBenchDocument();
  BenchView view(*document.document);
  if (!view.ReadyLaidOut(state)) return;
  VTeskView& edit = view.View();
  const auto position = static_cast<sLONG>(edit.GetTextLength() * where);
  edit.SelectRange(position, position);
  view.Repaint();
  // Words of a few letters and the spaces between them, as a person types: one long word
  // would be shaped anew, whole, at every key.
  const std::array<VKeyEvent, 5> keys = {VKeyEvent(VString("t")), VKeyEvent(VString("e")), VKeyEvent(VString("s")),
                                         VKeyEvent(VString("k")), VKeyEvent(VString(" "))};
  size_t typed = 0;
  for (auto _ : state) {
    edit.DoKeyDown(keys[typed++ % keys.size()]);
    view.Repaint();
  }
  state.counters["pagesDrawn"] = static_cast<double>(view.CountVisiblePages());
  state.counters["pages"] = static_cast<double>(edit.GetDocTextLayout()->GetPageCount());
}

void BM_KeyAtStart(benchmark::State& state) { TypeKeysAt(state, 0); }
void BM_KeyInMiddle(benchmark::State& state) { TypeKeysAt(state, 0.5); }
void BM_KeyAtEnd(benchmark::State& state) { TypeKeysAt(state, 1); }

bool SetBoldAll(VTeskView& view, bool bold) {
  view.SelectAll();
  VTextStyle style;
  style.SetBold(bold ? 1 : 0);
  sLONG start = 0, end = 0;
  view.GetSelection(start, end);
  style.SetRange(start, end);
  return view.ApplyStyle(style);
}

void BM_BoldAll(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  BenchView view(*document.document);
  if (!view.ReadyLaidOut(state)) return;
  bool bold = false;
  for (auto _ : state) {
    bold = !bold;
    SetBoldAll(view.View(), bold);
    view.Repaint();
  }
}

void BM_UndoBoldAll(benchmark::State& state) {
  host::HostDocument document = OpenBenchDocument();
  BenchView view(*document.document);
  if (!view.ReadyLaidOut(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    SetBoldAll(view.View(), true);
    view.Repaint();
    const bool undoable = view.View()._CanUndo();
    state.ResumeTiming();
    if (!undoable || !view.View().DoUndo()) {
      state.SkipWithError("the view recorded no undo step");
      break;
    }
    view.Repaint();
  }
}

BENCHMARK(BM_Open)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePackage)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPackage)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportDocx)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateElement)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetAttributeOnWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyAtStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyInMiddle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyAtEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoldAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoBoldAll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nubo

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::cerr << "usage: tesk-bench FILE.html [benchmark flags]\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  nubo::sHTMLBytes = bytes.str();
  nubo::host::HostLoader loader;
  nubo::VString message;
  if (!loader.Load(nubo::host::DefaultComponentLibraryPath(), message)) {
    std::cerr << "tesk-bench: cannot load the component: " << message.ToUTF8() << "\n";
    return 1;
  }
  nubo::sTesk = loader.CreateTesk();
  if (!nubo::sTesk) return 1;
  argv[1] = argv[0];
  int count = argc - 1;
  benchmark::Initialize(&count, argv + 1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  nubo::sTesk->Release();
  return 0;
}
