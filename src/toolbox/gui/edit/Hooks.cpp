// What a derived view overrides, with the body's behaviour: view options, references and
// expressions, paragraphs and fonts, drops and scroll bars.
#include <algorithm>

#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"

namespace nubo {

namespace {

// Hidden characters and frames change only the drawing; headers and footers change the room
// the body has, so pages are laid out again.
template <class Setter>
void ChangeShown(VStyledTextEditView& view, bool relayout, Setter set) {
  set();
  // The setter has to run first: unless updates are deferred, this can lay out pages at once, and
  // they must see the new setting.
  if (relayout) view._UpdateLayout(false);
  // While updates are deferred, _UpdateLayout returns before its own redraw, so this call still
  // asks for one.
  view.Redraw();
}

}  // namespace

void VStyledTextEditView::ShouldShowHiddenCharacters(bool show) {
  ChangeShown(*this, false, [&] { fDocLayout->ShouldShowHiddenCharacters(show); });
}

void VStyledTextEditView::ShouldShowFrames(bool show) {
  ChangeShown(*this, false, [&] { fDocLayout->ShouldShowFrames(show); });
}

void VStyledTextEditView::ShouldShowHeader(bool show) {
  ChangeShown(*this, true, [&] { fDocLayout->ShouldShowHeader(show); });
}

void VStyledTextEditView::ShouldShowFooter(bool show) {
  ChangeShown(*this, true, [&] { fDocLayout->ShouldShowFooter(show); });
}

void VStyledTextEditView::ShouldShowBackground(bool show) {
  ChangeShown(*this, false, [&] { fDocLayout->ShouldShowBackground(show); });
}

// Leaves the current text layout alone when it is the body's already, and reports true in both
// cases.
bool VStyledTextEditView::FocusBody() {
  if (fTextLayout != fDocLayout->GetDocumentInterface()) SetTextLayout(nullptr);
  return true;
}

// Answers for exactly one character: 5 to 6 is looked up, while 5 to 5 and 5 to 7 give null.
const VSpanTextRef* VStyledTextEditView::GetReferenceAtRange(sLONG start, sLONG end) const {
  if (end != start + 1) return nullptr;
  const VTextStyle* style = fTextLayout->GetStyleRefAtRange(start, end, nullptr);
  return style ? style->GetSpanRef() : nullptr;
}

// A negative end stands for the end of the text. Returns false, with nothing changed, when the
// view is read-only or the text has no references.
bool VStyledTextEditView::_FreezeExpressions(sLONG start, sLONG end) {
  if (IsReadOnly() || !fTextLayout->HasSpanRefs()) return false;
  start = ClampPosition(start);
  end = end < 0 ? GetTextLength() : ClampPosition(end);
  _BeginTextChange(start, end);
  const sLONG lengthBefore = GetTextLength();
  fTextLayout->FreezeExpressions(fLanguageContext, start, end);
  _EndTextChange(true);
  // Values are text of their own length: the selection keeps its place around them.
  const sLONG delta = GetTextLength() - lengthBefore;
  MarkChanged();
  // Uses the end from before the change. With end 10 and delta 4, position 12 becomes 16 and 7
  // stays. With delta -5, 12 becomes 7, and 7 is pulled back to 5, the new end of the range.
  auto shift = [&](sLONG position) { return position >= end ? position + delta : std::min(position, end + delta); };
  // Anchor and caret are shifted separately, so a selection made backwards keeps its direction.
  SetSelectionInternal(shift(fAnchor), shift(GetCaretPosition()), false);
  _UpdateLayout(false);
  return true;
}

// An unchanged mode returns early and spares a new layout.
void VStyledTextEditView::_ShowRefs(uLONG mode) {
  if (mode == fTextLayout->GetShowRefs()) return;
  fTextLayout->SetShowRefs(mode);
  _UpdateLayout(false);
}

VString VStyledTextEditView::_GetSpanRefText(const VSpanTextRef& reference) const {
  return reference.GetDisplayValue(false);
}

// Takes a negative end as the end of the text. True means that the call was carried out, even if
// no paragraph changed.
bool VStyledTextEditView::UnMergeParagraphs(sLONG start, sLONG end) {
  if (IsReadOnly()) return false;
  start = ClampPosition(start);
  end = end < 0 ? GetTextLength() : ClampPosition(end);
  _BeginTextChange(start, end);
  fTextLayout->UnMergeParagraphs(start, end);
  _EndTextChange(true);
  MarkChanged();
  _UpdateLayout(false);
  return true;
}

// The style carries just the font name that is set here, and ApplyStyle's result is passed on.
bool VStyledTextEditView::SetFontName(const VString& fullName) {
  if (fullName.IsEmpty()) return false;
  VTextStyle style;
  style.SetFontName(fullName);
  return ApplyStyle(style);
}

sLONG VStyledTextEditView::GetJustification() const {
  // At least one character is asked for, so that a bare caret has a style to read: a caret at 7
  // reads 7 to 8, a selection from 3 to 9 reads just that.
  VRefPtr<VTreeTextStyle> runs = fTextLayout->RetainStylesEx(fSelStart, std::max(fSelEnd, fSelStart + 1), false);
  sLONG justification = kStyleUnset;
  // No runs, a failed query and a negative (unset) value all end as kStyleJustNone, so callers
  // don't meet kStyleUnset.
  if (!runs || !runs->GetJustification(0, runs->GetLength(), justification) || justification < 0) {
    return kStyleJustNone;
  }
  return justification;
}

bool VStyledTextEditView::DoAcceptScrap(const VScrap& scrap, const VPoint& windowPoint) {
  if (!DoCanAcceptDrag(scrap)) return false;
  const sLONG position = _GetCharIndexFromPos(HwndToFrame(windowPoint));
  // Collapsing the selection at the drop point makes the paste insert there instead of replacing
  // what was selected before.
  SelectRange(position, position);
  return _DoPaste(scrap, false);
}

void VStyledTextEditView::_ComputeScrollBarsNeed(bool& outHorizontal, bool& outVertical) const {
  const VRect& content = GetVirtualBounds();
  // The comparison must be strict, since _UpdateVirtualBounds widens the content to at least the
  // frame: without margins or rulers, a page 600 wide in a frame of 800 gives content 800 wide and
  // needs no bar.
  outHorizontal = HasProperty(kPropertyHorizontalScrollBar) && content.GetWidth() > GetBounds().GetWidth();
  outVertical = HasProperty(kPropertyVerticalScrollBar) && content.GetHeight() > GetBounds().GetHeight();
}

}  // namespace nubo
