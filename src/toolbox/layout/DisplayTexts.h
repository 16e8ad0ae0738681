// The words a layout shows for what has no text of its own: the marks of breaks (with hidden
// characters shown) and the labels of headers and footers (with frames shown). They are
// English until the component hands over its localized ones (VDocTextLayout::InitDisplayText).
#pragma once

#include <array>

#include "toolbox/core/VString.h"
#include "toolbox/graphics/VGeometry.h"

namespace nubo {

class VGraphicContext;

// In the order in which the component hands them over.
enum class eDisplayText : size_t {
  kPageBreak,
  kColumnBreak,
  kSectionBreak,
  kSection,
  kHeader,
  kFooter,
  kFirstPage,
  kLeftPage,
  kRightPage,
};
constexpr size_t kDisplayTextCount = 9;
using VDisplayTexts = std::array<VString, kDisplayTextCount>;

// Shared by every layout of the process, on any thread.
void SetDisplayTexts(const VDisplayTexts& texts);
VString GetDisplayText(eDisplayText which);

// Draws a label in the small type of the layout's marks, its baseline at `origin`, in `color`;
// returns its advance.
GReal DrawDisplayLabel(VGraphicContext& gc, const VString& text, const VPoint& origin, uLONG color);

}  // namespace nubo
