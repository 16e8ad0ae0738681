// Blocks: the boxes that stack paragraphs, containers (a body, a cell, a header, a footer, a
// text box) and tables, in points.
//
// The box model is the .docx export's: vertical margins add and never collapse, a container's
// first child has no top margin, borders and padding lie inside the margins. Tables have fixed
// layout and collapsed borders: a column is as wide as its widest cell width plus padding, and
// on an edge that two cells share the wider border wins.
//
// A block's geometry is relative to its own top left, which is the top left of its margin box.
// A block keeps its node and its lines; Layout does the work again only when the node was
// invalidated or the width changed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolbox/core/VFile.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocNode.h"
#include "toolbox/document/css/CSSRect.h"
#include "toolbox/graphics/VGeometry.h"
#include "toolbox/graphics/VPictureData.h"
#include "toolbox/layout/BackgroundPicture.h"
#include "toolbox/layout/VDocParagraphLayout.h"

namespace nubo {

class VDocImage;
class VDocText;
class VGraphicContext;
class VDocParagraphBlock;
class VDocTableLayout;

// Four lengths in points.
struct VBoxEdges {
  GReal left = 0;
  GReal top = 0;
  GReal right = 0;
  GReal bottom = 0;
  GReal Horizontal() const { return left + right; }
  GReal Vertical() const { return top + bottom; }
  bool operator==(const VBoxEdges&) const = default;
};

// The picture an image node shows, its file read under the document's base folder (a picture
// that a reference holds has no parent to find its document by).
VRefPtr<VPictureData> RetainImagePicture(const VDocImage& image, const VDocText* document);
// The size in points that a picture shows at: the sides that are given (0 or less for none),
// and the picture's own for the others, in its proportions when one side is given. A side
// that neither gives is 0.
std::pair<GReal, GReal> PictureShownSize(GReal width, GReal height, const VPictureData* picture);
// The picture at a URL (a list bullet, a background) read under the document's base folder.
VRefPtr<VPictureData> RetainPictureAt(const VString& url, const VDocText* document);

// What a node's properties say about its box. Border widths count only for sides with a
// visible style; percentages are taken of the width the box is laid out in.
struct VBoxModel {
  VBoxEdges margin;
  VBoxEdges border;
  VBoxEdges padding;
  sRectCSS borderStyle = sRectCSS::All(0);
  sRectCSS borderColor = sRectCSS::All(0);
  GReal radius = 0;
  uLONG background = 0;  // 0xAARRGGBB; transparent draws nothing
  // Made by ResolveBackgroundPicture only. Its clip is the colour's too.
  VBackgroundPicture backgroundPicture;

  static VBoxModel FromNode(const VDocNode& node, GReal referenceWidth);
  // The node's padding alone, as FromNode reads it.
  static VBoxEdges PaddingFrom(const VDocNode& node, GReal referenceWidth);
  // Reads the node's background picture, which FromNode leaves out: it may read a file.
  void ResolveBackgroundPicture(const VDocNode& node, const VDocText* document) {
    backgroundPicture = VBackgroundPicture::FromNode(node, document);
  }
  // The boxes of a border box placed at `borderBox`.
  VBackgroundBoxes BackgroundBoxes(const VRect& borderBox) const;
  // From the margin box's left to the content's: margin, border and padding.
  GReal ContentLeft() const { return margin.left + border.left + padding.left; }
  GReal ContentTop() const { return margin.top + border.top + padding.top; }
  GReal InsetHorizontal() const { return margin.Horizontal() + border.Horizontal() + padding.Horizontal(); }
  GReal InsetVertical() const { return margin.Vertical() + border.Vertical() + padding.Vertical(); }
};

// A length for dumps: points with one decimal.
std::string FormatLength(GReal points);

// A length in points; a percentage is taken of `reference`, auto is 0.
GReal LengthToPoints(const VDimensionCSS& length, GReal reference = 0);

// Draws a background and the four sides of a border inside `borderBox`, for every border
// style (solid, dotted, dashed, double, groove, ridge, inset, outset) and a corner radius.
void DrawBoxBackground(VGraphicContext& gc, const VRect& borderBox, uLONG color, GReal radius);
// A box's colour, then its picture, each clipped to the box's background clip.
void DrawBoxBackgrounds(VGraphicContext& gc, const VBoxModel& box, const VRect& borderBox);
void DrawBoxBorders(VGraphicContext& gc, const VRect& borderBox, const VBoxEdges& widths, const sRectCSS& styles,
                    const sRectCSS& colors, GReal radius);
// The frame that shows where a box lies when frames are shown: a thin dotted grey outline.
void DrawBoxFrame(VGraphicContext& gc, const VRect& box);

enum class eBlockKind { kParagraph, kContainer, kTable };

// Placement options a parent gives a child.
struct VBlockLayoutOptions {
  GReal width = 0;             // available width, margins included
  bool dropTopMargin = false;  // the first child of a container
  sLONG listNumber = 1;        // the number a list item shows
  VPagingValues paging;        // for the paging expressions the block shows
  bool operator==(const VBlockLayoutOptions&) const = default;
};

// A break that a node inside a block sets: the page (or the column) ends at `offset` from the
// block's top.
struct VForcedBreak {
  GReal offset = 0;
  bool page = true;  // else a column break
};

class VDocBlockLayout {
 public:
  explicit VDocBlockLayout(const VDocNode* node) : fNode(node) {}
  virtual ~VDocBlockLayout() = default;
  VDocBlockLayout(const VDocBlockLayout&) = delete;
  VDocBlockLayout& operator=(const VDocBlockLayout&) = delete;

  virtual eBlockKind GetKind() const = 0;
  const VDocNode* GetNode() const { return fNode.Get(); }

  // Lays the block out unless nothing changed since the last time; true when its geometry
  // was made anew.
  bool Layout(const VBlockLayoutOptions& options);
  // Whether Layout with these options would make the geometry anew.
  bool NeedsLayout(const VBlockLayoutOptions& options) const { return !fValid || !(options == fLastOptions); }
  // Marks the block stale, so the next Layout makes it again. Containers and tables mark
  // their children too.
  virtual void Invalidate() { fValid = false; }

  // The height of the margin box.
  GReal GetHeight() const { return fHeight; }
  GReal GetWidth() const { return fWidth; }
  const VBoxModel& GetBox() const { return fBox; }
  // The border box, relative to the block's top left.
  VRect GetBorderBox() const;

  // Where a page may end inside the block, as offsets from its top, increasing and ending
  // with the height: the bottoms of the pieces that are kept whole (a paragraph's lines held
  // together by widow and orphan control or keep-together, a table's rows).
  virtual void CollectBreakOffsets(std::vector<GReal>& offsets) const = 0;
  // The page and column breaks set inside the block, in increasing offsets; one at the
  // height stands for a break after the block. Only tables have them: the breaks after
  // their rows.
  virtual void CollectForcedBreaks(std::vector<VForcedBreak>& breaks) const { (void)breaks; }

  // Draws the block with its top left at `origin`, and what the options show.
  virtual void Draw(VGraphicContext& gc, const VPoint& origin, const VDrawOptions& options) const = 0;
  // The text position (in the block's text space) nearest to a point relative to the block.
  virtual sLONG GetCharIndexFromPos(const VPoint& point) const = 0;
  // The caret before a text position of the block's text space, relative to the block.
  virtual VRect GetCaretRect(sLONG position) const = 0;
  // The paragraph that holds a text position (in a cell, in a container), with its top left
  // added to `ioOffset` relative to this block's; null when none does.
  virtual const VDocParagraphBlock* FindParagraphBlock(sLONG position, VPoint& ioOffset) const = 0;
  // The innermost table that holds a text position, with its top left added to `ioOffset`
  // as FindParagraphBlock does; null (and `ioOffset` unchanged) when no table does.
  virtual const VDocTableLayout* FindTableBlock(sLONG position, VPoint& ioOffset) const = 0;

  // A readable account of the block and what it holds, indented by `depth` levels.
  virtual void Dump(std::string& out, int depth) const = 0;

  // Makes the layout of a node: a paragraph, a container (body, cell, DIV) or a table.
  static std::unique_ptr<VDocBlockLayout> Create(const VDocNode& node);

 protected:
  // Makes the geometry for the options; sets fHeight.
  virtual void DoLayout(const VBlockLayoutOptions& options) = 0;
  void DumpHeader(std::string& out, int depth, const char* kind) const;

  VRefPtr<const VDocNode> fNode;
  const VDocText* fDocument = nullptr;  // where linked pictures are read from
  VBoxModel fBox;
  GReal fWidth = 0;
  GReal fHeight = 0;

 private:
  bool fValid = false;
  VBlockLayoutOptions fLastOptions;
};

// A paragraph in its box.
class VDocParagraphBlock final : public VDocBlockLayout {
 public:
  explicit VDocParagraphBlock(const VDocParagraph& paragraph);
  eBlockKind GetKind() const override { return eBlockKind::kParagraph; }
  void Invalidate() override;
  const VDocParagraphLayout& GetParagraphLayout() const { return fLayout; }
  // The paragraph's top left relative to the block.
  VPoint GetTextOrigin() const { return VPoint(fBox.ContentLeft(), fBox.ContentTop()); }

  void CollectBreakOffsets(std::vector<GReal>& offsets) const override;
  void Draw(VGraphicContext& gc, const VPoint& origin, const VDrawOptions& options) const override;
  sLONG GetCharIndexFromPos(const VPoint& point) const override;
  VRect GetCaretRect(sLONG position) const override;
  const VDocParagraphBlock* FindParagraphBlock(sLONG position, VPoint& ioOffset) const override;
  const VDocTableLayout* FindTableBlock(sLONG, VPoint&) const override { return nullptr; }
  void Dump(std::string& out, int depth) const override;

 private:
  void DoLayout(const VBlockLayoutOptions& options) override;
  VDocParagraphLayout fLayout;
};

// Children stacked vertically: a body, a cell or a DIV.
class VDocContainerLayout final : public VDocBlockLayout {
 public:
  explicit VDocContainerLayout(const VDocNode& node) : VDocBlockLayout(&node) {}
  eBlockKind GetKind() const override { return eBlockKind::kContainer; }
  void Invalidate() override;

  // Lays the children out in a content box of `contentWidth` and stacks them, without the
  // container's own box: a cell's box is its table's to give.
  void LayoutContent(GReal contentWidth, const VPagingValues& paging = {});
  GReal GetContentHeight() const { return fContentHeight; }
  void DrawContent(VGraphicContext& gc, const VPoint& contentOrigin, const VDrawOptions& options) const;
  sLONG GetContentCharIndexFromPos(const VPoint& point) const;
  VRect GetContentCaretRect(sLONG position) const;
  const VDocParagraphBlock* FindParagraphInContent(sLONG position, VPoint& ioOffset) const;
  const VDocTableLayout* FindTableInContent(sLONG position, VPoint& ioOffset) const;
  // Whether [start, end) of the container's text (end below 0: its end) shows the page number
  // or count: a header or footer that does is laid out for each page.
  bool HasPagingExpressions(sLONG start = 0, sLONG end = -1) const {
    return nubo::HasPagingExpressions(*fNode, start, end);
  }
  void DumpContent(std::string& out, int depth) const;

  void CollectBreakOffsets(std::vector<GReal>& offsets) const override;
  void Draw(VGraphicContext& gc, const VPoint& origin, const VDrawOptions& options) const override;
  sLONG GetCharIndexFromPos(const VPoint& point) const override;
  VRect GetCaretRect(sLONG position) const override;
  const VDocParagraphBlock* FindParagraphBlock(sLONG position, VPoint& ioOffset) const override;
  const VDocTableLayout* FindTableBlock(sLONG position, VPoint& ioOffset) const override;
  void Dump(std::string& out, int depth) const override;

 private:
  void DoLayout(const VBlockLayoutOptions& options) override;
  void SyncChildren();

  std::vector<std::unique_ptr<VDocBlockLayout>> fChildren;
  std::vector<GReal> fChildTops;  // relative to the content box
  GReal fContentHeight = 0;
  GReal fContentWidth = -1;
};

// A table with fixed layout and collapsed borders.
class VDocTableLayout final : public VDocBlockLayout {
 public:
  explicit VDocTableLayout(const VDocNode& table) : VDocBlockLayout(&table) {}
  eBlockKind GetKind() const override { return eBlockKind::kTable; }
  void Invalidate() override;

  sLONG GetColumnCount() const { return static_cast<sLONG>(fColumnWidths.size()); }
  const std::vector<GReal>& GetColumnWidths() const { return fColumnWidths; }
  // The grid's left edge, relative to the block.
  GReal GetGridLeft() const { return fTableLeft; }

  void CollectBreakOffsets(std::vector<GReal>& offsets) const override;
  void CollectForcedBreaks(std::vector<VForcedBreak>& breaks) const override;
  void Draw(VGraphicContext& gc, const VPoint& origin, const VDrawOptions& options) const override;
  sLONG GetCharIndexFromPos(const VPoint& point) const override;
  VRect GetCaretRect(sLONG position) const override;
  const VDocParagraphBlock* FindParagraphBlock(sLONG position, VPoint& ioOffset) const override;
  const VDocTableLayout* FindTableBlock(sLONG position, VPoint& ioOffset) const override;
  void Dump(std::string& out, int depth) const override;

 private:
  struct Cell {
    std::unique_ptr<VDocContainerLayout> content;
    VRect box;         // the grid cell, relative to the table block
    VBoxEdges border;  // collapsed widths of its four sides
    sRectCSS styles = sRectCSS::All(0);
    sRectCSS colors = sRectCSS::All(0);
    VBoxEdges padding;
    GReal contentTop = 0;  // from the box's top, vertical alignment applied
    uLONG background = 0;
    VBackgroundPicture backgroundPicture;
  };
  struct Row {
    VRefPtr<const VDocNode> node;
    uLONG background = 0;
    VBackgroundPicture backgroundPicture;
    std::vector<Cell> cells;  // a missing cell has no content
    GReal top = 0;
    GReal height = 0;
  };
  void DoLayout(const VBlockLayoutOptions& options) override;
  void ResolveColumns(GReal availableWidth);
  void CollapseBorders();
  const Cell* FindCell(sLONG position) const;

  std::vector<Row> fRows;
  std::vector<GReal> fColumnWidths;
  GReal fTableLeft = 0;  // the grid's left edge, relative to the block
};

}  // namespace nubo
