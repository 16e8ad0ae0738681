// Seeded random key and mouse events on a view of a document with tables, links and a header:
// the view never crashes (run it under the address sanitizer too), and undo brings back the
// first document byte for byte.
#include <random>

#include "tests/view/ViewFixture.h"
#include "toolbox/core/VSystem.h"

namespace nubo::testing {
namespace {

constexpr const char* kDocument =
    "<p>First <a href=\"http://example.com\">link</a> and words</p>"
    "<table><tr><td>a</td><td>bb</td></tr><tr><td>c</td><td>dd dd</td></tr></table>"
    "<p>Middle paragraph with some words to click on.</p>"
    "<table><tr><td>x</td></tr></table>";

// Keys a user presses, with the modifiers that go with them.
constexpr sLONG kKeys[] = {kKeyLeft,     kKeyRight,     kKeyUp,     kKeyDown,   kKeyHome, kKeyEnd, kKeyPageUp,
                           kKeyPageDown, kKeyBackspace, kKeyDelete, kKeyReturn, kKeyTab,  kKeyF3};
constexpr uLONG kModifiers[] = {kModifierNone,    kModifierNone,      kModifierShift,
                                kModifierControl, kModifierAlternate, kModifierShift | kModifierControl};

struct RandomEvents : TeskViewFixture {
  // One event of any kind, from the generator.
  void SendOne(std::mt19937& random) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const VPoint point(pick(820) - 10, pick(640) - 20);
    const uLONG modifiers = kModifiers[pick(std::size(kModifiers))];
    switch (pick(9)) {
      case 0:
      case 1:
        view->DoKeyDown(VKeyEvent(VString::FromUniChar(static_cast<UniChar>("ab c\xE9"[pick(5)] & 0xFF))));
        break;
      case 2:
      case 3:
        view->DoKeyDown(VKeyEvent(kKeys[pick(std::size(kKeys))], modifiers & ~kModifierControl));
        break;
      case 4:
        view->DoMouseDown(VMouseEvent(point, modifiers | kModifierLeftButton, 1 + pick(3)));
        view->DoMouseMoved(VMouseEvent(VPoint(pick(800), pick(700)), modifiers | kModifierLeftButton));
        view->DoMouseUp(VMouseEvent(point, modifiers));
        break;
      case 5:
        view->DoMouseMoved(VMouseEvent(point, modifiers));
        break;
      case 6:
        if (view->IsComposing()) {
          view->IME_EndComposition();
        } else {
          view->IME_StartComposition();
        }
        break;
      case 7:
        view->ScrollByLines(0, pick(7) - 3, pick(3), pick(2) == 0);
        break;
      default: {
        auto gc = VGraphicContext::CreateBitmapGraphicContext(200, 150);
        view->DoDraw(*gc);
        view->DoIdle();
        break;
      }
    }
  }
};

TEST_F(RandomEvents, NeverCrashAndUndoToTheStart) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
    Load(kDocument);
    view->SetLayoutPageMode(seed % 2 ? kLayoutPageModePage : kLayoutPageModeEmbedded);
    if (seed % 4 == 1) {
      // Clicks in the top margin enter a header and type there.
      view->GetDocTextLayout()->NewHeader(0, kPAGE_SECTION_ALL);
      view->_UpdateLayout(false);
      view->ClearUndoHistory();
    }
    const std::string first = Saved();
    std::mt19937 random(seed);
    for (int i = 0; i < 1500; ++i) SendOne(random);
    if (view->IsComposing()) view->IME_EndComposition();
    view->FocusBody();
    while (view->DoUndo()) {
    }
    EXPECT_EQ(Saved(), first) << "seed " << seed;
    sLONG start = 0;
    sLONG end = 0;
    view->GetSelection(start, end);
    EXPECT_LE(0, start);
    EXPECT_LE(start, end);
    EXPECT_LE(end, view->GetTextLength());
  }
}

}  // namespace
}  // namespace nubo::testing
