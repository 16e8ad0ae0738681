/*
 * Keeps one table of label words for the process behind a mutex, and draws a given word at a
 * point. Setting swaps the whole table and reading returns one entry by value, both under the
 * lock, so no reference into the table escapes it.
 */
#include "toolbox/layout/DisplayTexts.h"

#include <mutex>

#include "toolbox/graphics/VFont.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

constexpr const char* kLabelFontName = "Liberation Sans";
constexpr GReal kLabelSize = 7;

struct DisplayTextStore {
  std::mutex lock;
  // Must follow the order of eDisplayText, whose values index this array: kHeader is 4 and gives
  // "Header".
  VDisplayTexts texts = {VString("Page break"), VString("Column break"), VString("Section break"),
                         VString("Section"),    VString("Header"),       VString("Footer"),
                         VString("First page"), VString("Left page"),    VString("Right page")};
};

DisplayTextStore& Store() {
  // Built on the first call, which C++ makes thread-safe, so the English words are there before
  // any SetDisplayTexts.
  static DisplayTextStore store;
  return store;
}

}  // namespace

void SetDisplayTexts(const VDisplayTexts& texts) {
  DisplayTextStore& store = Store();
  std::lock_guard hold(store.lock);
  store.texts = texts;
}

VString GetDisplayText(eDisplayText which) {
  DisplayTextStore& store = Store();
  std::lock_guard hold(store.lock);
  return store.texts[static_cast<size_t>(which)];
}

GReal DrawDisplayLabel(VGraphicContext& gc, const VString& text, const VPoint& origin, uLONG color) {
  // Empty text or a missing font gives a zero advance and leaves gc untouched.
  if (text.IsEmpty()) return 0;
  const VRefPtr<VFont> font = VFont::RetainFontFromFullName(VString(kLabelFontName), kLabelSize);
  if (!font) return 0;
  gc.SetTextColor(VColor(color));
  return gc.DrawText(text, font, origin);
}

void VDocTextLayout::InitDisplayText(const VDisplayTexts& texts) { SetDisplayTexts(texts); }

}  // namespace nubo
