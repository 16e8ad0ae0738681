// VTeskView: the component's editing view. It shows one styled, paginated document through
// the base edit view, records every change as one undo step of typed edit states, edits
// headers, footers and text boxes as focused areas, and lets the document objects attached to
// it read and change the shown document.
//
// A view works without a window: made over any VFrame, it draws into the graphic context it is
// given, so tests and scripts use the real one off-screen.
//
// The class is spread over files by topic (Construction.cpp, Undo.cpp, ChangeRecords.cpp,
// RestoreStates.cpp, Replace.cpp, ...); each topic declares its operations in a block of its own
// below.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/document/editing/VDocEditor.h"
#include "toolbox/gui/VScrap.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"
#include "view/DocTextFacade.h"
#include "view/VTeskEditState.h"
#include "view/VTeskUndoHistory.h"

namespace nubo {

class ITeskIntf;
class VDocClassStyleManager;
class VDocNode;
class VDocParagraph;
class VFont;
class VLayoutEditDelegate;
class VSpanTextRef;

class VTeskView : public VStyledTextEditView {
 public:
  // Bits of the property word that every view sets or clears whatever the host passed.
  static constexpr uLONG kPropertiesSet = kPropertyCaretAfterNewDocument | 0x80 | kPropertyTypingStyle;
  static constexpr uLONG kPropertiesCleared = kPropertyNoCut | 0x2000 | 0x10000000 | 0x20000000;
  static constexpr uLONG AdjustProperties(uLONG properties) {
    return (properties & ~kPropertiesCleared) | kPropertiesSet;
  }

  // ---- Construction (Construction.cpp) ----
  // An empty view at `bounds` in `parent`, scrolled to `origin`.
  VTeskView(VFrame* parent, uLONG properties, const VRect& bounds, const VPointOf<GReal>& origin);
  // A view of a text with its runs (null: none); see the base view's text constructor.
  VTeskView(VFrame* parent, const VString& text, const VTreeTextStyle* styles, bool splitReturns, const VRect& bounds,
            uLONG properties, AlignStyle horizontal, AlignStyle vertical, float marginLeft, float marginRight,
            float marginTop, float marginBottom, bool deferInitialLayout);
  // A view of a toolbox document (null: an empty one), which it shows as SetDocument does.
  VTeskView(VFrame* parent, VDocText* document, const VRect& bounds, uLONG properties, bool deferInitialLayout);
  // Detaches every document attached to the view first, each keeping the content it showed.
  ~VTeskView() override;

  // Always 2: a styled, paginated document editor.
  virtual sLONG GetEditorKind() const { return 2; }
  // Undo and redo scroll to the restored selection.
  virtual bool ShouldScrollToSelectionAfterUndo() const { return true; }
  bool ShouldSplitParagraphOnReturn() const { return fSplitParagraphOnReturn; }
  void ShouldSplitParagraphOnReturn(bool split) { fSplitParagraphOnReturn = split; }

  // ---- Attached documents (Attachments.cpp) ----
  // The document objects attached to the view; the view detaches them (with their content)
  // before it goes, so none keeps a pointer to a view that no longer exists.
  void AddAttachedDocument(ITeskIntf* document);
  void RemoveAttachedDocument(ITeskIntf* document);
  std::vector<ITeskIntf*> GetAttachedDocuments() const;

  // ---- Display options and page modes (DisplayOptions.cpp) ----
  // A new view fits its width and lays the document out as one endless page.
  void InitEmbeddedMode();
  // Resolution and zoom keep the scroll position relative to the content's size.
  void SetDPI(GReal dpi) override;
  void SetZoom(GReal zoom);
  // A new page mode leaves the focused area and is kept in the document's view settings.
  void SetLayoutPageMode(sLONG mode) override;
  void ApplyLayoutPageMode(eLayoutPageMode mode);
  eLayoutPageMode GetLayoutPageMode() const;
  // Each change of a display option is one undo step; hiding headers (footers) while one is
  // edited returns to the body.
  using VStyledTextEditView::ShouldShowBackground;
  using VStyledTextEditView::ShouldShowFooter;
  using VStyledTextEditView::ShouldShowFrames;
  using VStyledTextEditView::ShouldShowHeader;
  using VStyledTextEditView::ShouldShowHiddenCharacters;
  void ShouldShowHiddenCharacters(bool show) override;
  void ShouldShowFrames(bool show) override;
  void ShouldShowHeader(bool show) override;
  void ShouldShowFooter(bool show) override;
  void ShouldShowBackground(bool show) override;
  void SetRulerStatus(eDocRulerStatus status) override;
  // How references show (kSpanRef... bits); the mode always carries kSpanRefModeFromView.
  uLONG GetShowRefs() const override;
  void SetShowRefs(uLONG mode) override;
  // Applies a whole set of view settings (see RetainViewSettings) as one undo step.
  void ApplyViewSettings(const VDocViewSettings* settings);
  // The property word, with the side effects of its bits: a read-only view forgets its undo
  // history; the fit-width bit makes an embedded page as wide as the view.
  void SetProperty(uLONG bit, bool on) override;
  // A pair of the host's layout bits of which at most one is set.
  static constexpr uLONG kPropertyExclusiveFirst = 0x2000000;
  static constexpr uLONG kPropertyExclusiveSecond = 0x4000000;
  void SetBounds(const VRect& bounds) override;
  // An embedded page is as wide as the view while the view fits its width.
  void _UpdateMaxWidth();
  // Lays the document out again after a change and brings the selection within the text;
  // skipped while the view switches areas or applies settings, and before it is placed. The
  // flag is not needed: the link runs are built again whenever the text, origin or zoom moved.
  void Relayout(bool linksUnchanged);
  // Expressions are evaluated again in the new context.
  void SetDBLanguageContext(VDBLanguageContext* context) override;

  // ---- Pages, sections and areas; view settings (Areas.cpp) ----
  // Page numbers are those printed on the pages; 1 in embedded mode.
  sLONG GetPageNumberFromPageIndex(sLONG pageIndex);
  // The page number (and page index, when asked) of the selected floating node, else of the
  // focused area's page, else of the selection's first page.
  sLONG GetCurrentPageNumber(sLONG* outPageIndex = nullptr);
  void GetSectionRangeFromCharRange(sLONG start, sLONG end, sLONG& outFirst, sLONG& outLast);
  void GetSectionCharRange(sLONG section, sLONG& outStart, sLONG& outEnd);
  // While a header or footer is edited, its own section and page kind whatever the position;
  // while a text box is, those of the body's start.
  sLONG GetSectionIndexFromCharPos(sLONG position);
  ePageSection GetSubSectionFromCharPos(sLONG position);
  // Between a point of the view and a point of a page in the page's user space at `dpi` (72:
  // points), and the page it is on.
  void FrameToPageUserSpace(VPoint& ioPoint, sLONG& outPageIndex, GReal dpi);
  void PageUserSpaceToFrame(VPoint& ioPoint, sLONG pageIndex, GReal dpi);
  // The page under a point of the view, or the nearest.
  sLONG GetPageAtFramePoint(const VPoint& framePoint);
  bool IsHeaderFocused() const;
  bool IsFooterFocused() const;
  bool IsBodyFocused() const;
  bool IsFocusedDIVLayoutSaved() const;
  eDocRulerStatus GetRulerStatus() const;
  // The document's view settings with this view's zoom, resolution and reference display;
  // a new copy.
  VRefPtr<VDocViewSettings> RetainViewSettings() const;
  void EnableWYSIWYGInHTML(bool on);
  bool IsEnabledWYSIWYGInHTML() const;
  // Whether a point of the view lies where the text shows rather than on a ruler.
  bool IsPointInTextArea(const VPoint& framePoint) const;
  // The frame less the rulers' bands: where text shows, and where scrolling brings the caret.
  VRect GetTextAreaBounds() const override;
  // A contextual click over the rulers goes to the layout-edit delegate; true when it showed
  // a menu there (a click in the text is the text's own).
  bool HandleContextClick(const VPoint& framePoint) override;
  // Told by the layout-edit delegate when a ruler click showed its tab-stop menu.
  void NotifyPopupShown() { fPopupShown = true; }

  // ---- Layout-edit delegate (LayoutEditView.cpp) ----
  // A new layout-edit delegate for this view. The view makes one when it is built, unless one
  // is set already, and keeps it for its life.
  VLayoutEditDelegate* CreateLayoutEditDelegate();
  // The floating node the delegate has selected: its id and, each when asked, its node type
  // (kDOC_NODE_TYPE_UNKNOWN when the node is gone), section, page kind and page number. False
  // when none is selected.
  bool GetSelectedFixedNode(VString& outID, eDocNodeType* outType, sLONG* outSection, ePageSection* outSubSection,
                            sLONG* outPageNumber) const;
  bool IsFixedNodeSelected() const;
  // Whether a point of the view misses the selected element's frame and handles.
  bool IsPointOutsideEditHandles(const VPoint& framePoint) const;
  // Moves a floating node so that its top left lies at a window point of a page, as one undo
  // step; with `joinPrevious` the move joins the step before (the later moves of one drag).
  // False for a node the page does not show.
  bool SetFixedNodePos(const VString& id, const VPoint& windowTopLeft, sLONG pageIndex, bool joinPrevious);
  // A point of the view on a given page, in points from the paper's top left.
  VPoint FrameToPagePoint(const VPoint& framePoint, sLONG pageIndex) const;
  // The picture in the text under a point: its run's style and what to add to the run's range
  // to make it a range of the edited text. Null when no picture lies there.
  const VTextStyle* GetPictureStyleAtPoint(const VPoint& framePoint, sLONG& outOffset);

  // ---- Ruler edits (RulerEdits.cpp) ----
  // What a ruler gesture changes: margins and indents moved by deltas (twips) and one action
  // on a tab stop. Made with every field 0.
  enum eRulerTabAction : sLONG {
    kRulerTabNone = 0,
    kRulerTabMove = 1,
    kRulerTabAdd = 2,
    kRulerTabRemove = 3,
    kRulerTabSetType = 4,
    kRulerTabSetLeading = 5,
  };
  struct sRulerEdit {
    sLONG fStartDelta = 0;  // the start (left) margin or indent
    sLONG fTopDelta = 0;
    sLONG fEndDelta = 0;  // the end (right) margin or indent
    sLONG fBottomDelta = 0;
    sLONG fFirstLineDelta = 0;
    sLONG fTabAction = kRulerTabNone;
    sLONG fTabIndex = -1;    // in the paragraph's list; -1 for a new stop
    sLONG fTabType = 0;      // eTabType
    sLONG fTabLeading = 0;   // a code point; 0 for none
    GReal fTabPosition = 0;  // where the stop goes, points of the page
    GReal fTabOrigin = 0;    // the text edge stops count from, points of the page
    sLONG fTabOffset = 0;    // the stop concerned, as it was (twips): it names the stop
  };
  // A tab stop while the lists are rebuilt.
  struct sRulerTab {
    VDimensionCSS offset;
    sLONG type = 0;
    sLONG leading = 0;
  };
  // Where an edit goes: the document's own margins, a page section's (or a header's or
  // footer's) named by its class, or each selected paragraph of the edited text that has the
  // first one's direction and table column.
  enum eRulerTarget : sLONG {
    kRulerTargetDocument = 0,
    kRulerTargetSection = 1,
    kRulerTargetParagraphs = 2,
  };
  // Applies an edit as one undo step; an edit that changes nothing records nothing. For the
  // paragraphs, without Shift, the dragged marker lands at the drag's final position in each.
  void ApplyRulerEdit(sLONG target, const VString& className, sRulerEdit& edit, const VRulerDrag* drag);
  // Applies an edit to a style that holds the target's margins (page margins with
  // `pageMargins`), text indent and tab stops; what stays as it was is removed from the style,
  // so that applying it leaves that alone. Margins never become negative.
  void SetRulerProps(VDocNode& style, sRulerEdit& edit, bool pageMargins, bool rightToLeft);
  // The rulers follow the header, footer or text box being edited, on its page.
  const VDocNode* _GetRulerArea(sLONG& outPage) const override;
  // The paragraph the rulers follow, at the selection's start of the text edited; null when
  // there is none.
  VRefPtr<VDocNode> RetainRulerParagraph() const;
  static bool IsRightToLeftParagraph(const VDocNode& paragraph);

  // ---- Headers, footers and text boxes (HeadersFooters.cpp) ----
  // Edits an area of the document (a header, footer or text box; null: the body) on a page
  // (-1: wherever it shows). False, and the body focused, when the area is not the document's.
  // With `restoreSelection` the layout-edit delegate and the typing style are let go.
  bool SetFocusedDIVLayout(VDocNode* area, bool restoreSelection, sLONG pageIndex);
  // The area edited, null for the body; one that left the document is left first.
  VDocNode* GetFocusedDIVLayout(bool leaveIfGone);
  sLONG GetFocusedPageIndex() const { return fFocusedPageIndex; }
  void LeaveFocusedDIVLayout(bool restoreSelection);
  // Keeps the focused area for a drag that may leave it.
  void SaveFocusedDIVLayout();
  // Edits the header (footer) of a section's pages of a kind; only in page mode while shown.
  bool FocusHeader(sLONG section, ePageSection kind);
  bool FocusFooter(sLONG section, ePageSection kind);
  // Edits the header (footer) of the page the caret is on; with `create` one is made (as one
  // undo step) when the page has none.
  bool FocusSectionHeader(bool create);
  bool FocusSectionFooter(bool create);
  bool FocusHeader() override { return FocusSectionHeader(false); }
  bool FocusFooter() override { return FocusSectionFooter(false); }
  bool FocusSectionHeader(sLONG section, ePageSection kind) override { return FocusHeader(section, kind); }
  bool FocusSectionFooter(sLONG section, ePageSection kind) override { return FocusFooter(section, kind); }
  bool FocusBody() override;
  // Selects a floating picture or text box through the layout-edit delegate, on the first page
  // that shows it, and scrolls it into view; nothing without a delegate or in draft mode.
  virtual void SelectFixedNode(const VString& id);
  // Scrolls so that a floating node on a page shows whole with a margin around it.
  void ScrollToFixedNode(const VString& id, sLONG pageIndex);
  // The frame rectangle around what [start, end) of the edited text shows, grown a little:
  // what a replacement of the range must draw again. Empty when it shows nowhere.
  void GetCharRangeBounds(sLONG start, sLONG end, VRect& outBounds);
  // The caret rectangle starts this far left of the caret and is this wide, in frame units.
  static constexpr GReal kCaretRectLead = 2;
  static constexpr GReal kCaretRectWidth = 6;

  // ---- Document-text facade (DocTextFacade.cpp) ----
  // The interface through which attached documents read and change the shown document: each
  // change is an undoable edit of the view, made where the view edits.
  IDocText* GetDocumentInterface();
  // Set while the view switches areas for an operation on the whole document: relayouts wait.
  bool IsUpdating() const { return fUpdating; }
  void SetUpdating(bool updating) { fUpdating = updating; }

  // ---- Undo history (Undo.cpp) ----
  // The lists and the group bookkeeping are fUndoHistory's; the view makes, fills and restores
  // the states.
  // Opens a group of changes that undo as one step; `merge` lets the group join the previous
  // step when it follows it within kUndoGroupingMs (typing). Groups nest.
  virtual void BeginUndoGroup(bool merge);
  // Closes a group; with `cancel` its changes are undone at once (and may be redone).
  virtual void EndUndoGroup(bool cancel);
  virtual bool DoUndo();
  virtual bool DoRedo();
  virtual void ClearUndoHistory();
  bool _CanUndo() const override;
  bool _CanRedo() const override;
  // While set, every new outermost group joins the step before it.
  virtual void SetMergeUndoGroups(bool merge) { fUndoHistory.SetMergeGroups(merge); }
  bool GetMergeUndoGroups() const { return fUndoHistory.MergesGroups(); }
  // Recording is off while the depth is negative: restoring, setting a whole new document.
  sLONG GetUndoGroupDepth() const { return fUndoHistory.Depth(); }
  void SetUndoGroupDepth(sLONG depth) { fUndoHistory.SetDepth(depth); }
  bool IsRecording() const { return fUndoHistory.IsRecordingOn() && !IsReadOnly(); }
  // No undo reaches below this index while an input-method composition runs.
  void SetUndoFloor(sLONG floor) { fUndoHistory.SetFloor(floor); }
  bool IsUndoDirty() const { return fUndoHistory.IsDirty(); }
  void SetUndoDirty(bool dirty) { fUndoHistory.SetDirty(dirty); }
  bool IsComposing() const { return fComposing; }
  void SetComposing(bool composing) { fComposing = composing; }
  const std::vector<VRefPtr<VTeskEditState>>& GetUndoList() const { return fUndoHistory.UndoList(); }
  const std::vector<VRefPtr<VTeskEditState>>& GetRedoList() const { return fUndoHistory.RedoList(); }
  sLONG GetUndoIndex() const { return fUndoHistory.Index(); }

  // ---- Change records (ChangeRecords.cpp) ----
  // Each begin opens a group of its own and fills the open group's state (or pushes one); each
  // end keeps the state when something changed and drops or empties it otherwise.
  virtual void _BeginTextChange(sLONG start, sLONG end, bool inCell, bool styleChange);
  void _EndTextChange(bool changed) override;
  virtual void _BeginStyleChange(sLONG start, sLONG end, eDocNodeType type);
  virtual void _EndStyleChange(bool changed, eDocNodeType type);
  virtual void _BeginClassStyleChange(const VString& name, eDocNodeType type, bool mayAffectContent);
  virtual void _EndClassStyleChange(bool changed);
  void _BeginClassStyleUpdate(const VString& name, eDocNodeType type) { _BeginClassStyleChange(name, type, true); }
  void _EndClassStyleUpdate(bool changed) { _EndClassStyleChange(changed); }
  virtual void _BeginClassStyleCreation();
  virtual void _EndClassStyleCreation(bool created, const VString& name, eDocNodeType type);
  virtual void _BeginViewStateChange();
  virtual void _EndViewStateChange(bool changed);
  // `id` null: a node is about to be added; `newId` null at the end: the node was removed.
  virtual void _BeginFixedNodeChange(const VString* id);
  virtual void _EndFixedNodeChange(const VString* newId);
  void BeginBookmarksChange();
  void EndBookmarksChange(bool changed);
  // Records the whole document as one step, before a change that may touch any of it.
  void RecordDocumentSnapshot();
  // The next text record spans sections / covers whole paragraphs (one call each).
  void SetNextTextRecordSpansSections() { fSectionBreakPending = true; }
  void SetNextTextRecordCoversParagraphs() { fParagraphResetPending = true; }

  // ---- Edit states (EditStates.cpp) ----
  virtual bool _PushEditState(bool merge);
  virtual void _CreateEditState();
  virtual bool _RestoreEditStates(sLONG& ioIndex);
  virtual void _RestoreEditState(sLONG index);
  // A copy of [start, end) of the text being edited (end -1: its end), without what only the
  // view sets on it.
  VRefPtr<VDocText> CreateUndoDocument(sLONG start, sLONG end);
  // Removes the view's own properties (resolution, sizes, a transparent view's background)
  // from a copied node.
  void RemoveViewOnlyProperties(VDocNode* node) const;
  // Brings the document's modification date up to date, once per change.
  void StampDateModified();

  // ---- Drawing, keys, mouse, scrolling and links (Drawing, Keyboard, Mouse, Scrolling, SpanRefs) ----
  // Draws the pages, the selection, a running composition and the caret; nothing with
  // kPropertyNoDraw or while hidden.
  void DoDraw(VGraphicContext& gc) override;
  // Clicks, hover, cursors and selection drags; a drag pauses idle work.
  bool DoMouseDown(const VMouseEvent& event) override;
  bool DoMouseMoved(const VMouseEvent& event) override;
  bool DoMouseUp(const VMouseEvent& event) override;
  void HandleMouseMoved(const VMouseEvent& event, const VPoint& framePoint);
  // An input-method composition is one undo step; undo cannot reach below it while it runs.
  void IME_StartComposition() override;
  void IME_EndComposition() override;
  // The tick of the last drag or key that paused idle work (0: no pause).
  uLONG GetRenderPauseTick() const { return fRenderPauseTick; }
  bool IsRenderOptimized() const { return fRenderPauseTick == 0; }
  // Brings the caret (or the cell a cell selection ends in) into view; true when it scrolled.
  bool ScrollToCaret(bool atSelectionEnd, bool horizontally, bool vertically);
  // Scrolls by dy lines (negative: up) and dx pixels; mode 0 lines, 1 and 3 pixels, other
  // modes pages. With `moveCaret` a page scroll keeps the caret at its place on screen.
  void ScrollByLines(sLONG dx, sLONG dy, sLONG mode, bool moveCaret);
  static constexpr sLONG kScrollModeLines = 0;
  static constexpr sLONG kScrollModePixels = 1;
  static constexpr sLONG kScrollModePages = 2;
  static constexpr sLONG kScrollModeDragPixels = 3;  // pixels too, as a drag asks for them
  // The character under a point, taken in the row's tallest cell when the point lies in a
  // table row whose cells have several lines.
  sLONG GetCharOffsetFromPosInTableRow(const VPoint& framePoint);
  void _ComputeScrollBarsNeed(bool& outHorizontal, bool& outVertical) const override;
  // Selects [start, end) ordered and clamped (negative: the text's end), as one view-state
  // change; the same selection only scrolls into view. The view selects only through it.
  virtual void SelectRange(sLONG start, sLONG end, bool scroll);
  void SelectRange(sLONG start, sLONG end) { SelectRange(start, end, true); }
  // A table without content at a collapsed caret is selected whole.
  void SelectObjectAtCaret();
  // Whether the selection marks the cells of a table it spans.
  bool IsRangeMarked() const { return fRangeMarked; }
  // The band to repaint around [start, end): its runs and the cells it touches, frame units.
  void GetCharRangeRunBounds(sLONG start, sLONG end, VRect& outRect, bool clamp);
  // Links: the runs of the shown text that carry a URL, with their rectangles.
  struct sURLLinkRun {
    VString fURL;
    sLONG fStart = 0;
    sLONG fEnd = 0;
    std::vector<VRect> fRects;  // frame coordinates
  };
  void ClearURLDisplayRuns() { fURLRuns.clear(); }
  void BuildURLDisplayRuns(sLONG start, sLONG end);
  bool GetURLDisplayRunAtPoint(const VPoint& framePoint, sLONG* outStart, sLONG* outEnd, VString* outURL);
  bool GetURLDisplayRunInRange(sLONG start, sLONG end, sLONG* outStart, sLONG* outEnd, VString* outURL);
  const std::vector<sURLLinkRun>& GetURLDisplayRuns() const { return fURLRuns; }
  void EnterURLLink(sLONG start, sLONG end, const VString& url);
  void LeaveURLLink();
  const VString& GetHoveredURL() const { return fHoveredURL; }
  // Offers a clicked link to the listener, else to the host's delegate; never opens anything.
  void _DoClickSpanRef(const VString& text);
  // Offered clicked links first; true: the listener took the click.
  using LinkClickListener = std::function<bool(VTeskView& view, const VString& url)>;
  void SetLinkClickListener(LinkClickListener listener) { fLinkClickListener = std::move(listener); }
  // The cursor the mouse asks for over the view (VCursor ids).
  sLONG GetCurrentCursor() const { return fCursor; }
  // Re-evaluates the expressions that show page numbers on the visible pages: at once, or
  // once the view has been idle for kIdleDelayMs.
  void NotifyDocumentChanged(bool now);
  void NotifyDocumentChanged() override { NotifyDocumentChanged(false); }
  void _EvalVisiblePagingExpressions(bool scrolled);
  void _UpdateSpanRefs(sLONG start, sLONG end);
  // How many times the visible paging expressions were evaluated.
  sLONG GetPagingEvaluationCount() const { return fPagingEvaluations; }
  // Milliseconds after a change or a key before idle work evaluates and renders fully again.
  static constexpr uLONG kIdleDelayMs = 500;

  // ---- Text and document replacement (Replace.cpp) ----
  using VStyledTextEditView::ReplaceSelectedText;
  using VStyledTextEditView::SetText;
  // Replaces [start, end) (end -1: the text's end) by text with its runs, as one undo step.
  virtual bool SetText(const VString& text, const VTreeTextStyle* styles, sLONG start, sLONG end, bool splitReturns,
                       bool select);
  // Replaces the selection (`inSelection`) or the whole text by text with its runs.
  virtual bool ReplaceSelectedText(const VString& text, const VTreeTextStyle* styles, bool inSelection,
                                   bool consolidateEndOfLines, bool caretAfter, bool selectInserted);
  // Replaces the selection or the whole text by HTML (plain text when it does not parse or
  // `plainText` asks); a whole new text clears the undo history.
  virtual void SetHTMLText(const VString& html, bool inSelection, sLONG unused, VDocClassStyleManager* defaultStyles,
                           bool suspendDrawing, bool plainText);
  // Shows a new document (the view's own copy, whose text it shares) and clears the undo
  // history; null changes nothing.
  virtual void SetDocument(VDocText* document, VDocClassStyleManager* defaultStyles);
  // Replaces [start, end) (end -1: the end) by a fragment, as one undo step.
  void ReplaceDocumentEx(const VDocText* fragment, sLONG start, sLONG end, bool select, bool takeClassStyles,
                         bool layoutOption, uLONG mode);
  // One-call options of the next replacement, set around one call by the facade.
  struct ReplacementOptions {
    bool splitReturns = true;  // returns inserted by an operation become paragraph breaks
    bool deleteFirst = false;  // the range is removed before the text goes in
    bool measuredEnd = false;  // the inserted end follows from the change of the length
    bool deleteOption = false;
  };
  ReplacementOptions& GetReplacementOptions() { return fReplacement; }
  // The mode of a fragment's replacement that the view's own callers use, and a paste's, whose
  // inserted end also follows from the change of the length.
  static constexpr uLONG kReplaceModeDefault = 2;
  static constexpr uLONG kReplaceModeMeasuredEnd = 0x1;
  static constexpr uLONG kReplaceModePaste = kReplaceModeDefault | kReplaceModeMeasuredEnd;

  // ---- Class styles (ClassStyles.cpp) ----
  // Style sheets belong to the document; a node type other than the document's own applies
  // to the area being edited (the body, or the focused header, footer or text box). Every
  // change is one undo step and a change that fails leaves none.
  VRefPtr<VDocClassStyle> RetainClassStyle(const VString& name, eDocNodeType type);
  sLONG GetClassStyleCount(eDocNodeType type, bool withDefault) const;
  void GetClassStyleName(sLONG index, VString& outName, eDocNodeType type, bool withDefault) const;
  // A new style holding the properties of the node with the id; null for an unknown id.
  VRefPtr<VDocClassStyle> CreateClassStyle(const VString& id) const;
  VRefPtr<VDocClassStyle> CreateClassStyleFromCharPos(sLONG position, eDocNodeType type);
  // `options`: kClassStyleOptionInside or kClassStyleOptionOutside count a border side only where
  // it is an inner (or outer) side of the block.
  VRefPtr<VDocClassStyle> CreateClassStyleFromCharRange(sLONG start, sLONG end, eDocNodeType type, uLONG options = 0);
  // The same over several ranges and nothing between them: the cells of a block of columns.
  VRefPtr<VDocClassStyle> CreateClassStyleFromCharRanges(const std::vector<std::pair<sLONG, sLONG>>& ranges,
                                                         eDocNodeType type, uLONG options);
  void GetClassFromCharPos(VString& outName, sLONG position, eDocNodeType type);
  virtual bool ApplyClass(const VString& name, bool applyStyle, sLONG start, sLONG end, eDocNodeType type);
  // The style's properties on the nodes of a kind over the range. The document's own style
  // never sets its width or height (a style of nothing else is done at once, unrecorded); a
  // page-section style changes its section's settings.
  virtual bool ApplyClassStyle(const VDocClassStyle& style, bool resetOthers, bool select, sLONG start, sLONG end,
                               eDocNodeType type);
  // The style's properties on the node with the id: a floating node anywhere, anything else
  // only inside the area being edited (false outside it, and for an unknown id).
  virtual bool ApplyClassStyleToLayout(const VDocClassStyle& style, const VString& id, bool resetOthers, bool select);
  // Adds a style sheet or replaces the one of that name and kind. A replaced style marked
  // kClassStyleOptionStyleOnly, or a section's, records the style sheet; any other replaced
  // one, or a new page-kind section, the whole document; a new one its creation.
  virtual bool AddOrReplaceClassStyle(const VString& name, VDocClassStyle* style, eDocNodeType type);
  // True for an unknown name, which changes nothing.
  virtual bool RemoveClassStyle(const VString& name, eDocNodeType type);
  // False for an unknown name, the default style, or a name another style has.
  virtual bool RenameClassStyle(const VString& oldName, const VString& newName);
  virtual bool ClearClassStyles(bool keepDefault);

  // ---- Character styles and format queries (CharacterStyles.cpp) ----
  // What GetCharacterFormat is asked for, and which of it is mixed over the range.
  enum eCharacterFormat : uLONG {
    kFormatFontName = 0x1,
    kFormatSize = 0x2,
    kFormatBold = 0x4,
    kFormatItalic = 0x8,
    kFormatUnderline = 0x10,
    kFormatStrikeout = 0x20,
    kFormatColor = 0x40,
    kFormatJustification = 0x80,
    kFormatBackColor = 0x100,
  };
  // At a collapsed caret the style waits there for typed text (no undo step); over a range
  // that covers a paragraph up to its end, the paragraph's end takes it too.
  bool ApplyStyle(const VTextStyle& style, bool useSelection = true) override;
  virtual bool ApplyFontFamily(const VString& family, sLONG start, sLONG end);
  // The runs, as one undo step.
  bool ApplyStyles(const VTreeTextStyle& styles) override;
  virtual VRefPtr<VTreeTextStyle> RetainStylesEx(sLONG start, sLONG end, bool withCharacterStyleSheets) const;
  // The font of the selection (or the whole text); null when the range mixes fonts, sizes or faces.
  virtual VRefPtr<VFont> RetainFont(bool inSelection) const;
  // Whether the selection (or the whole text) is bold; true when it is mixed, with the value
  // of its first character. A collapsed range reads the character typed text would follow.
  virtual bool GetBold(bool& outBold, bool inSelection) const;
  virtual bool GetItalic(bool& outItalic, bool inSelection) const;
  // The asked parts of the format of [start, end) (end below 0: the text's end); the result
  // is the mask of those that are mixed. Colours are 0xAARRGGBB.
  virtual uLONG GetCharacterFormat(VString& outFontName, double& outSize, bool& outBold, bool& outItalic,
                                   bool& outUnderline, bool& outStrikeout, uLONG& outColor, uLONG& outBackColor,
                                   sLONG& outJustification, uLONG mask, sLONG start, sLONG end) const;
  // The colour that shows behind the text at start: page, area, table, row, cell, paragraph
  // and the characters' own, each over what lies below it.
  virtual void GetEffectiveBackColor(VColor& outColor, sLONG start, sLONG end) const;
  // `over` laid over `ioBase` by its alpha; the base keeps its own alpha.
  static void BlendColor(VColor& ioBase, const VColor& over);
  // The range a format command takes: the whole text, or the selection.
  enum eSelectionKind : sLONG {
    kSelectionKindAll = 0,
    kSelectionKindSelection = 1,
  };
  void GetRangeFromSelection(eSelectionKind kind, sLONG& outStart, sLONG& outEnd) const;
  // A font name (localized names are taken back to their own) or a font's family, size and
  // decorations over the range of the kind, its face left as the text has it; always 0.
  using VStyledTextEditView::SetFontName;
  virtual sLONG SetFontName(const VString& name, eSelectionKind kind);
  virtual sLONG SetFont(const VFont* font, eSelectionKind kind);

  // ---- Floating nodes (FixedNodes.cpp) ----
  // A new floating node of the kind with the style's properties (its id written to ioID) at a
  // stacking order (below 0, or past the others: in front of them all).
  virtual bool AddFixedNode(VString& ioID, eDocNodeType type, const VDocClassStyle* style, sLONG stackingOrder);
  // False for an id that is no floating node.
  virtual bool RemoveFixedNode(const VString& id);
  virtual void MoveFixedNodeToFront(const VString& id);
  virtual void MoveFixedNodeToBehind(const VString& id);
  // Where a floating node lies among the others, 0 the furthest behind; -1 for none.
  sLONG GetFixedNodeStackingOrder(const VString& id) const;

  // ---- Bookmarks (Bookmarks.cpp) ----
  // Bookmarks are ranges of the body; a change raises the change counter.
  virtual bool AddOrReplaceBookmark(const VString& name, sLONG start, sLONG end);
  // False for an unknown name, which leaves no undo step.
  virtual bool RemoveBookmark(const VString& name);
  virtual bool GetBookmarkRange(const VString& name, sLONG& outStart, sLONG& outEnd) const;
  virtual bool HasBookmark(const VString& name) const;
  virtual void GetBookmarkNames(std::vector<VString>& outNames) const;

  // ---- Breaks (Breaks.cpp) ----
  // Replace [start, end) of the body by a break; nothing while another area is edited.
  virtual void InsertPageBreak(sLONG start, sLONG end);
  virtual void InsertSectionBreak(sLONG start, sLONG end);
  virtual void InsertColumnBreak(sLONG start, sLONG end);

  // ---- Clipboard (Clipboard.cpp) ----
  // Titles of copied fragments: one floating picture, and a fragment without a paragraph
  // break that holds references or style sheets.
  static const VString sImageFragmentTitle;
  static const VString sTextOnlyFragmentTitle;
  // Versions of copied fragments: the text and its runs only, or everything the fragment holds
  // (tables, style sheets ...); a fragment of the full version is laid into the text as it is,
  // tables and all.
  static constexpr sLONG kFragmentVersionTextOnly = 1;
  static constexpr sLONG kFragmentVersionFull = 2;
  // Empties the selection as one undo step; true, and nothing done, when it is empty.
  bool DoClear() override;
  // Copies the selection and then deletes it, as one undo step; false, and nothing deleted,
  // when the copy put nothing.
  bool DoCut(VScrap& scrap) override;
  bool DoAcceptScrap(const VScrap& scrap, const VPoint& windowPoint) override;
  // The range a paste replaces: off the middle of graphemes and, when the scrap holds the
  // host's tabular markup, widened so that its table cuts through no table.
  void NormalizeRangeForPaste(const VScrap& scrap, sLONG& ioStart, sLONG& ioEnd) const override;

  // ---- Drag and drop (DragAndDrop.cpp) ----
  // Bookmarks that travel with a range dragged inside one view: by name, their start and end
  // as offsets from the dragged range's start, in uniform positions.
  using DragBookmarks = std::map<VString, std::pair<sLONG, sLONG>>;
  // Empties the drag bookmarks and forgets the view they came from.
  static void ClearDragBookmarks();
  static const DragBookmarks& GetDragBookmarks() { return sDragBookmarks; }
  static const VTeskView* GetDragSourceView() { return sDragSourceView; }
  // The bookmarks lying wholly inside [start, end) of the body; none while a header, footer or
  // text box is edited.
  void CollectBookmarksForDrag(DragBookmarks& outBookmarks, sLONG start, sLONG end) const;
  // Re-creates them at the same offsets from a drop position of the body.
  void RestoreBookmarksAfterDrop(const DragBookmarks& bookmarks, sLONG dropPosition);
  // The first kDragImageMaxChars characters of the selection laid out on their own, on
  // near-opaque white, at most kDragImageMaxSize pixels each way (smaller text for larger
  // selections).
  VRefPtr<VPictureData> BuildDragImage() override;
  static constexpr sLONG kDragImageMaxChars = 1024;
  static constexpr GReal kDragImageMaxSize = 300;
  // Over a page's top or bottom margin the drag edits that page's header or footer; over the
  // body it edits the body again. The drop caret follows the mouse.
  void DoDragOver(const VMouseEvent& event, VDragAndDrop& drag, uLONG& ioAction) override;
  // The drop is one undo step, a move inside the view included; a read-only view takes none,
  // and a drop that does not read changes nothing.
  void DoReceiveDrag(const VMouseEvent& event, VDragAndDrop& drag, uLONG& ioAction) override;
  // The drag this view started has ended: the drop caret goes, bookmarks that no drop took
  // are forgotten and the area kept for the drag is let go.
  void DoDragDropDone() override;

  // ---- Document content (DocumentContent.cpp) ----
  // A copy of [start, end) (end below 0: the end) of the edited text, without the view's own
  // properties; the caller owns it.
  VRefPtr<VDocText> CreateDocument(sLONG start, sLONG end) override;
  virtual VRefPtr<VDocParagraph> CreateParagraph(sLONG start, sLONG end);
  // Reserved: does nothing.
  virtual void SetParagraph();
  virtual void ReplaceDocument(const VDocText* fragment, sLONG start, sLONG end, bool select, uLONG mode);
  virtual void ReplaceSelectionWithDocument(const VDocText* fragment, bool inSelection, bool select);
  // Replaces [start, end) by a reference, which the view takes over whatever the result; an
  // expression shows its value at once. Inserted over the selection, the caret goes after it.
  virtual bool ReplaceAndOwnSpanRef(VSpanTextRef* reference, sLONG start, sLONG end, sLONG options);
  // Joins the paragraphs over the range; false (and no undo step) when there is only one.
  virtual bool MergeParagraphs(sLONG start, sLONG end);
  virtual void ResetParagraphStyle(bool keepClass, sLONG start, sLONG end);
  // Gives the nodes over the range new ids in place of those a user gave, so that a copy put
  // back beside its original repeats none; true when any changed.
  virtual bool ResetChildrenUserIDs(sLONG start, sLONG end);
  // Deletes [start, end) (a bound below 0: the selection) with the ids of its nodes.
  void DeleteRange(sLONG start, sLONG end);
  // Evaluates the expressions of [start, end) (end below 0: the end); false without a
  // language context to evaluate them in.
  virtual bool EvalExpressions(sLONG start, sLONG end);
  // The values of host expressions evaluated in the view's language context; null without one.
  VDocCacheOstrelExp* GetExpressionCache() const { return fExpressionCache.Get(); }
  // The cache to evaluate expressions with: it keeps every value the host gives, but the host
  // is asked again each time, unless a VSTEVUseCachedOstrelExp guard asks for the kept values.
  VDocCacheOstrelExp* ExpressionCacheForEvaluation() const;
  virtual void ClearPictureCache();
  // The selection (or the whole text) in our HTML dialect. `version` 1 copies the text and
  // its runs only; the argument and the options go to the serializer unchanged.
  virtual void GetHTMLText(VString& outHTML, bool inSelection, sLONG serializerArgument, bool optionA, uLONG version,
                           bool optionB);
  // The selection (or the whole text) as rich text; empty for an empty selection.
  virtual void GetRTFText(VString& outRTF, bool inSelection);
  // The size, in frame units, that a text takes on its own in the formatting the edited
  // text starts with; the view is left exactly as it was.
  virtual void MeasureText(sLONG& outWidth, sLONG& outHeight, const VString& text);

 protected:
  // ---- Clipboard (Clipboard.cpp) ----
  // Puts the selection in every kind; false when nothing could be put.
  bool _DoCopy(VScrap& scrap) override;
  // Pastes our own kind or markup, else hands the scrap to the base view (rich and plain
  // text); a kind that is present but damaged pastes nothing.
  bool _DoPasteScrap(const VScrap& scrap, bool plainText) override;

  // ---- Drag and drop (DragAndDrop.cpp) ----
  void _WillBeginDrag() override { SaveFocusedDIVLayout(); }
  void _DeleteDraggedRange(sLONG start, sLONG end) override { DeleteRange(start, end); }
  bool _IsDropInDragText() const override;
  void _PlaceCaretAfterPress(const VPoint& framePoint) override;

  // ---- Geometry routed to the focused area (HeadersFooters.cpp) ----
  void _GetRunBoundsFromRange(sLONG start, sLONG end, std::vector<VRect>& outRects) override;
  bool _GetCaretMetricsFromCharIndex(sLONG position, VRect& outCaret) override;
  sLONG _GetCharIndexFromPos(const VPoint& framePoint) override;
  sLONG _MoveCharIndexUp(sLONG position) override;
  sLONG _MoveCharIndexDown(sLONG position) override;
  bool _GetCaretRect(VRect& outRect) override;
  // The selection, and an outline around the area being edited.
  void _DrawSelection(VGraphicContext& gc) override;
  // ---- Idle work (DisplayOptions.cpp) ----
  void DoIdleTasks() override;

  // ---- Hooks of the base view, recorded ----
  void _BeginTextChange(sLONG start, sLONG end) override { _BeginTextChange(start, end, true, false); }
  void _BeginStyleChange(sLONG start, sLONG end) override { _BeginStyleChange(start, end, kDOC_NODE_TYPE_PARAGRAPH); }
  void _EndStyleChange(bool changed) override { _EndStyleChange(changed, kDOC_NODE_TYPE_PARAGRAPH); }

  // ---- Input, drawing and links (Keyboard.cpp, Mouse.cpp, Drawing.cpp, SpanRefs.cpp) ----
  bool _DoKeyDown(const VKeyEvent& event) override;
  bool _DoShortcutKey(const VKeyEvent& event) override;
  void _TrackMouseSelection(const VPoint& framePoint) override;
  bool _FreezeExpressions(sLONG start, sLONG end) override;
  void _ShowRefs(uLONG mode) override;
  VString _GetSpanRefText(const VSpanTextRef& reference) const override;
  void _DrawBackground(VGraphicContext& gc, const VRect& frameRect) override;
  void _DrawCaret(VGraphicContext& gc) override;
  // A selection across the cells of one table of the body marks them: it shows as the block
  // of those cells.
  void _GetSelectionBounds(std::vector<VRect>& outRects) override;
  void _NotifySelectionChanged() override;
  void _MarkRange();
  void _UnMarkRange();
  virtual void _DoMouseDown(const VMouseEvent& event, const VPoint& framePoint);
  virtual bool _DoSingleClick(const VMouseEvent& event, const VPoint& framePoint);
  virtual bool _DoDoubleClick(const VMouseEvent& event, const VPoint& framePoint);
  void _SelectFromPoint(const VPoint& framePoint, bool paragraph, bool word, bool extend);

  // ---- Replacement (Replace.cpp) ----
  virtual void _SetDocument(VDocText* document, VDocClassStyleManager* defaultStyles);
  virtual void _ReplaceSelectionWithDocument(const VDocText* fragment, bool inSelection, bool select,
                                             bool takeClassStyles, bool layoutOption);
  // SetHTMLText's plain text: the selection or the whole text replaced by it; a whole new
  // text takes the default paragraph and document styles of `defaultStyles`.
  void _SetPlainText(const VString& text, bool inSelection, VDocClassStyleManager* defaultStyles);

 private:
  // ---- Styles, floating nodes, bookmarks and breaks: shared steps ----
  IDocText* GetBodyText() const;
  // Where an operation on nodes of a kind applies: the body for the document's own style,
  // else the area being edited.
  IDocText* GetTextForNodeType(eDocNodeType type);
  bool IsEditingArea() const;
  void RelayoutIfFinalized();
  // After a change: the counter, the layout, and with `notify` the listeners.
  void NoteContentChanged(bool notify);
  // One undo step holding the whole document, recorded outside any focused area.
  void RecordWholeDocumentStep();
  // Header or footer editing that a change of its section's style rebuilds is taken up again.
  struct SectionRefocus {
    bool header = false;
    bool footer = false;
    sLONG section = -1;
    ePageSection kind = kPAGE_SECTION_ALL;
  };
  SectionRefocus NoteSectionRefocus(const VString& changedClass, eDocNodeType type) const;
  void ApplySectionRefocus(const SectionRefocus& refocus);
  // Leaves a header, footer or text box that no longer belongs to the document.
  void LeaveRemovedArea();
  // The root of the text being edited: the document for the body.
  VDocNode* GetEditedRoot() const;
  bool IsTypingStyleRange(sLONG start, sLONG end) const;
  sLONG ExtendOverParagraphEnd(sLONG start, sLONG end) const;
  // A collapsed range reads the character after it at a paragraph's start, else the one before.
  void GetProbeRange(sLONG& ioStart, sLONG& ioEnd) const;
  void GetQueryRange(bool inSelection, sLONG& outStart, sLONG& outEnd) const;
  const VTextStyle* GetStyleOverride(sLONG start, sLONG end) const;
  enum class eFaceFlag { kBold, kItalic };
  bool GetFaceFlag(bool& outValue, bool inSelection, eFaceFlag flag) const;
  static sLONG IsBoldFace(const VString& fullName);
  static sLONG IsItalicFace(const VString& fullName);
  static void BlendNodeBackground(VColor& ioColor, const VDocNode& node);
  bool IsFixedNode(const VString& id) const;
  void PlaceInStackingOrder(const VString& id, sLONG stackingOrder);
  // Asks the host for the picture of a floating picture's expression (nothing without a
  // language context); true when the picture changed.
  bool ComputeImageExpression(const VString& id);
  bool MoveFixedNode(const VString& id, bool toFront);
  bool ChangeBookmarks(const std::function<bool(IDocText&)>& change);
  bool InsertBreak(eDocBreak kind, sLONG start, sLONG end);
  // Runs an edit in the area saved for a drag (SaveFocusedDIVLayout), then returns to the one
  // edited before, without recording the switches.
  void EditSavedArea(const std::function<void()>& edit);

  // ---- Clipboard (Clipboard.cpp) ----
  // A copy that goes as text only: inside one paragraph, not the whole text, and without
  // references or style sheets.
  bool IsPlainCopy(sLONG start, sLONG end) const;
  bool HasReferencesOrStyleSheets(sLONG start, sLONG end) const;
  bool PasteDocument(VDocText& document);
  // PasteDocument, then the bookmarks of a range dragged inside this view at the drop position.
  bool PasteDroppedDocument(const VScrap& scrap, VDocText& document);
  // The floating node the layout-edit delegate has selected; false for none.
  bool SelectedFixedNodeID(VString& outID) const;
  // A selected floating picture: copied as a fragment titled sImageFragmentTitle, pasted
  // as a floating picture again (inline in draft mode).
  bool CopyFixedPicture(VScrap& scrap, const VString& id);
  bool PasteFixedPicture(VDocText& document);
  // A pasted floating picture is anchored where it is pasted: on the embedded layout's page,
  // on the current page, or on the pages (of a kind) of the current section.
  void AnchorPastedPicture(VDocClassStyle& style);
  bool HasSomethingToClear() const;
  // Removes the selected floating node, else the selected text, as one undo step.
  void ClearSelection();
  // A picture pasted inline over the selection, its data held by the document.
  bool PastePicture(const VRefPtr<VPictureData>& picture, const VString& altText);
  bool PastePictureFile(const VFilePath& path);
  // The picture that is the only character of [start, end); null for anything else.
  VRefPtr<VPictureData> SelectedInlinePicture(sLONG start, sLONG end);

  // ---- Drag and drop (DragAndDrop.cpp) ----
  // Filled by the copy of this process's own drag, read by the paste of its drop.
  static DragBookmarks sDragBookmarks;
  static VTeskView* sDragSourceView;  // not owned; cleared by the view's destructor
  // Over a page margin: edit the header or footer shown there; elsewhere the body.
  void FocusAreaUnderDrag(const VPoint& framePoint);
  // ---- Ruler edits (RulerEdits.cpp) ----
  void ApplyRulerEditToDocument(sRulerEdit& edit);
  void ApplyRulerEditToSection(const VString& className, sRulerEdit& edit);
  void ApplyRulerEditToParagraphs(sRulerEdit& edit, const VRulerDrag* drag);
  // The paragraph at a position of the text edited: its margin box and its text, page
  // coordinates.
  bool GetParagraphFrame(sLONG position, VRect& outMarginBox, VRect& outContent);
  // Recomputes the delta that is set so that the dragged marker lands at `drop` (points).
  void AlignDeltasToDrop(const VDocNode& paragraph, const VRect& marginBox, GReal drop, bool rightToLeft,
                         sRulerEdit& ioEdit) const;
  // False when the edit leaves the tab stops as they are.
  bool ApplyTabEdit(VDocNode& style, const sRulerEdit& edit, bool rightToLeft) const;
  eCSSUnit GetUserUnit() const;

  // ---- Areas (Areas.cpp, HeadersFooters.cpp) ----
  friend class stQVChangeFocus;
  // It measures through the geometry routed to the edited area.
  friend class VLayoutEditDelegate;
  sLONG GetSelectedFixedNodePage() const;
  void SelectWithoutRecording(sLONG start, sLONG end);
  void DeactivateLayoutEditing();
  void KeepAreaSelection(bool shown);
  void ShowFocusChange();
  bool FocusHeaderFooter(eHeaderFooter which, sLONG section, ePageSection kind);
  bool FocusSectionHeaderFooter(eHeaderFooter which, bool create);
  void GetCaretPageSection(sLONG& outSection, ePageSection& outKind, sLONG& outPage);
  VRect PageRectToFrame(const VPageRect& rect) const;
  sLONG FocusedAreaPageAt(const VPoint& framePoint);
  // Set while the view switches areas or applies settings.
  bool fUpdating = false;
  // The selection marks the cells it spans.
  bool fRangeMarked = false;
  // The last ruler click showed the tab-stop menu.
  bool fPopupShown = false;
  uLONG fRefsMode = kSpanRefShowValue | kSpanRefModeFromView;

  // An open change record: the state it fills, whether it pushed that state itself or joined
  // an earlier text record, and for text records the text space, its length and the block
  // after the recorded ones when the record began.
  struct RecordFrame {
    bool recording = false;
    VTeskEditState* state = nullptr;
    bool pushed = false;
    bool joined = false;
    VRefPtr<VDocNode> root;
    VRefPtr<VDocNode> after;
  };
  // Opens a record's group and finds the state it fills: the open group's empty one, or one
  // pushed for it. `joinable` may name an earlier state that the change joins instead.
  RecordFrame& BeginRecord(const VTeskEditState* joinable = nullptr);
  void EndRecord(bool changed);
  VTeskEditState* LastUndoState() const { return fUndoHistory.Last(); }
  void JoinPreviousGroup(VTeskEditState& state) const;
  void FillViewState(VTeskEditState& state) const;
  // A whole document comes back in the body: the state keeps the body's selection, not the
  // focused area's.
  void FillBodyViewState(VTeskEditState& state) const;
  // The root of the text space being edited: the body's document, or a header, footer or text box.
  VDocNode* EditedTextRoot() const;
  // The root whose blocks a text state holds: the text space's, or the cell's (null when gone).
  VDocNode* RecordedTextRoot(const VTeskEditState& state) const;
  // The newest state when a text change of [start, end) may join it: a text record of the same
  // area holding the range, or with `cellPath`, a record of that very cell.
  const VTeskEditState* JoinableTextRecord(sLONG start, sLONG end, bool spans,
                                           const std::vector<sLONG>* cellPath) const;
  // Deleting the end mark of a paragraph, row or table that carries a page or column break
  // removes the break, not the boundary; false when [start, end) is no such mark.
  bool RemoveBreakAtEndMark(sLONG start, sLONG end);
  // Where a new whole text puts the caret: at its end when that shows in the view scrolled to
  // the start, else at the start. Only what the view shows is laid out to tell.
  sLONG CaretForNewText();
  // A private copy of inserted runs whose references show as the view shows them, with the
  // values of their expressions; `ioText` gets the characters that stand for them.
  VRefPtr<VTreeTextStyle> ShowInsertedReferences(VString& ioText, const VTreeTextStyle& styles);
  void RestoreText(const VTeskEditState& state, VTeskEditState& inverse);
  void RestoreClassStyle(const VTeskEditState& state, VTeskEditState& inverse);
  void RestoreStyleSheetCount(const VTeskEditState& state, VTeskEditState& inverse);
  void RestoreDocument(const VTeskEditState& state, VTeskEditState& inverse);
  void RestoreFixedNode(const VTeskEditState& state, VTeskEditState& inverse);
  void RestoreViewOptions(const VTeskEditState& state);
  // The header, footer or text box the state was taken in becomes the edited area again.
  void RestoreFocusedArea(const VTeskEditState& state);

  // Return splits the paragraph (Shift inverts it).
  bool fSplitParagraphOnReturn = true;
  ReplacementOptions fReplacement;
  // Made anew for each language context the host gives.
  VRefPtr<VDocCacheOstrelExp> fExpressionCache;
  // The variables the cache hands the host (made on first use) match the document's layout.
  void SyncExpressionVariables();
  // The change counter at the last stamp of the document's modification date.
  sLONG fStampedChangeCount = 0;

  // The header, footer or text box being edited (null: the body) and its page.
  VRefPtr<VDocNode> fFocusedDIVLayout;
  sLONG fFocusedPageIndex = -1;
  VRefPtr<VDocNode> fSavedDIVLayout;
  sLONG fSavedPageIndex = -1;
  // The body's selection while an area is focused.
  sLONG fBodySelStart = 0;
  sLONG fBodySelEnd = 0;

  // The undo and redo lists, the index and floor, and the open groups.
  VTeskUndoHistory fUndoHistory;
  bool fComposing = false;
  std::vector<RecordFrame> fRecords;  // the change records now open, innermost last
  bool fSectionBreakPending = false;
  bool fParagraphResetPending = false;

  // ---- Input, drawing and links ----
  // The key rules of tables (TableKeys.cpp); each true when it took the key.
  bool DoTableKey(const VKeyEvent& event);
  bool LeaveTableAtEnd(const VKeyEvent& event);
  bool MoveToCell(bool backwards);
  bool ExtendCellSelection(const VKeyEvent& event);
  bool DoArrowKey(const VKeyEvent& event);
  // The cells of one table a selection spans, as the block from its first to its last cell;
  // false when it lies in one cell or outside tables.
  bool GetSelectedCellBlock(std::vector<const VDocNode*>& outCells);
  // The boxes a cell shows in, in frame coordinates, appended.
  void AppendCellFrameRects(const VDocNode& cell, std::vector<VRect>& ioRects);
  bool RemoveBreakBesideCaret(const VKeyEvent& event);
  // What a key's edit of the body repaints: only the band of the paragraphs around it,
  // across the view, when they kept their place and size; else what the edit asked for (the
  // whole view). Begin notes the paragraphs before the key, End compares them after it.
  struct sTypingRepaint {
    bool active = false;
    VRect invalidBefore;  // what waited to be repainted before the key
    VRect bounds;         // the paragraphs around the selection, frame coordinates
    sLONG start = 0;
    sLONG changeCounter = 0;
    VPoint origin;
  };
  sTypingRepaint BeginTypingRepaint();
  void EndTypingRepaint(const sTypingRepaint& before);
  // The rectangle around the paragraphs of the body that [start, end] touches.
  VRect GetParagraphsBounds(sLONG start, sLONG end);
  bool DoViewShortcut(const VKeyEvent& event);
  void PauseRenderOptimization();
  // The idle work of input: ends a render pause that is over and evaluates the paging
  // expressions that wait. False while the pause goes on: other idle work waits too.
  bool DoInputIdleTasks();
  // Which page margin a frame point lies in (kMarginTop, kMarginBottom or none) and its page.
  uLONG PageMarginAt(const VPoint& framePoint, sLONG& outPage);
  // A click in a page's top or bottom margin, where the header or footer shows: the page's
  // section and kind, and the area that shows there (null when there is none).
  struct MarginHit {
    bool inMargin = false;
    bool header = false;
    sLONG page = -1;
    sLONG section = 0;
    ePageSection kind = kPAGE_SECTION_ALL;
    VRefPtr<VDocNode> area;
  };
  MarginHit HitPageMargin(const VPoint& framePoint);
  // Selects the element in the text the delegate took as its target, which stays its target.
  void SelectLayoutEditTarget(ILayoutEditDelegate& delegate);
  void RetainMarginArea(MarginHit& ioHit) const;
  bool IsMarginAreaFocused(const MarginHit& hit);
  bool MakeMarginArea(MarginHit& ioHit);
  bool FollowLinkAt(const VPoint& framePoint);
  // The floating node shown on top at a frame point, in front of the text, and its page; empty
  // for none (and in draft mode, which shows none).
  VString FloatingNodeInFrontAt(const VPoint& framePoint, sLONG& outPage);
  // Whether a frame point lies in the text box being edited, where it shows.
  bool IsPointInFocusedTextBox(const VPoint& framePoint);
  // A double click on a floating node in front of the text: a text box is edited from the
  // point, a picture stays selected. False when no such node is under the point.
  bool DoubleClickFloatingNode(const VPoint& framePoint);
  // After a double click entered a header, footer or text box: the caret at the point in it.
  void SelectInEnteredArea(const VPoint& framePoint);
  // Edits the text box the delegate has selected, with the caret at the end of its text;
  // nothing when no text box is selected.
  void EnterSelectedTextBox();
  // The body's characters the view shows, first to last.
  bool GetVisibleBodyRange(sLONG& outFirst, sLONG& outLast);
  // The URL runs are built for this change count, origin and zoom.
  void EnsureURLDisplayRuns();
  sLONG fURLRunsCounter = -1;
  VPoint fURLRunsOrigin;
  GReal fURLRunsZoom = 0;
  IDocText* fURLRunsLayout = nullptr;
  VRect fLastDrawBounds;
  sLONG fCompositionStart = 0;
  std::vector<sURLLinkRun> fURLRuns;
  VString fHoveredURL;
  sLONG fHoveredStart = 0;
  sLONG fHoveredEnd = 0;
  LinkClickListener fLinkClickListener;
  sLONG fCursor = 0;
  // The selection before the last single click, which a double click in a margin restores.
  sLONG fClickSelStart = 0;
  sLONG fClickSelEnd = 0;
  // What the click chose (a word, a paragraph, a point), kept whole while a drag extends it.
  sLONG fClickRangeStart = 0;
  sLONG fClickRangeEnd = 0;
  bool fSelecting = false;
  bool fWordMode = false;
  bool fParagraphMode = false;
  uLONG fRenderPauseTick = 0;
  uLONG fKeyTick = 0;
  uLONG fPagingTick = 0;
  sLONG fVisibleFirst = -1;
  sLONG fVisibleLast = -1;
  sLONG fVisibleFirstPage = -1;
  sLONG fVisibleLastPage = -1;
  sLONG fPagingEvaluations = 0;  // how many times visible paging expressions were evaluated

  bool fWYSIWYGInHTML = false;

  std::unique_ptr<VTeskDocTextFacade> fDocTextFacade;  // made on first use
  std::unique_ptr<VLayoutEditDelegate> fOwnLayoutEditDelegate;
  // Not retained: each removes itself when it detaches or goes. A document may detach from a
  // free task, so the list has a lock of its own.
  std::vector<ITeskIntf*> fAttachedDocuments;
  mutable std::mutex fAttachedLock;
};

// The clipboard's kinds written from a copied fragment, and the document read back from a
// scrap. Writing is true when any kind was put; reading takes our own kind first (and stops
// there when it is damaged), then our markup, then span markup with references (with option
// bit 0x20), then what the toolbox reads.
bool WriteDocumentToScrap(VScrap& scrap, VDocText* fragment, const VTextStyle* defaultStyle, bool plainText,
                          ECarriageReturnMode mode, bool pictureCopy);
bool PutSpanTextToScrap(VScrap& scrap, const VString& text, const VTreeTextStyle* styles, ECarriageReturnMode mode);
bool PutSpanTextExtToScrap(VScrap& scrap, const VString& text, const VTreeTextStyle* styles);
bool ReadDocumentFromScrap(const VScrap& scrap, VRefPtr<VDocText>& outDocument, uLONG refsMode, uLONG options);

// Moves the view's editing to another area (a header, footer or text box; null: the body) for
// its lifetime, without recording, and back afterwards; the view is then laid out and drawn
// again. Nothing happens when the area is already the one edited there.
class stQVChangeFocus {
 public:
  stQVChangeFocus(VTeskView* view, VDocNode* area, sLONG pageIndex);
  ~stQVChangeFocus();
  stQVChangeFocus(const stQVChangeFocus&) = delete;
  stQVChangeFocus& operator=(const stQVChangeFocus&) = delete;

 private:
  VTeskView* fView = nullptr;  // null when no switch was needed
  bool fSavedUpdating = false;
  VRefPtr<VDocNode> fPreviousArea;
  sLONG fPreviousPageIndex = -1;
};

}  // namespace nubo
