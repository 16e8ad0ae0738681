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
#include <string>
#include <vector>

#include "toolbox/document/VDocText.h"
#include "toolbox/layout/ListNumbering.h"
#include "toolbox/layout/VDocBlockLayout.h"

namespace nubo {

enum eLayoutPageMode : sLONG {
  kLayoutPageModeDraft = 0,  // one endless page: no page breaks, headers or footers
  kLayoutPageModePage = 1,
};

// A piece of a body block shown on a page: [from, to) of the block's height, its top left at
// `at` on the page.
struct VPageSlice {
  std::shared_ptr<VDocBlockLayout> block;
  GReal from = 0;
  GReal to = 0;
  VPoint at;
};

// A floating node placed on a page, behind or in front of the text.
struct VPageFloat {
  VRefPtr<const VDocNode> node;
  VRect bounds;
  bool inFront = false;
};

struct VPageLayout {
  sLONG section = 1;  // from 1
  ePageSection kind = kPAGE_SECTION_RIGHT;
  VRect paper;
  VRect body;
  std::vector<VRect> columns;
  std::vector<VPageSlice> slices;
  VDocContainerLayout* header = nullptr;  // owned by the text layout
  VDocContainerLayout* footer = nullptr;
  VPoint headerAt;
  VPoint footerAt;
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

class IDocText;

// Counted: the document interface hands it out retained.
class VDocTextLayout : public IRefCountable {
 public:
  explicit VDocTextLayout(const VDocText* document, eLayoutPageMode mode = kLayoutPageModePage);
  ~VDocTextLayout();
  VDocTextLayout(const VDocTextLayout&) = delete;
  VDocTextLayout& operator=(const VDocTextLayout&) = delete;

  // The document interface of the body, and of a header, footer or text box of the document
  // (null when the container is not one of this document's). The layout owns them; they live
  // as long as it does.
  IDocText* GetDocumentInterface();
  IDocText* GetDocumentInterface(VDocNode* container);

  eLayoutPageMode GetPageMode() const { return fMode; }
  void SetPageMode(eLayoutPageMode mode);

  // Brings the layout up to date: lays out what was marked stale or is new, and paginates
  // again from the page before the first change.
  void Layout();
  // Marks a paragraph (or any node of the body) stale; the next Layout redoes its block.
  void InvalidateParagraph(const VDocNode* node);
  // Marks the blocks of a range of the body stale.
  void InvalidateRange(sLONG start, sLONG end);
  // Forgets everything: the next Layout starts afresh (page settings or headers changed).
  void InvalidateAll();

  sLONG GetPageCount() const { return static_cast<sLONG>(fPages.size()); }
  const VPageLayout& GetPage(sLONG index) const { return fPages[static_cast<size_t>(index)]; }
  // How many pages the last Layout made anew, and how many it kept.
  sLONG GetLastPaginatedCount() const { return fLastPaginated; }

  sLONG GetPageOfPosition(sLONG position) const;
  VPageCaret GetCaret(sLONG position) const;
  // The text position nearest to a point of a page.
  sLONG GetCharIndexFromPoint(sLONG page, const VPoint& point) const;

  // Draws one page: paper, floating nodes behind the text, header, body, footer and floating
  // nodes in front, its top left at `origin`, scaled.
  void DrawPage(VGraphicContext& gc, sLONG page, const VPoint& origin, GReal scale = 1) const;

  // A readable account of every page and what it shows:
  //   page 1 (595.3x841.9) section 1 right body [70.9,70.9 453.5x700.2]
  //     paragraph "Hello" [0.0,13.8) at 70.9,70.9 lines 0-0
  std::string Dump() const;

 private:
  struct BlockInfo {
    std::shared_ptr<VDocBlockLayout> layout;
    std::vector<GReal> breaks;
    sLONG section = 1;
    bool listItem = false;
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

  void NoteStale(size_t index);
  SyncResult SyncBlocks(bool fresh);
  size_t RestartPage(size_t changedBlock) const;
  void Paginate(size_t restart, const SyncResult& sync);
  void ReplacePages(size_t from, size_t to, std::vector<VPageLayout>& made);
  ePageSection PageKind(sLONG section, bool firstOfSection, sLONG pageIndex) const;
  // Whether a page's content depends on its index, not only on where it begins.
  bool PageIndexMatters() const;
  bool FillPage(VPageLayout& page, size_t& block, GReal& offset, bool firstOfSection, sLONG pageIndex);
  Geometry GetGeometry(sLONG section, ePageSection kind) const;
  VDocContainerLayout* LayoutHeaderFooter(eHeaderFooter which, sLONG section, ePageSection kind, GReal width);
  void PlaceFloats(VPageLayout& page, sLONG pageIndex) const;
  sLONG FindBlock(sLONG position) const;

  VRefPtr<const VDocText> fDocument;
  eLayoutPageMode fMode;
  std::vector<BlockInfo> fBlocks;
  std::vector<VPageLayout> fPages;
  // One layout of a header or footer for each width it is shown at: sections may differ.
  std::map<std::pair<const VDocNode*, GReal>, std::unique_ptr<VDocContainerLayout>> fHeadersFooters;
  bool fAllStale = true;
  // The body children invalidated since the last Layout, as indices at the time.
  size_t fStaleFirst = kNoStale;
  size_t fStaleLast = 0;
  sLONG fLastPaginated = 0;
};

}  // namespace nubo
