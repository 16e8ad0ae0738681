// VStyledTextEditView: the base edit view. It shows a document's layout as pages stacked down
// a scrollable frame, keeps a selection and a caret, types, deletes and moves by grapheme,
// word, line and page, copies and pastes through the scrap, and draws into any graphic
// context, so a view without a window works off-screen.
//
// Every change goes through the current text layout's document interface (the body's, or
// a header's, footer's or text box's that a derived view focuses). Around each change the
// view calls hooks that a derived view overrides to record undo states; the geometry that
// maps positions to points is routed through virtual operations too, so a derived view can
// answer them for an area other than the body.
//
// Coordinates: layout works in points; the view's frame units are pixels at the view's
// effective resolution, so one point is zoom × dpi / 72 frame units. "Window" points are the
// host window's (the root frame's).
#pragma once

#include <memory>
#include <vector>

#include "toolbox/document/VTextStyle.h"
#include "toolbox/document/VTreeTextStyle.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/gui/IIdleable.h"
#include "toolbox/gui/VDragAndDrop.h"
#include "toolbox/gui/VEvent.h"
#include "toolbox/gui/VFrame.h"
#include "toolbox/layout/IDocText.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

class ILayoutEditDelegate;
class VDocHTMLParserSerializer;
class VFont;
class VScrap;
class VSpanTextRef;

// Alignment of text given to the text constructor, inside the view.
enum AlignStyle : sLONG {
  AL_LEFT = 1,    // also top
  AL_RIGHT = 2,   // also bottom
  AL_CENTER = 3,  // also middle
  AL_JUST = 5,
  AL_DEFAULT = 7,  // the text's own alignment; at the top
};

class VStyledTextEditView : public VUserFrame,
                            public IFocusable,
                            public IIdleable,
                            public IDropable,
                            public IDragSource {
 public:
  // Bits of the property word. The base view keeps every bit; it acts on those named here but
  // fit-width, URL display and end-of-line consolidation, which are a derived view's.
  enum Property : uLONG {
    kPropertyCaretAfterNewDocument = 0x1,  // a new document puts the caret at its end
    kPropertyHorizontalScrollBar = 0x2,
    kPropertyVerticalScrollBar = 0x8,
    kPropertyTransparent = 0x40,  // no background: what lies behind shows
    kPropertyNoCut = 0x200,       // cut copies nothing and deletes nothing
    kPropertyReadOnly = 0x400,
    kPropertySelectionWithoutFocus = 0x4000,
    kPropertyURLDisplay = 0x8000,
    kPropertyEnabled = 0x20000,
    kPropertyVisible = 0x40000,
    kPropertyFitWidth = 0x80000,
    kPropertyTypingStyle = 0x200000,  // a style set at a collapsed caret waits for typed text
    kPropertyNoDraw = 0x800000,
    kPropertyNoEndOfLineConsolidation = 0x8000000,
  };

  // An empty view at `bounds` in `parent`, scrolled to `origin`. With `deferInitialLayout`
  // the document is laid out when first drawn or asked for geometry rather than at once.
  VStyledTextEditView(VFrame* parent, uLONG properties, const VRect& bounds, const VPointOf<GReal>& origin,
                      bool deferInitialLayout = true);
  // A view of a text with its runs (null: no runs). With `splitReturns` every 13 of the text
  // starts a paragraph, else it is a line break. The alignments place the text in the view
  // (horizontal ones other than AL_DEFAULT set the paragraphs' justification); the margins,
  // in points, lie between the frame and the text.
  VStyledTextEditView(VFrame* parent, const VString& text, const VTreeTextStyle* styles, bool splitReturns,
                      const VRect& bounds, uLONG properties, AlignStyle horizontal, AlignStyle vertical,
                      float marginLeft, float marginRight, float marginTop, float marginBottom,
                      bool deferInitialLayout = true);
  ~VStyledTextEditView() override;

  // ---- Document and layout ----
  VDocTextLayout* GetDocTextLayout() const { return fDocLayout.Get(); }
  // The text space being edited: the body's interface unless a derived view focuses another.
  IDocText* GetTextLayout() const { return fTextLayout; }
  void SetTextLayout(IDocText* layout);
  static VDocHTMLParserSerializer* GetDocHTMLParserSerializer();

  // ---- Properties, resolution, zoom ----
  uLONG GetProperties() const { return fProperties; }
  bool HasProperty(uLONG bit) const { return (fProperties & bit) != 0; }
  virtual void SetProperty(uLONG bit, bool on);
  bool IsReadOnly() const { return HasProperty(kPropertyReadOnly); }
  bool IsTransparent() const { return HasProperty(kPropertyTransparent); }
  GReal GetDPI() const { return fDpi; }
  virtual void SetDPI(GReal dpi);
  // The resolution frame units have: the dpi times the host window's scale.
  GReal GetEffectiveDPI() const { return fDpi * fWindowScale; }
  void SetWindowScale(GReal scale);
  GReal GetZoom() const { return fZoom; }
  // A zoom factor is kept inside the range that shows a change at the effective dpi: past it
  // the render resolution stays at one of its bounds.
  void SetZoom(GReal zoom);
  // The resolution pages are drawn at: the effective dpi times the zoom, kept inside
  // [kDPIMin, kDPIMax] so that a page never becomes too small to see or too large to draw.
  GReal GetRenderDPI() const;
  static constexpr GReal kDPIMin = 10;
  static constexpr GReal kDPIMax = 7200;
  // Frame units per point.
  GReal GetPointScale() const;
  // 0 for one endless page without breaks; other modes show pages.
  sLONG GetLayoutPageMode() const { return fLayoutPageMode; }
  virtual void SetLayoutPageMode(sLONG mode);
  AlignStyle GetHorizontalAlign() const { return fHAlign; }
  AlignStyle GetVerticalAlign() const { return fVAlign; }

  // ---- Text ----
  sLONG GetTextLength() const;
  void GetText(VString& outText, sLONG start = 0, sLONG end = -1) const;
  // Replaces the whole text. Read-only, or with no room under the text limit, it is false and
  // changes nothing; text longer than the room left is cut to fit, never inside a surrogate pair.
  bool SetText(const VString& text, const VTreeTextStyle* styles = nullptr);
  // Replaces [start, end) by plain text in the formatting of the character before.
  bool ReplacePlainText(const VString& text, sLONG start, sLONG end);
  // Replaces the selection by text, as typing does; the caret ends after it.
  bool ReplaceSelectedText(const VString& text, bool splitReturns = true);
  bool DeleteRange(sLONG start, sLONG end);
  // The most characters the text may hold; 0 for no limit.
  void SetTextLimit(sLONG limit) { fTextLimit = limit > 0 ? limit : 0; }
  sLONG GetTextLimit() const { return fTextLimit; }  // 0: none
  // Raised by every change the view makes; the tick of the last one.
  sLONG GetChangeCounter() const { return fChangeCounter; }
  // True while the view handles a key event (typing, deleting, a shortcut).
  bool IsHandlingKeyEvent() const { return fKeyEventDepth > 0; }
  // Applies a character style over the range it carries (the selection when it is empty and
  // `useSelection`); at a collapsed caret with kPropertyTypingStyle it becomes the typing style.
  virtual bool ApplyStyle(const VTextStyle& style, bool useSelection = true);
  virtual bool ApplyStyles(const VTreeTextStyle& styles);
  // The style waiting at the caret for typed text; null for none.
  const VTextStyle* GetTypingStyle() const { return fTypingStyle.get(); }
  void ClearTypingStyle() { fTypingStyle.reset(); }
  // A copy of [start, end) as a document.
  virtual VRefPtr<VDocText> CreateDocument(sLONG start, sLONG end);

  // ---- Selection ----
  void GetSelection(sLONG& outStart, sLONG& outEnd) const {
    outStart = fSelStart;
    outEnd = fSelEnd;
  }
  sLONG GetSelectionAnchor() const { return fAnchor; }
  // The moving end of the selection: where the caret is.
  sLONG GetCaretPosition() const { return fAnchor == fSelStart ? fSelEnd : fSelStart; }
  // Selects [start, end) (an end below 0 is the text's end), clamped and kept off the middle
  // of graphemes; the anchor is `start`, the caret `end`, which may lie before it.
  void SelectRange(sLONG start, sLONG end);
  void SelectAll() { SelectRange(0, -1); }
  // Moves the caret end to a position; the anchor stays.
  void ExtendSelection(sLONG position);
  bool IsSelectionEmpty() const { return fSelStart == fSelEnd; }
  // The selected text, references given as what they show.
  VString GetSelectedText() const;
  // A word around a position, as a double click selects it.
  void GetWordRange(sLONG position, sLONG& outStart, sLONG& outEnd) const;
  bool IsSelectionDirty() const { return fSelectionDirty; }
  void SetSelectionDirty(bool dirty) { fSelectionDirty = dirty; }

  // ---- Positions and points (frame coordinates) ----
  // The text position nearest to a point of the frame.
  sLONG GetCharOffsetFromPos(const VPoint& framePoint);
  // The caret at a position: its top in the frame and its height; false when it does not show.
  bool GetPosFromCharOffset(sLONG position, VPoint& outTop, GReal& outHeight);
  // The position a line above or below; the caret's column is kept across vertical moves.
  sLONG MoveCharOffsetUp(sLONG position);
  sLONG MoveCharOffsetDown(sLONG position);
  VPoint HwndToFrame(const VPoint& windowPoint) const { return GlobalToFrame(windowPoint); }
  VPoint FrameToHwnd(const VPoint& framePoint) const { return FrameToGlobal(framePoint); }
  // Where a page's top left lies in content (virtual) coordinates, once laid out.
  VPoint GetPageOrigin(sLONG page) const;
  // Space between pages, in frame units.
  static constexpr GReal kPageGap = 12;
  // What the layout's rulers measure: the page that shows the caret, where it lies in the
  // frame and the scale. The content leaves room for the bands the rulers take.
  VRulerView GetRulerView() const;

  // ---- Layout updates ----
  // Defers layout updates until _UpdateLayoutDeferred (or the next draw, geometry query or
  // idle time), so that many changes are laid out once.
  void ShouldDeferUpdateLayout() { fDeferUpdate = true; }
  bool IsUpdateLayoutDeferred() const { return fDeferUpdate; }
  bool IsUpdateLayoutPending() const { return fUpdatePending; }
  // Lays out what changed (now, or when the deferral ends) and redraws. `selectionOnly`
  // tells that only the selection changed.
  void _UpdateLayout(bool selectionOnly);
  // The same without marking the selection dirty.
  void _UpdateLayoutNoDirty(bool selectionOnly);
  // Ends a deferral and does the update that waits.
  void _UpdateLayoutDeferred();
  // Lays out what is stale and updates the content size; cheap when nothing is. Queries of
  // pages and sections call it first.
  void EnsureLayout();
  // Lays out the pages down to the frame's bottom, leaving the rest for idle time (or the first
  // query that needs it): what a view shows comes first.
  void EnsureVisibleLayout();
  // Recomputes the content's size from the pages.
  void _UpdateVirtualBounds();
  // Scrolls so that the caret shows within the text area (nothing while a
  // VNoAutoScrollStyledTextEdit lives).
  void _ScrollToSelection();
  // The part of the frame that shows text: the whole frame here; a derived view leaves out
  // what it draws over the frame's edges.
  virtual VRect GetTextAreaBounds() const { return GetLocalBounds(); }
  void _ResetVirtualAlign() { SetVirtualOrigin(VPoint()); }
  void Redraw() { Invalidate(); }

  // ---- Events ----
  // On a printing context, prints every page (PrintPages); else draws what the frame shows.
  void DoDraw(VGraphicContext& gc) override;
  // Prints the pages [first, last] (last below 0: to the end), laid out as a whole, each on
  // a printed page of its paper's size at 72 dpi and zoom 1, without the desk, the selection
  // or the caret. False, with nothing printed, on another context or for a range of no page.
  virtual bool PrintPages(VGraphicContext& printer, sLONG first, sLONG last);
  // A new size re-centres the pages.
  void SetBounds(const VRect& bounds) override;
  bool DoMouseDown(const VMouseEvent& event) override;
  bool DoMouseUp(const VMouseEvent& event) override;
  bool DoMouseMoved(const VMouseEvent& event) override;
  // A key press: shortcuts first, then editing and moving keys. True when handled.
  bool DoKeyDown(const VKeyEvent& event);
  void DoIdle() override;
  void Enable() override;
  void Disable() override;
  void Show() override;
  void Hide() override;
  bool IsCaretShown() const { return fCaretShown; }
  // An input method's composition. The host starts one before the first composed text goes
  // in, types that text as keys (replacing what it typed before), and ends the composition when
  // the method commits or cancels. The base view types it like any text; a derived view may
  // make the composition one undo step and draw it as composed.
  virtual void IME_StartComposition() {}
  virtual void IME_EndComposition() {}

  // ---- Scrap ----
  bool DoCopy(VScrap& scrap);
  virtual bool DoCut(VScrap& scrap);
  // Pastes the richest kind the scrap holds that the view reads over the selection, once
  // NormalizeRangeForPaste has adjusted it; `plainText` takes text only.
  bool _DoPaste(const VScrap& scrap, bool plainText);
  virtual bool DoClear();
  virtual bool DoCanAcceptDrag(const VScrap& scrap) const;

  // ---- Drag and drop (DragAndDrop.cpp) ----
  // A left click inside a selection may start a drag of it: once the mouse has moved
  // kDragStartDistance frame units with the button down, the selection goes into the drag's
  // scrap with its picture (BuildDragImage), offered as a copy and, unless the view is
  // read-only, as a move. A click that never became a drag places the caret. Without a host's
  // runner the view runs the drag itself with its mouse events: moves track it over the view
  // and the release drops it there.
  static constexpr GReal kDragStartDistance = 4;
  // The drop over a view: Control, or a drag that offers no move, makes it a copy.
  static uLONG ChooseDropAction(const VMouseEvent& event, uLONG offered);
  // The same for a drag: files from another program are only ever copied.
  static uLONG ChooseDropAction(const VMouseEvent& event, const VDragAndDrop& drag, uLONG offered);
  // The picture shown under the mouse while the selection is dragged; null for none.
  virtual VRefPtr<VPictureData> BuildDragImage();
  virtual bool DoCanAcceptDrag(const VMouseEvent& event, const VDragAndDrop& drag) const;
  void DoDragOver(const VMouseEvent& event, VDragAndDrop& drag, uLONG& ioAction) override;
  void DoDragLeave(VDragAndDrop& drag) override;
  void DoReceiveDrag(const VMouseEvent& event, VDragAndDrop& drag, uLONG& ioAction) override;
  void DoEndDrag(VDragAndDrop& drag, uLONG action) override;
  // Called once a drag that the view started has ended, after a move deleted its source.
  virtual void DoDragDropDone() {}
  // While a drag is over the view: the wide caret shows at the drop position.
  bool IsDropCaretShown() const { return fDropCaret; }
  // The drag the view started and that has not ended; null for none.
  VDragAndDrop* GetOwnDrag() const { return fOwnDrag.Get(); }

  // ---- What the layout shows besides the text ----
  virtual bool ShouldShowHiddenCharacters() const { return fDocLayout->ShouldShowHiddenCharacters(); }
  virtual void ShouldShowHiddenCharacters(bool show);
  virtual bool ShouldShowFrames() const { return fDocLayout->ShouldShowFrames(); }
  virtual void ShouldShowFrames(bool show);
  virtual bool ShouldShowHeader() const { return fDocLayout->ShouldShowHeader(); }
  virtual void ShouldShowHeader(bool show);
  virtual bool ShouldShowFooter() const { return fDocLayout->ShouldShowFooter(); }
  virtual void ShouldShowFooter(bool show);
  virtual bool ShouldShowBackground() const { return fDocLayout->ShouldShowBackground(); }
  virtual void ShouldShowBackground(bool show);
  // Which rulers show (eDocRulerStatus bits); the pages move clear of their bands.
  virtual void SetRulerStatus(eDocRulerStatus status);

  // ---- Editing areas ----
  // The base view edits the body; a derived view that lays out headers and footers in the
  // view focuses them and answers true.
  virtual bool FocusHeader() { return false; }
  virtual bool FocusFooter() { return false; }
  virtual bool FocusSectionHeader(sLONG /*section*/, ePageSection /*kind*/) { return false; }
  virtual bool FocusSectionFooter(sLONG /*section*/, ePageSection /*kind*/) { return false; }
  virtual bool FocusBody();

  // ---- References and expressions ----
  virtual uLONG GetShowRefs() const { return fTextLayout->GetShowRefs(); }
  virtual void SetShowRefs(uLONG mode) { _ShowRefs(mode); }
  VDBLanguageContext* GetDBLanguageContext() const { return fLanguageContext; }
  virtual void SetDBLanguageContext(VDBLanguageContext* context) { fLanguageContext = context; }
  // Replaces the expressions of [start, end) by their values as text.
  bool FreezeExpressions(sLONG start, sLONG end) { return _FreezeExpressions(start, end); }
  bool HasSpanRefs() const { return fTextLayout->HasSpanRefs(); }
  // The reference that the one character [start, end) stands for; null for none.
  const VSpanTextRef* GetReferenceAtRange(sLONG start, sLONG end) const;
  const VTextStyle* GetStyleRefAtPos(sLONG position, sLONG* outRunIndex = nullptr) const {
    return fTextLayout->GetStyleRefAtPos(position, outRunIndex);
  }
  const VTextStyle* GetStyleRefAtRange(sLONG start, sLONG end, sLONG* outRunIndex = nullptr) const {
    return fTextLayout->GetStyleRefAtRange(start, end, outRunIndex);
  }
  void CharPosFromUniform(sLONG& ioPosition) const { fTextLayout->CharPosFromUniform(ioPosition); }
  void CharPosToUniform(sLONG& ioPosition) const { fTextLayout->CharPosToUniform(ioPosition); }
  void RangeFromUniform(sLONG& ioStart, sLONG& ioEnd) const { fTextLayout->RangeFromUniform(ioStart, ioEnd); }
  void RangeToUniform(sLONG& ioStart, sLONG& ioEnd) const { fTextLayout->RangeToUniform(ioStart, ioEnd); }

  // ---- Paragraphs and fonts ----
  // Splits the paragraphs over the range at their line breaks.
  virtual bool UnMergeParagraphs(sLONG start, sLONG end);
  // Sets the font (by full name) over the selection (or as the typing style at a collapsed
  // caret).
  virtual bool SetFontName(const VString& fullName);
  // The selection's justification (kStyleJustNone when mixed or unset).
  sLONG GetJustification() const;

  // ---- Undo, drop and paste ranges ----
  // The base view keeps no history; a derived view that records changes answers.
  virtual bool _CanUndo() const { return false; }
  virtual bool _CanRedo() const { return false; }
  // A drop at a window point: the caret goes there and the scrap is pasted.
  virtual bool DoAcceptScrap(const VScrap& scrap, const VPoint& windowPoint);
  // The range a paste of the scrap replaces, from the selection: off the middle of graphemes.
  // A derived view may widen it for what the scrap brings; the paste selects it first.
  virtual void NormalizeRangeForPaste(const VScrap& /*scrap*/, sLONG& ioStart, sLONG& ioEnd) const {
    fTextLayout->AdjustRange(ioStart, ioEnd);
  }
  // Which scroll bars the content needs, as far as the property word allows them.
  virtual void _ComputeScrollBarsNeed(bool& outHorizontal, bool& outVertical) const;

  // ---- Delegates ----
  ILayoutEditDelegate* GetLayoutEditDelegate() const { return fLayoutEditDelegate; }
  void SetLayoutEditDelegate(ILayoutEditDelegate* delegate) { fLayoutEditDelegate = delegate; }

  // ---- Scope state (see the guards below) ----
  bool IsAutoScrollEnabled() const { return fNoAutoScrollDepth == 0; }
  bool IsDrawEnabled() const { return fNoDrawDepth == 0 && !HasProperty(kPropertyNoDraw); }
  bool ShouldUseCachedExpressions() const { return fCachedExpressionsDepth > 0; }

  // Smallest and largest zoom factors at any dpi.
  static constexpr GReal kMinZoom = kDPIMin / kDPIMax;
  static constexpr GReal kMaxZoom = kDPIMax / kDPIMin;

 protected:
  // ---- Hooks around changes: a derived view records undo states in them ----
  virtual void _BeforeReplace(sLONG /*start*/, sLONG /*end*/) {}
  virtual void _AfterReplace(sLONG /*start*/, sLONG /*newEnd*/) {}
  virtual void _BeginTextChange(sLONG /*start*/, sLONG /*end*/) {}
  // `changed` tells whether the change was made; one that was not leaves no trace.
  virtual void _EndTextChange(bool /*changed*/) {}
  virtual void _BeginStyleChange(sLONG /*start*/, sLONG /*end*/) {}
  virtual void _EndStyleChange(bool /*changed*/) {}
  virtual void _NotifyReplaceText() {}
  // After the selection moved or changed size.
  virtual void _NotifySelectionChanged() {}
  virtual void NotifyDblClickHasSelectedWord() {}
  virtual void NotifyDocumentChanged() {}

  // A derived view that changed the document itself (restoring an undo state) marks the layout
  // stale and may put the change counter back.
  void MarkLayoutStale() { fLayoutStale = true; }
  void SetChangeCounter(sLONG counter) { fChangeCounter = counter; }
  // Raises the change counter and marks the layout stale, as every change does.
  void MarkChanged();
  // Replaces [start, end) by text through the text layout, with the hooks, the limit and the
  // counter; the caret goes after the text. False, and nothing changed, when there is
  // nothing to do, no room under the limit, or the view is read-only.
  bool ReplaceText(const VString& text, const VTreeTextStyle* styles, sLONG start, sLONG end, bool splitReturns);

  // ---- Routed geometry: the body's by default, in frame coordinates ----
  // The rectangles that show [start, end), a band per line.
  virtual void _GetRunBoundsFromRange(sLONG start, sLONG end, std::vector<VRect>& outRects);
  // The caret at a position: its rectangle (zero width); false when it does not show.
  virtual bool _GetCaretMetricsFromCharIndex(sLONG position, VRect& outCaret);
  virtual sLONG _GetCharIndexFromPos(const VPoint& framePoint);
  virtual void _GetCharRangeFromRect(const VRect& frameRect, sLONG& outStart, sLONG& outEnd);
  virtual sLONG _MoveCharIndexUp(sLONG position);
  virtual sLONG _MoveCharIndexDown(sLONG position);
  virtual sLONG _MoveCharIndexLeft(sLONG position, bool byWord);
  virtual sLONG _MoveCharIndexRight(sLONG position, bool byWord);
  virtual bool _GetCaretRect(VRect& outRect) { return _GetCaretMetricsFromCharIndex(GetCaretPosition(), outRect); }

  // ---- Drag and drop hooks ----
  // Mouse steps of a drag from the selection: each true when it took the event. The press
  // inside the selection, the moves that start the drag and run it, and the release.
  bool _PressForDrag(const VMouseEvent& event, const VPoint& framePoint);
  bool _TrackDragMouse(const VMouseEvent& event);
  bool _ReleaseDragMouse(const VMouseEvent& event);
  // The drag is about to copy the selection into its scrap.
  virtual void _WillBeginDrag() {}
  // The drop position under a window point; the drop caret goes there.
  void _MoveDropCaret(const VPoint& windowPoint);
  void _SetDropCaret(bool shown);
  // A drag near the top or bottom edge scrolls the view a line.
  void _ScrollForDrag(const VPoint& framePoint);
  // Pastes a drop at the drop position; a move inside this view also deletes the dragged
  // range (then done by the target). True when something was pasted.
  bool _PasteDrop(VDragAndDrop& drag, uLONG action);
  // Deletes the range a move took away.
  virtual void _DeleteDraggedRange(sLONG start, sLONG end) { DeleteRange(start, end); }
  // Whether a drop lands in the text the drag began in (a derived view may have moved to a
  // header meanwhile): only then does a move inside the view shift or refuse by the dragged range.
  virtual bool _IsDropInDragText() const { return true; }
  // A press inside the selection that never became a drag places the caret there.
  virtual void _PlaceCaretAfterPress(const VPoint& framePoint);

  // ---- Input hooks ----
  virtual bool _DoKeyDown(const VKeyEvent& event);
  virtual bool _DoShortcutKey(const VKeyEvent& event);
  virtual bool _DoCopy(VScrap& scrap);
  virtual bool _DoPasteScrap(const VScrap& scrap, bool plainText);
  // Extends the selection while the mouse moves with the button down.
  virtual void _TrackMouseSelection(const VPoint& framePoint);
  // A click asking for a contextual menu; true when handled.
  virtual bool HandleContextClick(const VPoint& /*windowPoint*/) { return false; }
  virtual void DoIdleTasks() {}
  virtual bool _FreezeExpressions(sLONG start, sLONG end);
  virtual void _ShowRefs(uLONG mode);
  // The text a reference shows.
  virtual VString _GetSpanRefText(const VSpanTextRef& reference) const;

  // ---- Drawing hooks ----
  // The rectangles that show the selection: its runs, unless a derived view shows a
  // selection otherwise (cells as a block).
  virtual void _GetSelectionBounds(std::vector<VRect>& outRects) {
    _GetRunBoundsFromRange(fSelStart, fSelEnd, outRects);
  }
  virtual void _DrawBackground(VGraphicContext& gc, const VRect& frameRect);
  virtual void _DrawSelection(VGraphicContext& gc);
  virtual void _DrawCaret(VGraphicContext& gc);
  // The wide caret at the drop position while a drag is over the view.
  virtual void _DrawDropCaret(VGraphicContext& gc);
  // The position whose paragraph the rulers follow: the selection's start in the text edited.
  virtual sLONG _GetRulerPosition() const { return fSelStart; }
  // The header, footer or text box the rulers follow, and the page it is edited on (-1: the
  // first that shows it); null while the body is edited.
  virtual const VDocNode* _GetRulerArea(sLONG& outPage) const {
    outPage = -1;
    return nullptr;
  }
  virtual VColor ComputeCaretColor(const VRect& caret) const;
  // Whether the selection shows: with the focus while enabled, or always with kPropertySelectionWithoutFocus.
  bool ShouldShowSelection() const;

  void DoFocusGained() override;
  void DoFocusLost() override;
  // The formatting of the character at a position, without a reference, as runs over `length`
  // characters: what text typed over it takes. Null on a paragraph's end mark, where typed
  // text continues the paragraph before it as at a caret.
  VRefPtr<VTreeTextStyle> FormatOfCharacter(sLONG position, sLONG length) const;

 private:
  friend class VNoAutoScrollStyledTextEdit;
  friend class VNoDrawStyledTextEdit;
  friend class VSTEVUseCachedOstrelExp;

  void _Init(const VRefPtr<VDocText>& document, bool deferInitialLayout);
  // The room the text limit leaves for replacing [start, end): how much of `text` may go in.
  VString FitToTextLimit(const VString& text, sLONG start, sLONG end) const;
  void SetSelectionInternal(sLONG anchor, sLONG caret, bool keepColumn);
  // After text took the place of [start, ...): the hooks and the counter; the caret goes to
  // `newEnd`, the end of the new text, and shows.
  void FinishReplace(sLONG start, sLONG newEnd);
  void MoveCaret(sLONG position, bool extend, bool keepColumn = false);
  sLONG ClampPosition(sLONG position) const;
  // The page holding a content point's height, else the nearest.
  sLONG PageAtVirtualY(GReal y) const;
  // The range of the paragraph (without its 13) that holds a position.
  void GetParagraphRange(sLONG position, sLONG& outStart, sLONG& outEnd) const;
  sLONG LineBoundary(sLONG position, bool toEnd);
  sLONG PageMove(sLONG position, bool down);
  bool DeleteBackward(bool byWord);
  bool DeleteForward(bool byWord);
  bool HandleMoveKey(const VKeyEvent& event);

  VRefPtr<VDocTextLayout> fDocLayout;
  IDocText* fTextLayout = nullptr;                     // owned by the layout
  ILayoutEditDelegate* fLayoutEditDelegate = nullptr;  // not owned
  VDBLanguageContext* fLanguageContext = nullptr;      // the host's, not owned
  uLONG fProperties;
  GReal fDpi = kScreenDpi;
  GReal fWindowScale = 1;
  GReal fZoom = 1;
  sLONG fLayoutPageMode = kLayoutPageModePage;
  AlignStyle fHAlign = AL_DEFAULT;
  AlignStyle fVAlign = AL_DEFAULT;
  VRect fMargins;                    // left, top as x, y; right and bottom as width and height, in points
  std::vector<VPoint> fPageOrigins;  // content coordinates, from _UpdateVirtualBounds
  std::unique_ptr<VTextStyle> fTypingStyle;
  sLONG fTextLimit = 0;
  sLONG fChangeCounter = 0;
  sLONG fSelStart = 0;
  sLONG fSelEnd = 0;
  sLONG fAnchor = 0;
  VPoint fPendingOrigin;  // an origin asked for before the first layout gave the content a size
  bool fHasPendingOrigin = false;
  GReal fCaretColumn = -1;  // content x kept across vertical moves; -1 for none
  bool fSelectionDirty = false;
  bool fDeferUpdate = false;
  bool fUpdatePending = false;
  bool fLayoutStale = true;
  bool fCaretShown = true;
  bool fTracking = false;
  uLONG8 fLastBlinkTick = 0;
  sLONG fNoAutoScrollDepth = 0;
  sLONG fNoDrawDepth = 0;
  sLONG fCachedExpressionsDepth = 0;
  sLONG fKeyEventDepth = 0;
  // A press inside the selection that may become a drag, where it was, and the drag it made.
  bool fDragPending = false;
  VPoint fDragPressPoint;
  VRefPtr<VDragAndDrop> fOwnDrag;
  sLONG fDragStart = 0;
  sLONG fDragEnd = 0;
  bool fDropCaret = false;
  sLONG fDropPosition = -1;
};

// While alive, changes do not scroll the view to the selection.
class VNoAutoScrollStyledTextEdit {
 public:
  explicit VNoAutoScrollStyledTextEdit(VStyledTextEditView* view) : fView(view) {
    if (fView) ++fView->fNoAutoScrollDepth;
  }
  ~VNoAutoScrollStyledTextEdit() {
    if (fView) --fView->fNoAutoScrollDepth;
  }
  VNoAutoScrollStyledTextEdit(const VNoAutoScrollStyledTextEdit&) = delete;
  VNoAutoScrollStyledTextEdit& operator=(const VNoAutoScrollStyledTextEdit&) = delete;

 private:
  VStyledTextEditView* fView;
};

// While alive, the view does not draw; the last guard to go asks for a redraw.
class VNoDrawStyledTextEdit {
 public:
  explicit VNoDrawStyledTextEdit(VStyledTextEditView* view) : fView(view) {
    if (fView) ++fView->fNoDrawDepth;
  }
  ~VNoDrawStyledTextEdit() {
    if (fView && --fView->fNoDrawDepth == 0) fView->Redraw();
  }
  VNoDrawStyledTextEdit(const VNoDrawStyledTextEdit&) = delete;
  VNoDrawStyledTextEdit& operator=(const VNoDrawStyledTextEdit&) = delete;

 private:
  VStyledTextEditView* fView;
};

// While alive, expressions show the values cached at their last evaluation instead of being
// evaluated again.
class VSTEVUseCachedOstrelExp {
 public:
  explicit VSTEVUseCachedOstrelExp(VStyledTextEditView* view) : fView(view) {
    if (fView) ++fView->fCachedExpressionsDepth;
  }
  ~VSTEVUseCachedOstrelExp() {
    if (fView) --fView->fCachedExpressionsDepth;
  }
  VSTEVUseCachedOstrelExp(const VSTEVUseCachedOstrelExp&) = delete;
  VSTEVUseCachedOstrelExp& operator=(const VSTEVUseCachedOstrelExp&) = delete;

 private:
  VStyledTextEditView* fView;
};

}  // namespace nubo
