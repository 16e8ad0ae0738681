// Making a view, and its properties, resolution, zoom and page mode.
#include <algorithm>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {

VStyledTextEditView::VStyledTextEditView(VFrame* parent, uLONG properties, const VRect& bounds,
                                         const VPointOf<GReal>& origin, bool deferInitialLayout)
    : VUserFrame(parent, bounds), fProperties(properties) {
  // Layout is deferred here whatever the caller asked, so that the pending origin is recorded
  // before EnsureLayout runs below.
  _Init(VRefPtr<VDocText>::Adopt(new VDocText()), true);
  fPendingOrigin = origin;
  fHasPendingOrigin = true;
  if (!deferInitialLayout) EnsureLayout();
}

// Margins arrive as left, right, top, bottom but are stored as left, top, right, bottom. The text
// and its justification go in before the first layout.
VStyledTextEditView::VStyledTextEditView(VFrame* parent, const VString& text, const VTreeTextStyle* styles,
                                         bool splitReturns, const VRect& bounds, uLONG properties,
                                         AlignStyle horizontal, AlignStyle vertical, float marginLeft,
                                         float marginRight, float marginTop, float marginBottom,
                                         bool deferInitialLayout)
    : VUserFrame(parent, bounds),
      fProperties(properties),
      fHAlign(horizontal),
      fVAlign(vertical),
      fMargins(marginLeft, marginTop, marginRight, marginBottom) {
  _Init(VRefPtr<VDocText>::Adopt(new VDocText()), true);
  if (!text.IsEmpty()) fTextLayout->SetText(text, styles, 0, -1, splitReturns, false, false);
  // AL_DEFAULT leaves the justification to the given styles; any other value is applied over the
  // whole text.
  if (horizontal != AL_DEFAULT) {
    VTextStyle justification;
    justification.SetJustification(horizontal);
    justification.SetRange(0, fTextLayout->GetTextLength());
    fTextLayout->ApplyStyle(justification, false);
  }
  if (!deferInitialLayout) EnsureLayout();
}

VStyledTextEditView::~VStyledTextEditView() {
  SetFinalized(false);  // nothing lays out or scrolls the view while it is torn down
  // A drag that outlives the view must not reach it.
  if (fOwnDrag) fOwnDrag->ForgetSource(this);
  VDragAndDrop::NotifyFrameGone(this, this);
}

// Both constructors run this before touching the text, because it creates fDocLayout and
// fTextLayout.
void VStyledTextEditView::_Init(const VRefPtr<VDocText>& document, bool deferInitialLayout) {
  // An empty text is one empty paragraph, so that the caret has a line to stand on.
  if (document->GetChildCount() == 0) document->AddChild(MakeRef<VDocParagraph>(VString()).Get());
  fDocLayout = VRefPtr<VDocTextLayout>::Adopt(new VDocTextLayout(document.Get()));
  fTextLayout = fDocLayout->GetDocumentInterface();
  // The frame's own state and the property word say the same thing.
  if (IsEnabled()) fProperties |= kPropertyEnabled;
  if (IsVisible()) fProperties |= kPropertyVisible;
  if (!deferInitialLayout) EnsureLayout();
}

// Null goes back to the view's own document. The selection returns to the start because old
// positions may not fit the new text.
void VStyledTextEditView::SetTextLayout(IDocText* layout) {
  fTextLayout = layout ? layout : fDocLayout->GetDocumentInterface();
  SelectRange(0, 0);
}

VDocHTMLParserSerializer* VStyledTextEditView::GetDocHTMLParserSerializer() { return VDocHTMLParserSerializer::Get(); }

void VStyledTextEditView::SetProperty(uLONG bit, bool on) {
  const uLONG before = fProperties;
  fProperties = on ? (fProperties | bit) : (fProperties & ~bit);
  // Only bits that really flip are acted on: setting one already set gives 0 here, so neither the
  // frame calls nor the redraw happen.
  const uLONG changed = before ^ fProperties;
  if (changed & kPropertyEnabled) {
    // The VFrame qualifier matters: the view's own Enable would come back to SetProperty, find
    // nothing changed and never reach the frame.
    HasProperty(kPropertyEnabled) ? VFrame::Enable() : VFrame::Disable();
  }
  if (changed & kPropertyVisible) {
    HasProperty(kPropertyVisible) ? VFrame::Show() : VFrame::Hide();
  }
  if (changed) Redraw();
}

void VStyledTextEditView::Enable() { SetProperty(kPropertyEnabled, true); }
void VStyledTextEditView::Disable() { SetProperty(kPropertyEnabled, false); }
void VStyledTextEditView::Show() { SetProperty(kPropertyVisible, true); }
void VStyledTextEditView::Hide() { SetProperty(kPropertyVisible, false); }

void VStyledTextEditView::SetDPI(GReal dpi) {
  if (dpi <= 0 || dpi == fDpi) return;
  fDpi = dpi;
  // Layout is in points: a new resolution changes the drawing's scale, never a line break.
  _UpdateVirtualBounds();
  Redraw();
}

void VStyledTextEditView::SetWindowScale(GReal scale) {
  if (scale <= 0 || scale == fWindowScale) return;
  fWindowScale = scale;
  _UpdateVirtualBounds();
  Redraw();
}

void VStyledTextEditView::SetZoom(GReal zoom) {
  // The zoom has to satisfy two ranges, its own and the one that keeps zoom times this resolution
  // between kDPIMin and kDPIMax. Without a positive resolution only its own range counts.
  const GReal dpi = GetEffectiveDPI();
  const GReal smallest = dpi > 0 ? std::max(kMinZoom, kDPIMin / dpi) : kMinZoom;
  const GReal largest = dpi > 0 ? std::min(kMaxZoom, kDPIMax / dpi) : kMaxZoom;
  // std::clamp requires low not above high. Should the ranges not meet, say 0.5 and 0.4, the upper
  // limit is raised to 0.5 and the smallest zoom wins.
  zoom = std::clamp(zoom, smallest, std::max(smallest, largest));
  // Compared after clamping, so asking for more zoom at the limit redraws nothing.
  if (zoom == fZoom) return;
  fZoom = zoom;
  _UpdateVirtualBounds();
  Redraw();
}

void VStyledTextEditView::SetLayoutPageMode(sLONG mode) {
  if (mode == fLayoutPageMode) return;
  // The value is kept as given even when unknown, while the layout falls back to page mode.
  fLayoutPageMode = mode;
  const bool known = mode == kLayoutPageModeDraft || mode == kLayoutPageModePage || mode == kLayoutPageModeEmbedded;
  fDocLayout->SetPageMode(known ? static_cast<eLayoutPageMode>(mode) : kLayoutPageModePage);
  fLayoutStale = true;
  _UpdateLayout(false);
}

void VStyledTextEditView::DoFocusGained() {
  // The caret shows from the first redraw after focus arrives, whatever state it was left in;
  // DoFocusLost does not reset it.
  fCaretShown = true;
  Redraw();
}

void VStyledTextEditView::DoFocusLost() { Redraw(); }

}  // namespace nubo
