// tesk-view-bench: the editing view on the 10-page and the 1,000-page report.
//
//   TextRecord       the undo record of one character inserted in the middle of the text;
//                    "recordedBlocks" counts the blocks the record keeps, "bytesPerRecord" what
//                    the record allocates
//   TextRecordWithBookmarks   the same with 200 bookmarks in the document
//   CellRecord       the record of one character inserted in a cell of a 10- and a 1,000-row
//                    table, as the cell or as the whole table
//   KeyInMiddle      one key typed in the middle of a laid-out document, through the view
//   DocumentSnapshot a whole-document undo record; "bytesPerSnapshot" against "textBytes",
//                    the document's text, shows that the copy shares it
//   FirstPage        a new view on the document, until its first page is drawn
//   FullLayout       every page laid out from nothing
//   ParagraphStyle   a class style applied to the middle paragraph through the view, with its
//                    record and the layout of what changed
//   StyleSheetOnly, StyleSheetWithDocument   a style sheet replaced, recorded as the sheet
//                    alone or as the whole document
//   Bookmark         a bookmark added through the view, with its record
//   PictureDragStep  one mouse move of a drag of a floating picture that shows on every page,
//                    with its undo record and the repaint of the view
//
// The reports come from the make-report tool that TESK_MAKE_REPORT names.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>
#include <memory>
#include <string>

#include "benchmarks/MakeReport.h"
#include "benchmarks/ReportDocument.h"
#include "benchmarks/view/PageView.h"
#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/gui/VEvent.h"

namespace {

using namespace nubo;
using bench::MakeReport;
using bench::PageView;
using bench::ViewBitmap;

constexpr sLONG kBookmarks = 200;
// Each bookmark covers this many characters, this far after the one before.
constexpr sLONG kBookmarkLength = 10;
constexpr sLONG kBookmarkSpacing = 50;

// One parsed report per size, kept for the whole run; each benchmark works on a copy.
const VDocText* Report(int pages) {
  static std::map<int, VRefPtr<VDocText>> documents;
  VRefPtr<VDocText>& document = documents[pages];
  if (!document) {
    const std::string html = MakeReport(pages);
    if (html.empty()) return nullptr;
    document = bench::ParseReport(html);
  }
  return document.Get();
}

VRefPtr<VDocText> CopyOf(const VDocText& document) {
  VRefPtr<VDocNode> copy = document.Clone();
  return VRefPtr<VDocText>(static_cast<VDocText*>(copy.Get()));
}

size_t AllocatedBytes() { return mallinfo2().uordblks; }

// A view on a copy of the report.
struct ViewOnReport : PageView {
  explicit ViewOnReport(const VDocText& report) : PageView(CopyOf(report).Get()) {}
};

// Asks where the caret at `position` stands, which lays out every page first.
void LayOutEveryPage(VTeskView& view, sLONG position) {
  VPoint top;
  GReal height = 0;
  view.GetPosFromCharOffset(position, top, height);
}

bool Skip(benchmark::State& state, const VDocText* report) {
  if (report) return false;
  state.SkipWithError(bench::kNoReport);
  return true;
}

// One character inserted at a position, with its text record (`inCell`: the record may keep
// just the cell it lies in); laying out is another matter. Counts the blocks a record keeps and
// the bytes it allocates.
void MeasureTextRecords(benchmark::State& state, VTeskView& view, sLONG at, bool inCell) {
  IDocText* body = view.GetTextLayout();
  size_t blocks = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const size_t before = AllocatedBytes();
    view.BeginUndoGroup(false);
    view._BeginTextChange(at, at, inCell, false);
    body->SetText(VString("x"), nullptr, at, at, true, true, false);
    view._EndTextChange(true);
    view.EndUndoGroup(false);
    bytes += AllocatedBytes() - before;
    blocks += view.GetUndoList().back()->fBlocks.size();
    state.PauseTiming();
    view.DoUndo();
    view.ClearUndoHistory();
    state.ResumeTiming();
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["recordedBlocks"] = static_cast<double>(blocks) / iterations;
  state.counters["bytesPerRecord"] = static_cast<double>(bytes) / iterations;
}

void MeasureTextRecord(benchmark::State& state, sLONG bookmarks) {
  const VDocText* report = Report(static_cast<int>(state.range(0)));
  if (Skip(state, report)) return;
  ViewOnReport on(*report);
  VTeskView& view = on.view;
  VDocText& document = *view.GetDocTextLayout()->GetDocument();
  for (sLONG i = 0; i < bookmarks; ++i)
    document.AddOrReplaceBookmark(VString::FromLong(i), i * kBookmarkSpacing, i * kBookmarkSpacing + kBookmarkLength);
  const sLONG middle = view.GetTextLength() / 2;
  MeasureTextRecords(state, view, middle, false);
  state.counters["documentBlocks"] = static_cast<double>(document.GetChildCount());
}

// One character inserted in the middle cell of a table of range(0) rows, recorded as that
// cell (range(1) = 1) or, as a change outside cells is, as the blocks it lies in: the table.
void BM_CellRecord(benchmark::State& state) {
  const sLONG rows = static_cast<sLONG>(state.range(0));
  const bool inCell = state.range(1) != 0;
  std::string html = "<table>";
  for (sLONG i = 0; i < rows; ++i) html += "<tr><td>row " + std::to_string(i) + "</td><td>second cell</td></tr>";
  html += "</table>";
  VRefPtr<VDocText> table = bench::ParseReport(html);
  ViewOnReport on(*table);
  VTeskView& view = on.view;
  const VDocNode* middleRow = view.GetDocTextLayout()->GetDocument()->GetChild(0)->GetChild(rows / 2);
  const sLONG at = middleRow->GetChild(0)->GetTextStart() + 1;
  MeasureTextRecords(state, view, at, inCell);
}

// One typed character in the middle of a laid-out document: the record, the edit and the
// layout of what changed.
void BM_KeyInMiddle(benchmark::State& state) {
  const VDocText* report = Report(static_cast<int>(state.range(0)));
  if (Skip(state, report)) return;
  ViewOnReport on(*report);
  VTeskView& view = on.view;
  const sLONG middle = view.GetTextLength() / 2;
  view.SelectRange(middle, middle);
  LayOutEveryPage(view, middle);
  for (auto _ : state) {
    view.DoKeyDown(VKeyEvent(VString("x")));
    state.PauseTiming();
    view.DoKeyDown(VKeyEvent(kKeyBackspace));
    view.ClearUndoHistory();
    state.ResumeTiming();
  }
}

void BM_TextRecord(benchmark::State& state) { MeasureTextRecord(state, 0); }
void BM_TextRecordWithBookmarks(benchmark::State& state) { MeasureTextRecord(state, kBookmarks); }

void BM_DocumentSnapshot(benchmark::State& state) {
  const VDocText* report = Report(static_cast<int>(state.range(0)));
  if (Skip(state, report)) return;
  ViewOnReport on(*report);
  size_t bytes = 0;
  for (auto _ : state) {
    const size_t before = AllocatedBytes();
    on.view.RecordDocumentSnapshot();
    bytes += AllocatedBytes() - before;
    state.PauseTiming();
    on.view.ClearUndoHistory();
    state.ResumeTiming();
  }
  state.counters["bytesPerSnapshot"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
  state.counters["textBytes"] = static_cast<double>(on.view.GetTextLength()) * sizeof(UniChar);
}

void BM_FirstPage(benchmark::State& state) {
  const VDocText* report = Report(static_cast<int>(state.range(0)));
  if (Skip(state, report)) return;
  auto gc = ViewBitmap();
  for (auto _ : state) {
    state.PauseTiming();
    VRefPtr<VDocText> copy = CopyOf(*report);
    state.ResumeTiming();
    PageView shown(copy.Get());
    shown.view.DoDraw(*gc);
    state.counters["pagesMade"] = shown.view.GetDocTextLayout()->GetPageCount();
  }
}

void BM_FullLayout(benchmark::State& state) {
  const VDocText* report = Report(static_cast<int>(state.range(0)));
  if (Skip(state, report)) return;
  for (auto _ : state) {
    state.PauseTiming();
    VRefPtr<VDocText> copy = CopyOf(*report);
    state.ResumeTiming();
    VDocTextLayout layout(copy.Get(), kLayoutPageModePage);
    layout.Layout();
    state.counters["pagesMade"] = layout.GetPageCount();
  }
}

void BM_ParagraphStyle(benchmark::State& state) {
  const VDocText* report = Report(static_cast<int>(state.range(0)));
  if (Skip(state, report)) return;
  ViewOnReport on(*report);
  VTeskView& view = on.view;
  const sLONG middle = view.GetTextLength() / 2;
  auto centred = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
  centred->SetTextAlign(kStyleJustCenter);
  LayOutEveryPage(view, middle);
  for (auto _ : state) {
    view.ApplyClassStyle(*centred, false, false, middle, middle, kDOC_NODE_TYPE_PARAGRAPH);
    state.PauseTiming();
    view.DoUndo();
    view.ClearUndoHistory();
    state.ResumeTiming();
  }
}

void MeasureStyleSheet(benchmark::State& state, uLONG options) {
  const VDocText* report = Report(static_cast<int>(state.range(0)));
  if (Skip(state, report)) return;
  ViewOnReport on(*report);
  VTeskView& view = on.view;
  const VString name("benchNote");
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
  style->SetBackgroundColor(0xFFEEEEEE);
  view.AddOrReplaceClassStyle(name, style.Get(), kDOC_NODE_TYPE_PARAGRAPH);
  view.ClearUndoHistory();
  auto replacement = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
  replacement->SetBackgroundColor(0xFFDDDDDD);
  replacement->SetOptions(options);
  for (auto _ : state) {
    view.AddOrReplaceClassStyle(name, replacement.Get(), kDOC_NODE_TYPE_PARAGRAPH);
    state.PauseTiming();
    view.DoUndo();
    view.ClearUndoHistory();
    state.ResumeTiming();
  }
}

void BM_StyleSheetOnly(benchmark::State& state) { MeasureStyleSheet(state, kClassStyleOptionStyleOnly); }
void BM_StyleSheetWithDocument(benchmark::State& state) { MeasureStyleSheet(state, 0); }

void BM_Bookmark(benchmark::State& state) {
  const VDocText* report = Report(static_cast<int>(state.range(0)));
  if (Skip(state, report)) return;
  ViewOnReport on(*report);
  VTeskView& view = on.view;
  const sLONG middle = view.GetTextLength() / 2;
  for (auto _ : state) {
    view.AddOrReplaceBookmark(VString("bench"), middle, middle + 10);
    state.PauseTiming();
    view.DoUndo();
    view.ClearUndoHistory();
    state.ResumeTiming();
  }
}

// ---- Dragging a floating picture ----

void BM_PictureDragStep(benchmark::State& state) {
  const VDocText* report = Report(static_cast<int>(state.range(0)));
  if (Skip(state, report)) return;
  ViewOnReport on(*report);
  VTeskView& view = on.view;
  constexpr GReal kPoints = 72;
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  style->SetWidth(VDimensionCSS(ICSSUtil::PointToTWIPS(2 * kPoints)));
  style->SetHeight(VDimensionCSS(ICSSUtil::PointToTWIPS(kPoints)));
  style->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  style->SetAnchorHOffset(VDimensionCSS(ICSSUtil::PointToTWIPS(kPoints)));
  style->SetAnchorVOffset(VDimensionCSS(ICSSUtil::PointToTWIPS(kPoints)));
  VString id;
  view.AddFixedNode(id, kDOC_NODE_TYPE_IMAGE, style.Get(), -1);
  view.EnsureLayout();
  VPoint center(2 * kPoints, 1.5 * kPoints);
  view.PageUserSpaceToFrame(center, 0, kPoints);
  const VPoint window = view.FrameToHwnd(center);
  VRefPtr<VGraphicContext> gc = ViewBitmap();
  VEventMgr::SetModifiers(kModifierLeftButton);
  view.DoMouseDown(VMouseEvent(window, kModifierLeftButton));
  GReal dx = 0;
  for (auto _ : state) {
    dx = dx > 0 ? -1 : 1;
    view.DoMouseMoved(VMouseEvent(VPoint(window.GetX() + dx, window.GetY()), kModifierLeftButton));
    view.DoDraw(*gc);
  }
  VEventMgr::SetModifiers(0);
  view.DoMouseUp(VMouseEvent(window, 0));
}

BENCHMARK(BM_TextRecord)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextRecordWithBookmarks)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellRecord)->Args({10, 0})->Args({10, 1})->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyInMiddle)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DocumentSnapshot)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPage)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullLayout)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParagraphStyle)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StyleSheetOnly)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StyleSheetWithDocument)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bookmark)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureDragStep)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
