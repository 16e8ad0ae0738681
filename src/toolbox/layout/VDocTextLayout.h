// The layout of a whole document: its body laid out in blocks and cut into pages.
//
// Sections begin after a paragraph, row or table that sets a section break; each takes its
// page size, orientation, margins and columns from its page-section classes. Pages are filled
// from a small resumable state (the block and the offset inside it where the page begins):
// after an edit only the changed blocks are laid out again, and pagination restarts at the
// page before the first change and stops once a page begins where it began before.
//
// Page coordinates are points from the paper's top left.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "toolbox/document/VDocText.h"
#include "toolbox/layout/DisplayTexts.h"
#include "toolbox/layout/IDocText.h"
#include "toolbox/layout/ListNumbering.h"
#include "toolbox/layout/VDocBlockLayout.h"
#include "toolbox/layout/VDocDIVLayout.h"
#include "toolbox/layout/VDocRuler.h"
#include "toolbox/layout/VDocViewSettings.h"
#include "toolbox/layout/WordExportData.h"

namespace nubo {

enum eLayoutPageMode : sLONG {
  kLayoutPageModeDraft = 0,  // one endless page: no page breaks, headers or footers
  kLayoutPageModePage = 1,
  // One endless page as wide as the view gives (the maximum width), inside the document's
  // own margins; floating nodes anchored to the document show on it.
  kLayoutPageModeEmbedded = 2,
};

// A piece of a body block shown on a page: [from, to) of the block's height, its top left at
// `at` on the page.
struct VPageSlice {
  std::shared_ptr<VDocBlockLayout> block;
  GReal from = 0;
  GReal to = 0;
  VPoint at;
  // The block's place among the page's blocks, the page's first being 0: it stays true when
  // blocks before the page come or go, and orders the page's slices.
  size_t onPage = 0;
};

// A floating node placed on a page, behind or in front of the text.
struct VPageFloat {
  VRefPtr<const VDocNode> node;
  VRect bounds;
  bool inFront = false;
  VDocContainerLayout* textBox = nullptr;  // a text box's layout, owned by the text layout
};

struct VPageLayout {
  sLONG section = 1;  // from 1
  sLONG number = 1;   // the number the page shows
  ePageSection kind = kPAGE_SECTION_RIGHT;
  // The kind whose header and footer the page shows: a first page without any of its own
  // shows those of its side.
  ePageSection headerFooterKind = kPAGE_SECTION_RIGHT;
  VRect paper;
  VRect body;
  std::vector<VRect> columns;
  std::vector<VPageSlice> slices;
  VDocContainerLayout* header = nullptr;  // owned by the text layout
  VDocContainerLayout* footer = nullptr;
  VPoint headerAt;
  VPoint footerAt;
  // The header and footer were too tall to leave the body its least room: they are cut at the
  // body's edges.
  bool areasCut = false;
  std::vector<VPageFloat> floats;
  // Where the page begins: the block (index and layout) and the offset inside it.
  size_t startBlock = 0;
  const VDocBlockLayout* startLayout = nullptr;
  GReal startOffset = 0;
};

struct VPageCaret {
  sLONG page = -1;
  VRect rect;  // a zero-width rectangle in page coordinates
};

// A rectangle on a page, in page coordinates.
struct VPageRect {
  sLONG page = -1;
  VRect rect;
};

// Where a view shows the pages: stacked from top to bottom `gap` points apart, the first
// one's top left at `origin` (in the graphic context's user space), scaled by the zoom and
// by the resolution against 72 dots an inch.
struct VPageViewport {
  VPoint origin;
  GReal zoom = 1;
  GReal dpi = 72;
  GReal gap = 12;
  GReal Scale() const { return zoom * dpi / 72; }
};

// Which page margins a point lies in.
enum eMarginSide : uLONG {
  kMarginNone = 0,
  kMarginLeft = 1,
  kMarginTop = 2,
  kMarginRight = 4,
  kMarginBottom = 8,
};

class IDocText;
class VDocCacheOstrelExp;

// Counted: the document interface hands it out retained.
class VDocTextLayout : public IRefCountable {
 public:
  // The layout of a document, which it holds; edits through its document interfaces change it.
  explicit VDocTextLayout(VDocText* document, eLayoutPageMode mode = kLayoutPageModePage);
  ~VDocTextLayout() override;
  VDocTextLayout(const VDocTextLayout&) = delete;
  VDocTextLayout& operator=(const VDocTextLayout&) = delete;

  // The words every layout of the process shows for break marks and header and footer labels,
  // in the order of eDisplayText.
  static void InitDisplayText(const VDisplayTexts& texts);

  // The document interface of the body, and of a header, footer or text box of the document
  // (null when the container is not one of this document's). The layout owns them; they live
  // as long as it does.
  IDocText* GetDocumentInterface();
  IDocText* GetDocumentInterface(VDocNode* container);
  VDocText* GetDocument() const { return fDocument.Get(); }

  // Headers and footers. A section's pages of a kind show the section's own for that kind,
  // else the section's for all its pages, else those every section shares: the one found,
  // retained (null for none), and the kind it was found under in `ioPageKind`. New ones are
  // made empty, false when one exists; deleting one that is missing is false.
  VRefPtr<VDocNode> RetainHeaderLayout(sLONG section, ePageSection& ioPageKind) const;
  VRefPtr<VDocNode> RetainFooterLayout(sLONG section, ePageSection& ioPageKind) const;
  bool NewHeader(sLONG section, ePageSection pageKind);
  bool NewFooter(sLONG section, ePageSection pageKind);
  bool DeleteHeader(sLONG section, ePageSection pageKind);
  bool DeleteFooter(sLONG section, ePageSection pageKind);

  // The document's settings (user unit, dpi, dates, title ...: what the document node sets
  // itself), as a new style; and setting them all at once from such a style.
  VRefPtr<VDocClassStyle> GetDocSettings() const;
  void SetAndRetainDocSettings(const VDocClassStyle* settings);
  // The host's properties kept with the document; null when there are none.
  VRefPtr<VJSONObject> RetainUserAttributes() const { return VRefPtr<VJSONObject>(fDocument->GetUserAttributes()); }
  void SetAndRetainUserAttributes(VJSONObject* attributes) { fDocument->SetUserAttributes(attributes); }

  eLayoutPageMode GetPageMode() const { return fMode; }
  void SetPageMode(eLayoutPageMode mode);
  // The width of an embedded layout's page, in points; 0 takes the first section's page
  // width. Other modes keep their pages' widths.
  GReal GetMaxWidth() const { return fMaxWidth; }
  void SetMaxWidth(GReal width);

  // Brings the layout up to date: lays out what was marked stale or is new, and paginates
  // again from the page before the first change.
  void Layout();
  // Marks a paragraph (or any node of the body) stale; the next Layout redoes its block.
  void InvalidateParagraph(const VDocNode* node);
  // Marks the blocks of a range of the body stale.
  void InvalidateRange(sLONG start, sLONG end);
  // Forgets everything: the next Layout starts afresh (page settings or headers changed).
  void InvalidateAll();
  // Marks the text of a header, footer or text box changed: the next Layout lays out its
  // layouts again, and paginates again only when one of them changed height.
  void InvalidateArea(const VDocNode& area);

  // How references show in the document (kSpanRef... bits); the document interfaces keep
  // every reference of the document in this mode.
  uLONG GetShowRefs() const { return fShowRefs; }
  void SetShowRefs(uLONG mode) { fShowRefs = mode; }

  sLONG GetPageCount() const { return static_cast<sLONG>(fPages.size()); }
  const VPageLayout& GetPage(sLONG index) const { return fPages[static_cast<size_t>(index)]; }
  // How many pages the last Layout made anew, and how many it kept.
  sLONG GetLastPaginatedCount() const { return fLastPaginated; }

  // The number a page shows: its section's first number where the section sets one,
  // else one more than the page before; 1 outside page mode.
  sLONG GetPageNumberFromPageIndex(sLONG index) const;
  // Whether [start, end) of the body (end below 0: its end) shows the page number or count.
  bool HasPagingExpressions(sLONG start = 0, sLONG end = -1) const;

  sLONG GetPageOfPosition(sLONG position) const;
  VPageCaret GetCaret(sLONG position) const;
  // The text position nearest to a point of a page.
  sLONG GetCharIndexFromPoint(sLONG page, const VPoint& point) const;

  // ---- Geometry for the view (ViewGeometry.cpp) ----
  // The caret before a position, on the page that shows it.
  VPageCaret GetCaretMetricsFromCharIndex(sLONG position) const { return GetCaret(position); }
  // The caret stop beside a position: left and right as the line shows the text (by
  // grapheme, whatever the direction), up and down a line at the caret's place (through
  // cells and across pages). A move past the text's edge stays where it is.
  sLONG MoveCharIndexLeft(sLONG position) const;
  sLONG MoveCharIndexRight(sLONG position) const;
  sLONG MoveCharIndexUp(sLONG position) const;
  sLONG MoveCharIndexDown(sLONG position) const;
  // The rectangles the characters of [start, end) cover, a stretch of a line each.
  std::vector<VPageRect> GetRunBoundsFromRange(sLONG start, sLONG end) const;
  // For each page [start, end) shows on, the smallest rectangle around what it shows there:
  // its runs, and the boxes of the blocks it covers whole.
  std::vector<VPageRect> GetLayoutBoundsFromRange(sLONG start, sLONG end) const;
  // The first and last pages that show [start, end); false without pages.
  bool GetPageRangeFromCharRange(sLONG start, sLONG end, sLONG& outFirst, sLONG& outLast) const;
  // The section of a position, and the kind of the page that shows it.
  sLONG GetSectionIndexFromCharPos(sLONG position) const;
  ePageSection GetSubSectionFromCharPos(sLONG position) const;
  sLONG GetSectionIndexFromPageIndex(sLONG page, ePageSection* outKind = nullptr) const;
  // The kind of pages whose header and footer a page shows (a first page without any of its
  // own shows those of its side).
  ePageSection GetHeaderFooterKindFromPageIndex(sLONG page) const;
  // The sections that [start, end) of the body touches (end below 0: the body's end).
  void GetSectionRangeFromCharRange(sLONG start, sLONG end, sLONG& outFirst, sLONG& outLast) const;
  // The body's range of a section (from 1), its last mark included; false, and an empty range
  // at the body's end, for a section the body does not have.
  bool GetSectionCharRange(sLONG section, sLONG& outStart, sLONG& outEnd) const;
  // Converts between the view's user space and a page's; a point between pages goes to the
  // nearest one.
  void GCToPageUserSpace(const VPageViewport& viewport, const VPoint& point, VPoint& outPoint, sLONG& outPage) const;
  void PageToGCUserSpace(const VPageViewport& viewport, const VPoint& point, VPoint& outPoint, sLONG page) const;
  // The text position nearest to a point of the view.
  sLONG GetCharIndexFromPos(const VPageViewport& viewport, const VPoint& point) const;
  // The positions a rectangle of the view shows, from its top left to its bottom right (the
  // visible text of a view).
  void GetCharRangeFromRect(const VPageViewport& viewport, const VRect& rect, sLONG& outFirst, sLONG& outLast) const;
  // Whether a point of the view lies in a page's margins (eMarginSide bits), and which page.
  uLONG IsPointInPageMargin(const VPageViewport& viewport, const VPoint& point, sLONG& outPage) const;

  // ---- Idle work ----
  // Lays out as far as a page shows (it and those before), leaving the rest for idle time.
  void LayoutUntilPage(sLONG page);
  bool HasPendingIdle() const;
  // Whether the pages made so far show a position of the body (always, once all are made).
  bool IsPositionLaidOut(sLONG position) const;
  // Goes on laying out for about `budgetMs` milliseconds; true when pages changed.
  bool DoIdle(sLONG budgetMs);

  // Draws one page: paper and its background, floating nodes behind the text, header, body
  // and its column rules, footer and floating nodes in front, its top left at `origin`, scaled.
  void DrawPage(VGraphicContext& gc, sLONG page, const VPoint& origin, GReal scale = 1) const;

  // What the layout shows besides the document. Hidden characters (paragraph marks, line
  // breaks, tabs, spaces and breaks as symbols) and frames (the outlines of containers, cells
  // and pictures) are off at first; headers, footers and the page background are on. Hiding
  // a header or footer gives its room back to the body at the next Layout.
  bool ShouldShowHiddenCharacters() const { return fShow.hiddenCharacters; }
  void ShouldShowHiddenCharacters(bool show) { fShow.hiddenCharacters = show; }
  bool ShouldShowFrames() const { return fShow.frames; }
  void ShouldShowFrames(bool show) { fShow.frames = show; }
  bool ShouldShowHeader() const { return fShowHeader; }
  void ShouldShowHeader(bool show);
  bool ShouldShowFooter() const { return fShowFooter; }
  void ShouldShowFooter(bool show);
  bool ShouldShowBackground() const { return fShowBackground; }
  void ShouldShowBackground(bool show) { fShowBackground = show; }
  // ---- View settings (ViewSettings.cpp) ----
  // The settings a view shows the document with, as a new copy: the show options above with
  // the page mode, zoom, resolution, rulers and reference display last handed in.
  VRefPtr<VDocViewSettings> GetViewSettings() const;
  // Takes a whole set at once; the show options take effect at the next Layout.
  void SetAndRetainViewSettings(const VDocViewSettings* settings);
  eDocRulerStatus GetRulerStatus() const { return fViewSettings.GetRulerStatus(); }
  void SetRulerStatus(eDocRulerStatus status) { fViewSettings.SetRulerStatus(status); }
  bool IsEnabledWYSIWYGInHTML() const { return fViewSettings.ShouldShowHTMLWysiwyg(); }
  void EnableWYSIWYGInHTML(bool on) { fViewSettings.ShouldShowHTMLWysiwyg(on); }

  // ---- Rulers (VDocRuler.h, RulerGeometry.cpp) ----
  // The layout's rulers, made on first use; they show as the ruler status says.
  VDocRuler& GetRuler() const;
  // The bounds less the bands the rulers take.
  void AdjustFrameBoundsWithRulers(VRect& ioBounds) const;
  // What the rulers measure on a page, and of the paragraph at a body position when that
  // page shows it (laid out already). With an area (a header, footer or text box) the
  // position is the area's own, and the paragraph is the one the area shows on that page.
  VRulerGeometry GetRulerGeometry(sLONG page, sLONG position, const VDocNode* area = nullptr) const;

  // ---- Headers, footers and text boxes on pages (AreaGeometry.cpp) ----
  // The area of a header, footer or text box of the document, retained; the same object
  // each time for the same container. Null for another node.
  VRefPtr<VDocDIVLayout> RetainDIVLayout(VDocNode* container);
  // Whether a header, footer or text box still belongs to the document (the body does too).
  bool IsLayoutInDocument(const VDocNode* area) const;
  bool IsLayoutInDocument(const VDocDIVLayout* area) const { return area && IsLayoutInDocument(area->GetNode()); }
  // Where a header, footer or text box shows on a page: its layout there and its top left in
  // page coordinates. Null when the page does not show it. With a page index below 0, the
  // first page that shows it.
  struct AreaOnPage {
    const VDocContainerLayout* layout = nullptr;
    VPoint at;
    sLONG page = -1;
  };
  AreaOnPage FindAreaOnPage(const VDocNode* area, sLONG page) const;
  // The same geometry as the body's, in the area's own text positions, on the page it shows
  // on (see FindAreaOnPage); nothing (page -1, or the position itself) where it does not show.
  VPageCaret GetAreaCaret(const VDocNode* area, sLONG page, sLONG position) const;
  sLONG GetAreaCharIndexFromPoint(const VDocNode* area, sLONG page, const VPoint& point) const;
  std::vector<VPageRect> GetAreaRunBounds(const VDocNode* area, sLONG page, sLONG start, sLONG end) const;
  sLONG MoveAreaCharIndexUp(const VDocNode* area, sLONG page, sLONG position) const;
  sLONG MoveAreaCharIndexDown(const VDocNode* area, sLONG page, sLONG position) const;

  // ---- Pictures computed by the host (ImageExpressions.cpp) ----
  // Computes the picture of the floating picture with the id from its host expression
  // (VDocImage::ComputeExpression); when it changed, the next Layout places the floating
  // nodes again. False for an id that is no floating picture.
  bool ComputeImageExpression(const VString& id, void* hostContext, VDocCacheOstrelExp* cache);
  // The same for every floating picture that has an expression; true when one changed.
  bool ComputeImageExpressions(void* hostContext, VDocCacheOstrelExp* cache);
  // ---- Floating nodes and pictures on pages (FixedNodeGeometry.cpp) ----
  // The floating node that shows on top at a point of a page (page coordinates): those in
  // front of the text before those behind, the last drawn first. Empty for none.
  VString GetFixedNodeIDFromPos(sLONG page, const VPoint& point) const;
  // Where a floating node shows on a page, in page coordinates; false when it does not show there.
  bool GetFixedNodeLayoutBounds(const VString& id, sLONG page, VRect& outBounds) const;
  // The anchor of a floating node that places it at `bounds` on a page (page coordinates), as
  // a style of its offsets in TWIPS, each kept from the side the node is aligned to; a node
  // bound to one page index moves to that page. Bounds with a size give the node that size
  // too; without one it keeps its own. Null when no page shows the node.
  VRefPtr<VDocClassStyle> CreateFixedNodePosStyle(const VString& id, sLONG page, const VRect& bounds) const;
  // Where the picture that the character at a position of the body stands for shows: its
  // border box, on its page. Page -1 when no picture shows there. With an area (a header,
  // footer or text box) the position is the area's own, on the page given (-1: the first
  // that shows the area).
  VPageRect GetInlinePictureBounds(sLONG position, const VDocNode* area = nullptr, sLONG page = -1) const;
  // A floating node's anchor, size or look changed: the next Layout places the floating nodes
  // of every page again, and lays out nothing else for it.
  void InvalidateFixedNodes() { fFixedNodesStale = true; }

  // Lays the document out and gives what a word-processing export needs of the result.
  void ComputeDataForWordExport(sWordExportComputedData& outData);

  // A readable account of every page and what it shows:
  //   page 1 (595.3x841.9) section 1 right body [70.9,70.9 453.5x700.2]
  //     paragraph "Hello" [0.0,13.8) at 70.9,70.9 lines 0-0
  std::string Dump() const;

 private:
  struct BlockInfo {
    std::shared_ptr<VDocBlockLayout> layout;
    std::vector<GReal> breaks;
    std::vector<VForcedBreak> forced;
    sLONG section = 1;
    bool listItem = false;
    bool paging = false;         // it shows paging expressions
    VPagingValues pagingValues;  // those it was laid out with
    // The list count before the block; kept for every so many blocks only.
    std::shared_ptr<const VListCounter> lists;
  };
  // What a sync changed. Blocks before `firstChanged` are as they were; the blocks from
  // `tailOld` on (old indices) are too, `shift` places further on.
  static constexpr size_t kNoStale = static_cast<size_t>(-1);
  struct SyncResult {
    bool changed = false;
    size_t firstChanged = kNoStale;
    size_t lastDirty = 0;
    size_t tailOld = 0;
    std::ptrdiff_t shift = 0;
  };
  struct Geometry;

  // A block to lay out again, at its place among those a sync makes.
  struct StaleBlock {
    size_t index = 0;
    const VDocNode* node = nullptr;
    VBlockLayoutOptions options;
  };

  void NoteStale(size_t index);
  // Notes where each invalidated node whose block lay off its index now stands among the first
  // `count` children, so that the next walk reaches it; nodes gone or past them are let go.
  void NoteStaleNodes(size_t count);
  SyncResult SyncBlocks(bool fresh);
  // Lays out the stale blocks and reads where pages may break in them, on several threads
  // when there are many.
  void LayOutBlocks(std::vector<BlockInfo>& blocks, const std::vector<StaleBlock>& stale);
  // Whether a body block shows paging expressions that this layout gives values.
  bool ShowsPaging(const VDocNode& block) const;
  size_t RestartPage(size_t changedBlock) const;
  void Paginate(size_t restart, const SyncResult& sync);
  void ReplacePages(size_t from, size_t to, std::vector<VPageLayout>& made);
  ePageSection PageKind(sLONG section, bool firstOfSection, sLONG pageIndex) const;
  ePageSection HeaderFooterKind(sLONG section, bool firstOfSection, sLONG pageIndex) const;
  // Whether a page's content depends on its index, not only on where it begins.
  bool PageIndexMatters() const;
  sLONG NextPageNumber(sLONG section, bool firstOfSection, sLONG previous) const;
  // Gives the blocks and headers that show paging expressions the values of the pages they
  // landed on; true when some must be laid out again.
  bool SettlePaging();
  bool FillPage(VPageLayout& page, size_t& block, GReal& offset, bool firstOfSection, sLONG pageIndex);
  // Whether a page that begins at the start of a block does so only because the block before
  // did not fit on the page before: no break after that block, and the same section.
  bool BeginsAfterOverflow(size_t block, GReal offset) const;
  Geometry GetGeometry(sLONG section, ePageSection kind) const;
  VDocContainerLayout* LayoutHeaderFooter(eHeaderFooter which, sLONG section, ePageSection kind, GReal width,
                                          sLONG pageNumber);
  void PlaceFloats(VPageLayout& page, sLONG pageIndex) const;
  // Places the floating nodes of every page again (FixedNodeGeometry.cpp).
  void ReplaceFixedNodes();
  // The page's background, from its section or else the document, over the paper.
  void DrawPageBackground(VGraphicContext& gc, const VPageLayout& page) const;
  // The lines between the columns of the page's section.
  void DrawColumnRules(VGraphicContext& gc, const VPageLayout& page) const;
  void DrawFloat(VGraphicContext& gc, const VPageFloat& node) const;
  // Lays out a floating text box at its width (`autoWidth` when it sets none); an auto height
  // becomes its content's.
  void LayoutTextBox(VPageFloat& node, GReal autoWidth);
  sLONG FindBlock(sLONG position) const;
  // The first page that shows a block, from the pages' starts.
  size_t FirstPageOfBlock(size_t block) const;
  // A rectangle relative to a body block, on the page that shows its top.
  VPageRect BlockToPage(size_t block, const VRect& local) const;
  // The slices of a page that show a body block, found by a search: a page may hold thousands.
  std::span<const VPageSlice> SlicesOfBlock(size_t page, size_t block) const;
  // The paragraph and table marks of a position of an area that a page shows.
  void ReadAreaMarks(sLONG page, sLONG position, const VDocNode& area, VRulerGeometry& ioGeometry) const;
  // The top of each page in the view's arrangement, in points, and the total height.
  GReal PageTop(sLONG page, GReal gap) const;
  void SyncAndPaginate(bool fresh);
  // Lays out again the headers, footers and text boxes whose text changed; true when one of
  // them changed height, so that the pages must be filled again.
  bool RelayoutStaleAreas();

  VRefPtr<VDocText> fDocument;
  eLayoutPageMode fMode;
  std::vector<BlockInfo> fBlocks;
  std::vector<VPageLayout> fPages;
  // One layout of a header, footer or text box for each width it is shown at: sections may differ.
  // Those that show paging expressions have one for each page number and count as well.
  using HeaderFooterKey = std::tuple<const VDocNode*, GReal, VPagingValues>;
  struct HeaderFooterKeyLess {
    bool operator()(const HeaderFooterKey& a, const HeaderFooterKey& b) const;
  };
  std::map<HeaderFooterKey, std::unique_ptr<VDocContainerLayout>, HeaderFooterKeyLess> fHeadersFooters;
  std::map<const VDocNode*, bool> fHeaderFooterPaging;  // whether each shows paging expressions
  std::set<const VDocNode*> fStaleAreas;                // headers, footers and text boxes whose text changed
  bool fHeadersShowPaging = false;
  // The page count headers and footers were last laid out with.
  sLONG fPagingCount = 0;
  // The body's children that show paging expressions.
  std::set<const VDocNode*> fPagingNodes;
  GReal fMaxWidth = 0;
  // How many of the body's children are laid out; the rest waits for idle time.
  size_t fBlockLimit = kNoStale;
  bool fAllStale = true;
  // The body children invalidated since the last Layout, as indices at the time.
  size_t fStaleFirst = kNoStale;
  size_t fStaleLast = 0;
  // Body children invalidated while their blocks lay off their indices, held until the next
  // sync so that it may ask where they stand; it lays their blocks out again as it meets them.
  std::unordered_map<const VDocNode*, VRefPtr<const VDocNode>> fStaleNodes;
  sLONG fLastPaginated = 0;
  bool fFixedNodesStale = false;
  VDrawOptions fShow;
  bool fShowHeader = true;
  bool fShowFooter = true;
  bool fShowBackground = true;
  // The document interfaces handed out, by the root of their text space.
  std::map<const VDocNode*, std::unique_ptr<IDocText>> fInterfaces;
  uLONG fShowRefs = kSpanRefShowValue;
  // The view settings that are not show options above.
  VDocViewSettings fViewSettings;
  std::map<const VDocNode*, VRefPtr<VDocDIVLayout>> fDIVLayouts;
  mutable std::unique_ptr<VDocRuler> fRuler;
};

}  // namespace nubo
