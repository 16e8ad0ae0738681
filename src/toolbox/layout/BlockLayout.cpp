// Paragraph blocks and containers: boxes stacked from top to bottom.
#include <algorithm>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/DisplayTexts.h"
#include "toolbox/layout/ListNumbering.h"
#include "toolbox/layout/VDocBlockLayout.h"

namespace nubo {

namespace {

// Widow and orphan control keeps this many lines together at either end of a paragraph.
constexpr size_t kWidowOrphanLines = 2;
// CollectBreakOffsets compares the node's value with this: a paragraph that has it offers no break
// between its lines, only the one at its end.
constexpr sLONG kPageBreakInsideAvoid = 0;

// A break after a paragraph shows, with hidden characters, as its name and a line after its
// last line: dotted for a page break, dashed for a column break, double for a section break.
constexpr uLONG kBreakMarkColor = 0xFF5B7FC4;
constexpr GReal kBreakMarkWidth = 0.75;
constexpr GReal kBreakMarkDash = 3;
constexpr GReal kBreakMarkDoubleGap = 1.5;
constexpr GReal kBreakMarkIndent = 10;    // room for the paragraph mark
constexpr GReal kBreakLabelGap = 3;       // between the name and the line
constexpr GReal kBreakLabelBaseline = 2;  // centres the name's small letters on the line

// Draws the mark from `left` to `right` at height `y`. A paragraph with several breaks shows one
// name: a section break goes before a page break, and that before a column break. Without a break,
// or with no room, nothing is drawn.
void DrawBreakMark(VGraphicContext& gc, const VDocNode& node, GReal left, GReal right, GReal y) {
  const bool section = node.GetSectionBreakAfter() != 0;
  const bool page = node.GetPageBreakAfter() != 0;
  const bool column = node.GetColumnBreakAfter() != 0;
  if ((!section && !page && !column) || right <= left) return;
  const eDisplayText name =
      section ? eDisplayText::kSectionBreak : (page ? eDisplayText::kPageBreak : eDisplayText::kColumnBreak);
  // The label's return value moves the start of the line past the name. The room is tested again
  // afterwards, so in a narrow space the name may stand without a line.
  left += DrawDisplayLabel(gc, GetDisplayText(name), VPoint(left, y + kBreakLabelBaseline), kBreakMarkColor);
  left += kBreakLabelGap;
  if (right <= left) return;
  gc.SetLineColor(VColor(kBreakMarkColor));
  gc.SetLineWidth(kBreakMarkWidth);
  if (section) {
    gc.DrawLine(VPoint(left, y - kBreakMarkDoubleGap), VPoint(right, y - kBreakMarkDoubleGap));
    gc.DrawLine(VPoint(left, y), VPoint(right, y));
    return;
  }
  gc.SetLineDashPattern(page ? std::vector<GReal>{kBreakMarkWidth, kBreakMarkWidth * 2}
                             : std::vector<GReal>{kBreakMarkDash, kBreakMarkDash});
  gc.DrawLine(VPoint(left, y), VPoint(right, y));
  // The pattern stays set in the context, so it is cleared lest later lines come out dashed.
  gc.SetLineDashPattern({});
}

// The width a node sets for its content, no less than its minimum width; 0 for auto.
GReal ExplicitWidth(const VDocPropertyReader& node, GReal reference) {
  // A minimum width counts only beside a set width: width 40 with minimum 60 gives 60, but an auto
  // width gives 0 whatever the minimum.
  const GReal width = LengthToPoints(node.GetWidth(), reference);
  return width > 0 ? std::max(width, LengthToPoints(node.GetMinWidth(), reference)) : 0;
}

}  // namespace

std::unique_ptr<VDocBlockLayout> VDocBlockLayout::Create(const VDocNode& node) {
  switch (node.GetType()) {
    case kDOC_NODE_TYPE_PARAGRAPH:
      return std::make_unique<VDocParagraphBlock>(static_cast<const VDocParagraph&>(node));
    case kDOC_NODE_TYPE_TABLE:
      return std::make_unique<VDocTableLayout>(node);
    default:
      return std::make_unique<VDocContainerLayout>(node);
  }
}

// Returns whether anything was laid out; false means the last result still serves. The box must be
// filled before DoLayout, which takes its insets from fBox, and the options and the valid flag are
// stored only once DoLayout is done.
bool VDocBlockLayout::Layout(const VBlockLayoutOptions& options) {
  if (!NeedsLayout(options)) return false;
  fDocument = fNode->GetDocumentNode();
  // Percentages are of the width, the vertical ones too: at a width of 200 a top margin of 10% is
  // 20.
  fBox = VBoxModel::FromNode(*fNode, options.width);
  fBox.ResolveBackgroundPicture(*fNode, fDocument);
  // The margin is cleared in the box itself, before DoLayout, so the border box, the content's top
  // and the height agree on it.
  if (options.dropTopMargin) fBox.margin.top = 0;
  DoLayout(options);
  fLastOptions = options;
  fValid = true;
  return true;
}

// fWidth and fHeight include the margins, and the result is relative to the block's outer top left
// corner. With a width of 200 and margins of 10 left and 20 right it begins at 10 and is 170 wide.
VRect VDocBlockLayout::GetBorderBox() const {
  return VRect(fBox.margin.left, fBox.margin.top, fWidth - fBox.margin.Horizontal(), fHeight - fBox.margin.Vertical());
}

// Writes no line end, so a caller can add to the line before closing it. Side margins show only in
// the position and size of the box.
void VDocBlockLayout::DumpHeader(std::string& out, int depth, const char* kind) const {
  const VRect box = GetBorderBox();
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += kind;
  out += " [" + FormatLength(box.GetLeft()) + "," + FormatLength(box.GetTop()) + " " + FormatLength(box.GetWidth()) +
         "x" + FormatLength(box.GetHeight()) + "]";
  if (fBox.margin.top != 0 || fBox.margin.bottom != 0)
    out += " margin " + FormatLength(fBox.margin.top) + "/" + FormatLength(fBox.margin.bottom);
  if (fBox.border.Horizontal() + fBox.border.Vertical() > 0)
    out += " border " + FormatLength(fBox.border.left) + "," + FormatLength(fBox.border.top) + "," +
           FormatLength(fBox.border.right) + "," + FormatLength(fBox.border.bottom);
  if (fBox.padding.Horizontal() + fBox.padding.Vertical() > 0)
    out += " padding " + FormatLength(fBox.padding.left) + "," + FormatLength(fBox.padding.top) + "," +
           FormatLength(fBox.padding.right) + "," + FormatLength(fBox.padding.bottom);
}

// --- Paragraphs ---------------------------------------------------------------------------

VDocParagraphBlock::VDocParagraphBlock(const VDocParagraph& paragraph)
    : VDocBlockLayout(&paragraph), fLayout(&paragraph) {}

void VDocParagraphBlock::Invalidate() {
  VDocBlockLayout::Invalidate();
  fLayout.Invalidate();
}

void VDocParagraphBlock::DoLayout(const VBlockLayoutOptions& options) {
  fWidth = options.width;
  GReal minHeight = 0;
  VParagraphLayoutOptions paragraphOptions;
  {
    // Read before the lines are laid out, which may call the host.
    const VDocPropertyReader node(*fNode);
    const GReal explicitWidth = ExplicitWidth(node, options.width);
    // The insets come on top of the set width, but the paragraph never grows past the width
    // offered. Offered 300 with insets of 20, a width of 200 gives 220, and one of 400 gives 300,
    // which leaves 280 for the lines.
    if (explicitWidth > 0) fWidth = std::min(options.width, explicitWidth + fBox.InsetHorizontal());
    minHeight = LengthToPoints(node.GetMinHeight(), options.width);
  }
  paragraphOptions.width = std::max<GReal>(0, fWidth - fBox.InsetHorizontal());
  paragraphOptions.listNumber = options.listNumber;
  const VDocText* document = fDocument;
  // The resolver holds a plain pointer and does not keep the document alive. A null document sends
  // the URL to the shared picture manager.
  paragraphOptions.pictureResolver = [document](const VString& url) { return RetainPictureAt(url, document); };
  paragraphOptions.document = document;
  paragraphOptions.paging = options.paging;
  fLayout.Layout(paragraphOptions);
  GReal content = fLayout.GetHeight();
  content = std::max(content, minHeight);
  fHeight = content + fBox.InsetVertical();
}

// The heights count from the block's outer top. The full height comes last, even for a paragraph
// kept together.
void VDocParagraphBlock::CollectBreakOffsets(std::vector<GReal>& offsets) const {
  const auto& lines = fLayout.GetLines();
  const VDocPropertyReader node(*fNode);
  const bool keepTogether = node.GetPageBreakInside() == kPageBreakInsideAvoid;
  const size_t held = node.GetWidowsAndOrphans() != 0 ? kWidowOrphanLines : 1;
  // A page may end after line i when at least `held` lines stand before and after the break.
  if (!keepTogether && lines.size() >= 2 * held) {
    // `i` is the last line before the break. Five lines with two held give i = 1 and 2, so breaks
    // after the second and third lines; three lines give none, being fewer than four.
    for (size_t i = held - 1; i + held < lines.size(); ++i)
      offsets.push_back(fBox.ContentTop() + lines[i].top + lines[i].height);
  }
  offsets.push_back(fHeight);
}

void VDocParagraphBlock::Draw(VGraphicContext& gc, const VPoint& origin, const VDrawOptions& options) const {
  VRect box = GetBorderBox();
  box.SetPosBy(origin.GetX(), origin.GetY());
  DrawBoxBackgrounds(gc, fBox, box);
  DrawBoxBorders(gc, box, fBox.border, fBox.borderStyle, fBox.borderColor, fBox.radius);
  const VPoint text = GetTextOrigin();
  fLayout.Draw(gc, VPoint(origin.GetX() + text.GetX(), origin.GetY() + text.GetY()), options);
  const auto& lines = fLayout.GetLines();
  if (options.hiddenCharacters && !lines.empty()) {
    // The mark runs from after the paragraph mark to the right edge, halfway up the letters.
    const VLayoutLine& last = lines.back();
    // Baseline and ascent are taken from the top of the text: a baseline of 20 with an ascent of
    // 12 puts the mark at 16.
    const GReal y = origin.GetY() + text.GetY() + last.baseline - last.ascent / 3;
    DrawBreakMark(gc, *fNode, origin.GetX() + text.GetX() + last.left + last.width + kBreakMarkIndent,
                  origin.GetX() + fWidth - fBox.margin.right - fBox.border.right - fBox.padding.right, y);
  }
}

// fLayout counts characters from the paragraph's start, while callers' positions include the
// node's text start, so it is added here and taken off in GetCaretRect.
sLONG VDocParagraphBlock::GetCharIndexFromPos(const VPoint& point) const {
  const VPoint text = GetTextOrigin();
  return fNode->GetTextStart() +
         fLayout.GetCharIndexFromPos(VPoint(point.GetX() - text.GetX(), point.GetY() - text.GetY()));
}

VRect VDocParagraphBlock::GetCaretRect(sLONG position) const {
  const VCaretMetrics caret = fLayout.GetCaretMetricsFromCharIndex(position - fNode->GetTextStart());
  const VPoint text = GetTextOrigin();
  return VRect(text.GetX() + caret.x, text.GetY() + caret.top, 0, caret.bottom - caret.top);
}

// Ends the descent through the containers, which have by now moved the offset to this block's
// corner, so it is left alone.
const VDocParagraphBlock* VDocParagraphBlock::FindParagraphBlock(sLONG, VPoint&) const { return this; }

void VDocParagraphBlock::Dump(std::string& out, int depth) const {
  DumpHeader(out, depth, "paragraph");
  out += " lines " + std::to_string(fLayout.GetLines().size()) + "\n";
  const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
  const std::string lines = fLayout.Dump().ToUTF8();
  size_t start = 0;
  while (start < lines.size()) {
    // The last line may lack a line end. A final line end adds no empty line, as `start` then
    // equals the size and the loop stops.
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    out += indent + lines.substr(start, end - start) + "\n";
    start = end + 1;
  }
}

// --- Containers ---------------------------------------------------------------------------

void VDocContainerLayout::Invalidate() {
  VDocBlockLayout::Invalidate();
  // DoLayout never passes a width below 0, so -1 matches no width it lays out.
  fContentWidth = -1;
  for (auto& child : fChildren) child->Invalidate();
}

// A layout that is kept brings its results along, so Layout may skip it. When A, B, C becomes A,
// X, C, A is moved over, B is dropped because it no longer has this parent, X is created while C
// waits, and then C is moved over.
void VDocContainerLayout::SyncChildren() {
  // Keeps the layouts of children that are still there, in the node's order. Children keep
  // their order through edits, so one pass matches them: an old layout whose node has left
  // the container, or now stands before the child at hand, is dropped; one whose node stands
  // further on waits for it.
  std::vector<std::unique_ptr<VDocBlockLayout>> children;
  children.reserve(static_cast<size_t>(fNode->GetChildCount()));
  size_t old = 0;
  for (sLONG i = 0; i < fNode->GetChildCount(); ++i) {
    const VDocNode* node = fNode->GetChild(i);
    // The parent is tested before the index, since the index of a node that has left says nothing
    // about this container.
    while (old < fChildren.size() &&
           (fChildren[old]->GetNode()->GetParent() != fNode.Get() || fChildren[old]->GetNode()->GetChildIndex() < i))
      ++old;
    if (old < fChildren.size() && fChildren[old]->GetNode() == node)
      children.push_back(std::move(fChildren[old++]));
    else
      children.push_back(Create(*node));
  }
  fChildren = std::move(children);
}

// Stacks the children downwards from 0, with tops relative to the content box. Their heights
// include their margins, so margins of neighbours add up: 10 below and 5 above leave 15 between
// the borders.
void VDocContainerLayout::LayoutContent(GReal contentWidth, const VPagingValues& paging) {
  SyncChildren();
  fContentWidth = contentWidth;
  fChildTops.clear();
  GReal y = 0;
  // The counter is shown the children in order, list items or not, and starts anew with every pass
  // over this container.
  VListCounter lists;
  for (size_t i = 0; i < fChildren.size(); ++i) {
    VBlockLayoutOptions options;
    options.width = contentWidth;
    options.dropTopMargin = i == 0;
    options.listNumber = lists.Next(*fChildren[i]->GetNode());
    options.paging = paging;
    fChildren[i]->Layout(options);
    fChildTops.push_back(y);
    y += fChildren[i]->GetHeight();
  }
  fContentHeight = y;
}

void VDocContainerLayout::DoLayout(const VBlockLayoutOptions& options) {
  fWidth = options.width;
  // A height is a least height, as a row's is; content shorter than the box lies where the
  // box's vertical alignment puts it. Read before the content is laid out, which may call the host.
  GReal least = 0;
  sLONG align = 0;
  {
    const VDocPropertyReader node(*fNode);
    const GReal explicitWidth = ExplicitWidth(node, options.width);
    // Unlike a paragraph, a container may become wider than the width offered: a set width of 400
    // with insets of 20 gives 420 in a space of 300.
    if (explicitWidth > 0) fWidth = explicitWidth + fBox.InsetHorizontal();
    least =
        std::max(LengthToPoints(node.GetMinHeight(), options.width), LengthToPoints(node.GetHeight(), options.width));
    align = node.GetVerticalAlign();
  }
  LayoutContent(std::max<GReal>(0, fWidth - fBox.InsetHorizontal()), options.paging);
  // `content` is never less than the children's height, so `room` is 0 or more. Children of 60 in
  // a least height of 100 move down by 20 when centred and by 40 at the bottom.
  const GReal content = std::max(fContentHeight, least);
  const GReal room = content - fContentHeight;
  const GReal shift = align == kStyleJustMiddle ? room / 2 : (align == kStyleJustBottom ? room : 0);
  // Moving the tops themselves lets drawing, hit testing, carets and break offsets follow without
  // knowing of the alignment.
  for (GReal& top : fChildTops) top += shift;
  fHeight = content + fBox.InsetVertical();
}

void VDocContainerLayout::CollectBreakOffsets(std::vector<GReal>& offsets) const {
  const GReal top = fBox.ContentTop();
  for (size_t i = 0; i + 1 < fChildren.size(); ++i) {
    std::vector<GReal> inner;
    fChildren[i]->CollectBreakOffsets(inner);
    // A child's offsets count from its own top, so its place is added: a content top of 5, a child
    // at 40 and an offset of 12 give 57.
    for (GReal offset : inner) offsets.push_back(top + fChildTops[i] + offset);
  }
  offsets.push_back(fHeight);
}

void VDocContainerLayout::DrawContent(VGraphicContext& gc, const VPoint& contentOrigin,
                                      const VDrawOptions& options) const {
  for (size_t i = 0; i < fChildren.size(); ++i)
    fChildren[i]->Draw(gc, VPoint(contentOrigin.GetX(), contentOrigin.GetY() + fChildTops[i]), options);
}

void VDocContainerLayout::Draw(VGraphicContext& gc, const VPoint& origin, const VDrawOptions& options) const {
  VRect box = GetBorderBox();
  box.SetPosBy(origin.GetX(), origin.GetY());
  DrawBoxBackgrounds(gc, fBox, box);
  DrawBoxBorders(gc, box, fBox.border, fBox.borderStyle, fBox.borderColor, fBox.radius);
  if (options.frames) DrawBoxFrame(gc, box);
  DrawContent(gc, VPoint(origin.GetX() + fBox.ContentLeft(), origin.GetY() + fBox.ContentTop()), options);
}

// An empty container answers with its text start. With tops of 0, 30 and 70, a height of 30
// already belongs to the second child, -5 to the first and 200 to the last.
sLONG VDocContainerLayout::GetContentCharIndexFromPos(const VPoint& point) const {
  if (fChildren.empty()) return fNode->GetTextStart();
  // The child whose band holds the point's height; above the first or below the last, those.
  size_t index = 0;
  while (index + 1 < fChildren.size() && point.GetY() >= fChildTops[index + 1]) ++index;
  return fChildren[index]->GetCharIndexFromPos(VPoint(point.GetX(), point.GetY() - fChildTops[index]));
}

VRect VDocContainerLayout::GetContentCaretRect(sLONG position) const {
  if (fChildren.empty()) return VRect();
  // A negative answer from FindChildAt has to be raised to 0 before the cast below, which would
  // turn it into a huge index.
  const sLONG child = std::max<sLONG>(0, fNode->FindChildAt(position - fNode->GetTextStart()));
  // The child layouts catch up with the node only in SyncChildren, so the index is also held to
  // the layouts there are.
  const size_t index = std::min(static_cast<size_t>(child), fChildren.size() - 1);
  VRect caret = fChildren[index]->GetCaretRect(position);
  caret.SetPosBy(0, fChildTops[index]);
  return caret;
}

// `ioOffset` gathers the way down to the paragraph: this level adds the child's top, and a child
// container then adds its own content corner.
const VDocParagraphBlock* VDocContainerLayout::FindParagraphInContent(sLONG position, VPoint& ioOffset) const {
  if (fChildren.empty()) return nullptr;
  const sLONG child = std::max<sLONG>(0, fNode->FindChildAt(position - fNode->GetTextStart()));
  const size_t index = std::min(static_cast<size_t>(child), fChildren.size() - 1);
  ioOffset.SetPosBy(0, fChildTops[index]);
  return fChildren[index]->FindParagraphBlock(position, ioOffset);
}

const VDocParagraphBlock* VDocContainerLayout::FindParagraphBlock(sLONG position, VPoint& ioOffset) const {
  ioOffset.SetPosBy(fBox.ContentLeft(), fBox.ContentTop());
  return FindParagraphInContent(position, ioOffset);
}

const VDocTableLayout* VDocContainerLayout::FindTableInContent(sLONG position, VPoint& ioOffset) const {
  if (fChildren.empty()) return nullptr;
  const sLONG child = std::max<sLONG>(0, fNode->FindChildAt(position - fNode->GetTextStart()));
  const size_t index = std::min(static_cast<size_t>(child), fChildren.size() - 1);
  // Works on a copy, so the caller's offset changes only when a table is found;
  // FindParagraphInContent, by contrast, moves it at once.
  VPoint offset = ioOffset + VPoint(0, fChildTops[index]);
  const VDocTableLayout* table = fChildren[index]->FindTableBlock(position, offset);
  if (table) ioOffset = offset;
  return table;
}

const VDocTableLayout* VDocContainerLayout::FindTableBlock(sLONG position, VPoint& ioOffset) const {
  VPoint offset = ioOffset + VPoint(fBox.ContentLeft(), fBox.ContentTop());
  const VDocTableLayout* table = FindTableInContent(position, offset);
  if (table) ioOffset = offset;
  return table;
}

// Takes the content corner off the point on the way in; GetCaretRect adds it to the caret on the
// way out.
sLONG VDocContainerLayout::GetCharIndexFromPos(const VPoint& point) const {
  return GetContentCharIndexFromPos(VPoint(point.GetX() - fBox.ContentLeft(), point.GetY() - fBox.ContentTop()));
}

VRect VDocContainerLayout::GetCaretRect(sLONG position) const {
  VRect caret = GetContentCaretRect(position);
  caret.SetPosBy(fBox.ContentLeft(), fBox.ContentTop());
  return caret;
}

void VDocContainerLayout::DumpContent(std::string& out, int depth) const {
  for (size_t i = 0; i < fChildren.size(); ++i) {
    std::string child;
    fChildren[i]->Dump(child, depth);
    // Children dump relative to themselves; their place in the container leads the block.
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += "@" + FormatLength(fChildTops[i]) + "\n" + child;
  }
}

void VDocContainerLayout::Dump(std::string& out, int depth) const {
  DumpHeader(out, depth, "container");
  out += "\n";
  DumpContent(out, depth + 1);
}

}  // namespace nubo
