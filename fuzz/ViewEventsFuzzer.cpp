// Any bytes, read as a sequence of a user's events on an editing view (keys, clicks and drags,
// the clipboard, undo and redo, drawing, composition, scrolling, page modes): the view never
// fails, its selection stays inside the text, its layout after the edits is the one a fresh
// layout of its document makes, and undoing everything brings back the first document; the
// document it ends with is laid out, saved and exported.
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "fuzz/FuzzSupport.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/gui/VScrap.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

constexpr const char* kDocument =
    "<p>First <a href=\"http://example.com\">link</a> and <b>bold</b> words</p>"
    "<table><tr><td>a</td><td>bb</td></tr><tr><td>c</td><td>dd dd</td></tr></table>"
    "<ul><li>one</li><li>two<ul><li>inner</li></ul></li></ul>"
    "<p style=\"text-align:center\">Middle paragraph with some words to click on.</p>"
    "<p dir=\"rtl\">\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc</p>";

// Past this many events an input is cut short: long inputs cost time, not coverage.
constexpr int kMaxEvents = 2000;
// While fuzzing, a paste that would make the document longer than this is skipped: pastes
// that double the document again and again make an input slow under instrumentation, not
// new. Replayed, an input pastes all it says, so that those kept for the cost of an edit in a
// long document still make one.
#ifdef TESK_LIBFUZZER
constexpr sLONG kMaxTextLength = 20000;
#else
constexpr sLONG kMaxTextLength = 1 << 30;
#endif

// What a key types: letters, a space, characters that change shape, case or direction, and
// one outside the basic plane.
constexpr const char16_t* kTyped[] = {u"a", u"b", u" ", u"\u00E9", u"\u00DF", u"\u05D0", u"\U0001F600", u"1"};
// Keys a user presses, and the modifiers that go with them.
constexpr sLONG kKeys[] = {kKeyLeft,     kKeyRight,     kKeyUp,     kKeyDown,   kKeyHome, kKeyEnd, kKeyPageUp,
                           kKeyPageDown, kKeyBackspace, kKeyDelete, kKeyReturn, kKeyTab,  kKeyF3};
constexpr uLONG kModifiers[] = {kModifierNone,    kModifierNone,      kModifierShift,
                                kModifierControl, kModifierAlternate, kModifierShift | kModifierControl};
constexpr sLONG kPageModes[] = {kLayoutPageModePage, kLayoutPageModeDraft, kLayoutPageModeEmbedded};

enum eEvent : uint8_t {
  kEventType,
  kEventKey,
  kEventClick,
  kEventDrag,
  kEventMove,
  kEventCopy,
  kEventCut,
  kEventPaste,
  kEventUndo,
  kEventRedo,
  kEventSelectRange,
  kEventSelectAll,
  kEventDraw,
  kEventComposition,
  kEventScroll,
  kEventPageMode,
  kEventCount
};

// The input's bytes, one at a time; zeros once they run out.
class EventBytes {
 public:
  EventBytes(const uint8_t* data, size_t size) : fData(data), fSize(size) {}
  bool AtEnd() const { return fPos >= fSize; }
  uint8_t Next() { return fPos < fSize ? fData[fPos++] : 0; }
  template <class T, size_t N>
  const T& Pick(const T (&table)[N]) {
    return table[Next() % N];
  }
  // A point over the view and a little outside it.
  VPoint Point() {
    const GReal x = Next() * 3.3 - 10;
    const GReal y = Next() * 2.6 - 20;
    return VPoint(x, y);
  }

 private:
  const uint8_t* fData;
  size_t fSize;
  size_t fPos = 0;
};

void Click(VTeskView& view, EventBytes& bytes) {
  const VPoint point = bytes.Point();
  const uLONG modifiers = bytes.Pick(kModifiers) | kModifierLeftButton;
  view.DoMouseDown(VMouseEvent(point, modifiers, 1 + bytes.Next() % 3));
  view.DoMouseUp(VMouseEvent(point, modifiers & ~kModifierLeftButton));
}

void Drag(VTeskView& view, EventBytes& bytes) {
  const VPoint from = bytes.Point();
  const VPoint to = bytes.Point();
  const uLONG modifiers = bytes.Pick(kModifiers);
  view.DoMouseDown(VMouseEvent(from, modifiers | kModifierLeftButton));
  view.DoMouseMoved(VMouseEvent(to, modifiers | kModifierLeftButton));
  view.DoMouseUp(VMouseEvent(to, modifiers));
}

void Draw(VTeskView& view) {
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(200, 150);
  if (gc) view.DoDraw(*gc);
  view.DoIdle();
}

bool PasteFits(const VTeskView& view, const VScrap& scrap) {
  VString text;
  scrap.GetText(text);
  return view.GetTextLength() + text.GetLength() <= kMaxTextLength;
}

void Send(VTeskView& view, VScrap& scrap, EventBytes& bytes) {
  switch (bytes.Next() % kEventCount) {
    case kEventType:
      view.DoKeyDown(VKeyEvent(VString(bytes.Pick(kTyped))));
      break;
    case kEventKey: {
      const sLONG key = bytes.Pick(kKeys);
      view.DoKeyDown(VKeyEvent(key, bytes.Pick(kModifiers) & ~kModifierControl));
      break;
    }
    case kEventClick:
      Click(view, bytes);
      break;
    case kEventDrag:
      Drag(view, bytes);
      break;
    case kEventMove:
      view.DoMouseMoved(VMouseEvent(bytes.Point(), bytes.Pick(kModifiers)));
      break;
    case kEventCopy:
      view.DoCopy(scrap);
      break;
    case kEventCut:
      view.DoCut(scrap);
      break;
    case kEventPaste: {
      const bool plain = bytes.Next() % 2 == 0;
      if (PasteFits(view, scrap)) view._DoPaste(scrap, plain);
      break;
    }
    case kEventUndo:
      view.DoUndo();
      break;
    case kEventRedo:
      view.DoRedo();
      break;
    case kEventSelectRange: {
      const sLONG start = sLONG{bytes.Next()} - 2;
      const sLONG end = sLONG{bytes.Next()} - 2;
      view.SelectRange(start, end, bytes.Next() % 2 == 0);
      break;
    }
    case kEventSelectAll:
      view.SelectAll();
      break;
    case kEventDraw:
      Draw(view);
      break;
    case kEventComposition:
      if (view.IsComposing())
        view.IME_EndComposition();
      else
        view.IME_StartComposition();
      break;
    case kEventScroll:
      view.ScrollByLines(0, sLONG{bytes.Next() % 7} - 3, bytes.Next() % 3, bytes.Next() % 2 == 0);
      break;
    default:
      view.SetLayoutPageMode(bytes.Pick(kPageModes));
      break;
  }
}

void CheckSelection(const VTeskView& view) {
  sLONG start = 0;
  sLONG end = 0;
  view.GetSelection(start, end);
  if (start < 0 || start > end || end > view.GetTextLength()) fuzz::Fail("the selection left the text");
}

// The view's layout, brought up to date after its edits, against a new layout of the same
// document. An embedded layout takes its width from the view, so only pages and drafts compare.
void CheckLayout(VTeskView& view) {
  const sLONG mode = view.GetLayoutPageMode();
  if (mode != kLayoutPageModePage && mode != kLayoutPageModeDraft) return;
  view._UpdateLayout(false);
  VDocTextLayout* shown = view.GetDocTextLayout();
  shown->Layout();
  VRefPtr<VDocTextLayout> fresh = MakeRef<VDocTextLayout>(shown->GetDocument(), static_cast<eLayoutPageMode>(mode));
  fresh->Layout();
  if (shown->Dump() != fresh->Dump()) {
    if (std::getenv("TESK_FUZZ_VERBOSE"))
      std::fprintf(stderr, "%s\n----\n%s\n", shown->Dump().c_str(), fresh->Dump().c_str());
    fuzz::Fail("the view's layout after its edits is not the fresh layout of its document");
  }
}

}  // namespace
}  // namespace nubo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubo;
  fuzz::OffscreenView shown(kDocument);
  const std::string first = shown.Saved();
  VScrap scrap;
  EventBytes bytes(data, size);
  for (int count = 0; count < kMaxEvents && !bytes.AtEnd(); ++count) {
    Send(*shown.view, scrap, bytes);
    CheckSelection(*shown.view);
  }
  CheckLayout(*shown.view);
  shown.UndoAll();
  if (shown.Saved() != first) fuzz::Fail("undoing everything does not bring back the first document");
  shown.view->DoRedo();
  fuzz::ExerciseDocument(*shown.document);
  return 0;
}
