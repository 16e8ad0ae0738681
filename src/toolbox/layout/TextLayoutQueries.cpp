// Questions about pages (where a position lies, what a point hits), drawing and dumps.
#include <algorithm>

#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

// Opaque white: the colour is packed as 0xAARRGGBB, so the leading FF is full alpha.
constexpr uLONG kPaperColor = 0xFFFFFFFF;
constexpr size_t kDumpTextLength = 20;

// With frames shown, a header is labelled above its box and a footer below it with what it
// is: "Header - Section 2 - First page" (no section for one that every section shares).
constexpr uLONG kAreaLabelColor = 0xFF5B7FC4;
constexpr GReal kAreaLabelAbove = 2;  // from the header's top to the label's baseline
constexpr GReal kAreaLabelBelow = 9;  // from the footer's bottom to the label's baseline
constexpr const char* kAreaLabelSeparator = " - ";

// Gives the wording for a page kind that has its own header or footer. The default covers the
// right page, so a caller must filter out kPAGE_SECTION_ALL first, as AreaLabel does, or it would
// be labelled as a right page.
eDisplayText PageKindText(ePageSection kind) {
  switch (kind) {
    case kPAGE_SECTION_FIRST:
      return eDisplayText::kFirstPage;
    case kPAGE_SECTION_LEFT:
      return eDisplayText::kLeftPage;
    default:
      return eDisplayText::kRightPage;
  }
}

// Builds the label from the area's class name alone, adding each part only when the class carries
// it. A footer for left pages of section 1 gets the footer, section and left page texts joined by
// separators; a shared one gets just the first.
VString AreaLabel(eDisplayText what, const VDocNode& area) {
  VString label = GetDisplayText(what);
  const sLONG section = VDocNode::GetPageSectionIndexFromClass(area.GetClass());
  if (section > 0)
    label += VString(kAreaLabelSeparator) + GetDisplayText(eDisplayText::kSection) + VString(" ") +
             VString::FromLong(section);
  // Starting from kPAGE_SECTION_ALL means that a class naming no page kind adds no third part.
  ePageSection kind = kPAGE_SECTION_ALL;
  VDocNode::IsClassPageSection(area.GetClass(), &kind, false);
  if (kind != kPAGE_SECTION_ALL) label += VString(kAreaLabelSeparator) + GetDisplayText(PageKindText(kind));
  return label;
}

// Places labels in page coordinates, where y grows downward. A header at y 36 has its baseline at
// 34; a footer at y 700 that is 30 high has its baseline at 739.
void DrawAreaLabels(VGraphicContext& gc, const VPageLayout& page) {
  if (page.header && page.header->GetNode()) {
    const VPoint at(page.headerAt.GetX(), page.headerAt.GetY() - kAreaLabelAbove);
    DrawDisplayLabel(gc, AreaLabel(eDisplayText::kHeader, *page.header->GetNode()), at, kAreaLabelColor);
  }
  if (page.footer && page.footer->GetNode()) {
    const VPoint at(page.footerAt.GetX(), page.footerAt.GetY() + page.footer->GetHeight() + kAreaLabelBelow);
    DrawDisplayLabel(gc, AreaLabel(eDisplayText::kFooter, *page.footer->GetNode()), at, kAreaLabelColor);
  }
}

const char* PageKindName(ePageSection kind) {
  switch (kind) {
    case kPAGE_SECTION_FIRST:
      return "first";
    case kPAGE_SECTION_LEFT:
      return "left";
    case kPAGE_SECTION_RIGHT:
      return "right";
    default:
      return "all";
  }
}

// Writes left, top, width and height, as in [72.0,72.0 468.0x648.0].
std::string RectText(const VRect& r) {
  return "[" + FormatLength(r.GetLeft()) + "," + FormatLength(r.GetTop()) + " " + FormatLength(r.GetWidth()) + "x" +
         FormatLength(r.GetHeight()) + "]";
}

}  // namespace

// Maps a text position to an index into fBlocks, or -1 when there are none. The child index is
// clamped at both ends, so with three blocks a result of 5 becomes 2 and a negative one becomes 0.
sLONG VDocTextLayout::FindBlock(sLONG position) const {
  if (fBlocks.empty()) return -1;
  const sLONG child = std::max<sLONG>(0, fDocument->FindChildAt(position));
  return std::min<sLONG>(child, static_cast<sLONG>(fBlocks.size()) - 1);
}

VPageCaret VDocTextLayout::GetCaret(sLONG position) const {
  VPageCaret caret;
  const sLONG block = FindBlock(position);
  if (block < 0) return caret;
  // The block answers relative to its own top left; BlockToPage turns that into a page and a
  // rectangle on it.
  const VPageRect placed =
      BlockToPage(static_cast<size_t>(block), fBlocks[static_cast<size_t>(block)].layout->GetCaretRect(position));
  caret.page = placed.page;
  caret.rect = placed.rect;
  return caret;
}

// Without blocks this is the page that a default VPageCaret holds.
sLONG VDocTextLayout::GetPageOfPosition(sLONG position) const { return GetCaret(position).page; }

sLONG VDocTextLayout::GetCharIndexFromPoint(sLONG page, const VPoint& point) const {
  if (page < 0 || page >= GetPageCount()) return 0;
  const VPageLayout& layout = fPages[static_cast<size_t>(page)];
  if (layout.slices.empty()) return 0;
  // The slice of the point's column whose band holds it, else the nearest one.
  const VPageSlice* best = nullptr;
  GReal bestDistance = 0;
  for (const VPageSlice& slice : layout.slices) {
    const GReal top = slice.at.GetY();
    const GReal bottom = top + slice.to - slice.from;
    // Zero inside the band, else the gap to its nearer edge. For a band from 72 to 272, a point at
    // 60 gives 12 and one at 300 gives 28.
    const GReal dy = point.GetY() < top ? top - point.GetY() : (point.GetY() >= bottom ? point.GetY() - bottom : 0);
    const GReal left = slice.at.GetX();
    const GReal right = left + slice.block->GetWidth();
    const GReal dx = point.GetX() < left ? left - point.GetX() : (point.GetX() > right ? point.GetX() - right : 0);
    // The sum of both gaps, so a point beside one column and level with it prefers that column to
    // one further across. It is 0 inside a slice.
    const GReal distance = dx + dy;
    // The strict comparison keeps the earlier slice on a tie.
    if (!best || distance < bestDistance) {
      best = &slice;
      bestDistance = distance;
    }
  }
  if (!best) return 0;
  // Turns page y into block y, since the slice shows the block from `from` on. With the slice at
  // 72 and `from` 100, a point at 90 becomes 118. The clamp keeps a point above or below the band
  // within the part of the block that this page shows.
  const GReal y = std::clamp(point.GetY() - best->at.GetY() + best->from, best->from, best->to);
  return best->block->GetCharIndexFromPos(VPoint(point.GetX() - best->at.GetX(), y));
}

// Paints back to front: paper, background, floats behind the text, header, body, column rules,
// footer, labels, floats in front. Changing the order changes what covers what.
void VDocTextLayout::DrawPage(VGraphicContext& gc, sLONG page, const VPoint& origin, GReal scale) const {
  if (page < 0 || page >= GetPageCount()) return;
  const VPageLayout& layout = fPages[static_cast<size_t>(page)];
  const VAffineTransform saved = gc.GetTransform();
  // Translating before scaling keeps `origin` in the caller's units; all drawing after this is in
  // page coordinates.
  gc.Translate(origin.GetX(), origin.GetY());
  gc.Scale(scale, scale);
  gc.SetFillColor(VColor(kPaperColor));
  gc.FillRect(layout.paper);
  if (fShowBackground) DrawPageBackground(gc, layout);
  auto drawFloats = [&](bool inFront) {
    for (const VPageFloat& f : layout.floats)
      if (f.inFront == inFront) DrawFloat(gc, f);
  };
  drawFloats(false);
  // A header or footer taller than the page leaves to the body what the page keeps for it.
  auto drawArea = [&](const VDocContainerLayout* area, const VPoint& at, GReal top, GReal bottom) {
    if (!area) return;
    if (!layout.areasCut) {
      area->Draw(gc, at, fShow);
      return;
    }
    // Each clip is saved and restored around its own area, so it does not narrow what is drawn
    // next.
    gc.SaveClip();
    gc.ClipRect(VRect(layout.paper.GetLeft(), top, layout.paper.GetWidth(), bottom - top));
    area->Draw(gc, at, fShow);
    gc.RestoreClip();
  };
  // The header may use the strip from the paper's top to the body's top, the footer the one from
  // the body's bottom to the paper's bottom.
  drawArea(layout.header, layout.headerAt, layout.paper.GetTop(), layout.body.GetTop());
  for (const VPageSlice& slice : layout.slices) {
    gc.SaveClip();
    // Only the slice's band of the block shows; sideways borders may hang into the margins.
    gc.ClipRect(VRect(layout.paper.GetLeft(), slice.at.GetY(), layout.paper.GetWidth(), slice.to - slice.from));
    // Moves the block up by the part that earlier slices show. With the slice at 72 and `from` 100
    // the block starts at -28, which puts its offset 100 exactly at 72.
    slice.block->Draw(gc, VPoint(slice.at.GetX(), slice.at.GetY() - slice.from), fShow);
    gc.RestoreClip();
  }
  DrawColumnRules(gc, layout);
  drawArea(layout.footer, layout.footerAt, layout.body.GetBottom(), layout.paper.GetBottom());
  if (fShow.frames) DrawAreaLabels(gc, layout);
  drawFloats(true);
  // Undoes the translation and scale for the caller.
  gc.SetTransform(saved);
}

// Pages count from 1 here, while line numbers count from 0 within their paragraph.
std::string VDocTextLayout::Dump() const {
  std::string out;
  for (size_t p = 0; p < fPages.size(); ++p) {
    const VPageLayout& page = fPages[p];
    out += "page " + std::to_string(p + 1) + " (" + FormatLength(page.paper.GetWidth()) + "x" +
           FormatLength(page.paper.GetHeight()) + ") section " + std::to_string(page.section) + " " +
           PageKindName(page.kind) + " body " + RectText(page.body) + "\n";
    if (page.header) {
      out += "  header at " + FormatLength(page.headerAt.GetX()) + "," + FormatLength(page.headerAt.GetY()) + "\n";
      page.header->Dump(out, 2);
    }
    for (const VPageSlice& slice : page.slices) {
      const VDocBlockLayout& block = *slice.block;
      out += "  ";
      if (block.GetKind() == eBlockKind::kParagraph) {
        // The kind check above is what makes this cast valid.
        const auto& paragraph = static_cast<const VDocParagraphBlock&>(block);
        std::string text = static_cast<const VDocParagraph&>(*block.GetNode()).GetText().ToUTF8();
        if (text.size() > kDumpTextLength) text = text.substr(0, kDumpTextLength);
        out += "paragraph \"" + text + "\"";
        // The lines whose top lies in the slice.
        const auto& lines = paragraph.GetParagraphLayout().GetLines();
        // Line tops are relative to the text, slice bounds to the block, so margin, border and
        // padding are added before comparing.
        const GReal top = paragraph.GetTextOrigin().GetY();
        sLONG first = -1, last = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
          const GReal y = top + lines[i].top;
          if (y + 1e-6 >= slice.from && y < slice.to - 1e-6) {
            if (first < 0) first = static_cast<sLONG>(i);
            last = static_cast<sLONG>(i);
          }
        }
        out += " [" + FormatLength(slice.from) + "," + FormatLength(slice.to) + ") at " +
               FormatLength(slice.at.GetX()) + "," + FormatLength(slice.at.GetY());
        // No line range is written when no line starts in the slice.
        if (first >= 0) out += " lines " + std::to_string(first) + "-" + std::to_string(last);
        out += "\n";
      } else {
        out += block.GetKind() == eBlockKind::kTable ? "table" : "container";
        out += " [" + FormatLength(slice.from) + "," + FormatLength(slice.to) + ") at " +
               FormatLength(slice.at.GetX()) + "," + FormatLength(slice.at.GetY()) + "\n";
      }
    }
    if (page.footer) {
      out += "  footer at " + FormatLength(page.footerAt.GetX()) + "," + FormatLength(page.footerAt.GetY()) + "\n";
      page.footer->Dump(out, 2);
    }
    // Floats are listed in stored order, not in drawing order.
    for (const VPageFloat& f : page.floats)
      out += std::string("  float ") + (f.inFront ? "front " : "behind ") + RectText(f.bounds) + "\n";
  }
  return out;
}

}  // namespace nubo
