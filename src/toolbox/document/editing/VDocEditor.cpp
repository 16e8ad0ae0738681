// Locating positions, and replacing text across the structure.
#include "toolbox/document/editing/VDocEditor.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "toolbox/document/VDocImage.h"

namespace nubo {

namespace doc_editing {

bool IsLineBreak(UniChar c) { return c == kLineBreak || c == kVerticalTab || c == kLineSeparator; }

void CopyClassAndProps(const VDocNode& from, VDocNode& to) {
  to.SetClass(from.GetClass());
  to.ClearAllProps();
  for (const auto& [id, value] : from.GetProps()) to.SetProperty(id, value);
}

VDocParagraph* SplitParagraph(VDocParagraph& paragraph, sLONG offset) {
  VRefPtr<VDocParagraph> tail = paragraph.SplitAt(offset);
  for (eDocProperty id : kBreakProperties) paragraph.RemovePropA(id);
  VDocNode* parent = paragraph.GetParent();
  if (parent) parent->InsertChild(tail.Get(), paragraph.GetChildIndex() + 1);
  return tail.Get();
}

void JoinParagraphs(VDocParagraph& paragraph, const VDocParagraph& following) {
  paragraph.Join(following);
  // The mark that carried this paragraph's breaks is gone; the second's now follow it.
  for (eDocProperty id : kBreakProperties) paragraph.SetProperty(id, following.GetProperty(id));
}

void JoinWithNext(VDocParagraph& paragraph) {
  VDocNode* parent = paragraph.GetParent();
  VDocNode* next = paragraph.GetNextSibling();
  if (!parent || !next || next->GetType() != kDOC_NODE_TYPE_PARAGRAPH) return;
  JoinParagraphs(paragraph, static_cast<VDocParagraph&>(*next));
  parent->RemoveChild(next->GetChildIndex());
}

void GetNodeRange(const VDocNode& node, sLONG& outStart, sLONG& outEnd) {
  outStart = node.GetTextStart();
  outEnd = outStart + node.GetTextLength();
}

}  // namespace doc_editing

using namespace doc_editing;

namespace {

bool IsParagraph(const VDocNode* node) { return node && node->GetType() == kDOC_NODE_TYPE_PARAGRAPH; }

// The first and last children of `container` that [start, end) (relative to it) overlaps;
// first is -1 for a container without children.
std::pair<sLONG, sLONG> OverlappingChildren(const VDocNode& container, sLONG start, sLONG end) {
  sLONG first = container.FindChildAt(start);
  if (first < 0) return {-1, -1};
  sLONG last = first;
  while (last + 1 < container.GetChildCount() && container.GetChildStart(last + 1) < end) ++last;
  return {first, last};
}

// Calls `visit(node)` for each node under `container` that [start, end) (relative to it)
// overlaps, parents before children; an empty range visits the nodes holding the position.
template <class Visit>
void VisitOverlapping(VDocNode& container, sLONG start, sLONG end, const Visit& visit) {
  sLONG first = container.FindChildAt(start);
  if (first < 0) return;
  for (sLONG i = first; i < container.GetChildCount(); ++i) {
    sLONG childStart = container.GetChildStart(i);
    if (i > first && childStart >= end) break;
    VDocNode* child = container.GetChild(i);
    visit(*child);
    if (child->GetType() != kDOC_NODE_TYPE_PARAGRAPH) {
      sLONG childEnd = std::min(end - childStart, child->GetTextLength());
      sLONG childFirst = std::max<sLONG>(start - childStart, 0);
      // A row's end mark belongs to no cell.
      if (child->GetType() == kDOC_NODE_TYPE_TABLEROW && childFirst >= child->GetTextLength() - 1) continue;
      VisitOverlapping(*child, childFirst, std::max(childFirst, childEnd), visit);
    }
    if (start == end) break;
  }
}

// Deletes [start, end) of a paragraph container (a text root or a cell), relative to it.
void DeleteInContainer(VDocNode& container, sLONG start, sLONG end);

// The children a deletion takes out. Until they go, each noted one points past itself to a
// child that stayed when it was noted; the pointers are shortened as they are followed.
class GoneChildren {
 public:
  void Note(sLONG index) { fNextStaying[index] = NextStaying(index + 1); }
  // The first child from `index` on that stays.
  sLONG NextStaying(sLONG index) {
    sLONG staying = index;
    for (auto found = fNextStaying.find(staying); found != fNextStaying.end(); found = fNextStaying.find(staying))
      staying = found->second;
    for (auto found = fNextStaying.find(index); found != fNextStaying.end() && found->second != staying;) {
      const sLONG next = found->second;
      found->second = staying;
      found = fNextStaying.find(next);
    }
    return staying;
  }
  void RemoveFrom(VDocNode& container) const {
    std::vector<sLONG> indices;
    indices.reserve(fNextStaying.size());
    for (const auto& entry : fNextStaying) indices.push_back(entry.first);
    std::sort(indices.begin(), indices.end());
    // Run by run, from the last one back, so that the indices before each stay true.
    for (size_t end = indices.size(); end > 0;) {
      size_t begin = end - 1;
      while (begin > 0 && indices[begin - 1] == indices[begin] - 1) --begin;
      container.RemoveChildren(indices[begin], static_cast<sLONG>(end - begin));
      end = begin;
    }
  }

 private:
  std::unordered_map<sLONG, sLONG> fNextStaying;
};

void DeleteInTable(VDocNode& table, sLONG start, sLONG end) {
  auto [first, last] = OverlappingChildren(table, start, end);
  if (first < 0) return;
  for (sLONG r = last; r >= first; --r) {
    VDocNode* row = table.GetChild(r);
    sLONG rowStart = table.GetChildStart(r);
    sLONG rowLength = row->GetTextLength();
    sLONG a = std::max<sLONG>(start - rowStart, 0);
    sLONG b = std::min(end - rowStart, rowLength);
    if (a == 0 && b == rowLength) {
      table.RemoveChild(r);
      continue;
    }
    for (sLONG c = row->GetChildCount() - 1; c >= 0; --c) {
      VDocNode* cell = row->GetChild(c);
      sLONG cellStart = row->GetChildStart(c);
      // The cell's own end mark stays: a cell goes only with its row.
      sLONG cellA = std::max<sLONG>(a - cellStart, 0);
      sLONG cellB = std::min(b - cellStart, cell->GetTextLength() - 1);
      if (cellA < cellB) DeleteInContainer(*cell, cellA, cellB);
    }
  }
}

void DeleteInContainer(VDocNode& container, sLONG start, sLONG end) {
  auto [first, last] = OverlappingChildren(container, start, end);
  if (first < 0 || start >= end) return;
  struct MarkDeleted {
    VDocParagraph* paragraph;
    bool whole;  // the paragraph from its start
  };
  std::vector<MarkDeleted> marks;  // from the last one back
  // Children that go are only noted until the end, where each run of them goes at once: a
  // deletion of many paragraphs moves the children after them once, not once for each.
  GoneChildren gone;
  for (sLONG i = last; i >= first; --i) {
    VDocNode* child = container.GetChild(i);
    sLONG childStart = container.GetChildStart(i);
    sLONG length = child->GetTextLength();
    sLONG a = std::max<sLONG>(start - childStart, 0);
    sLONG b = std::min(end - childStart, length);
    if (IsParagraph(child)) {
      auto* paragraph = static_cast<VDocParagraph*>(child);
      sLONG textLength = paragraph->GetText().GetLength();
      paragraph->ReplaceText(a, std::min(b, textLength), VString());
      if (b > textLength) marks.push_back({paragraph, a == 0});
    } else if (child->GetType() == kDOC_NODE_TYPE_TABLE) {
      if (a == 0 && b == length) {
        gone.Note(i);
      } else {
        DeleteInTable(*child, a, b);
      }
    }
  }
  for (const MarkDeleted& mark : marks) {
    const sLONG at = mark.paragraph->GetChildIndex();
    const sLONG nextAt = gone.NextStaying(at + 1);
    VDocNode* next = container.GetChild(nextAt);
    if (IsParagraph(next)) {
      JoinParagraphs(*mark.paragraph, static_cast<VDocParagraph&>(*next));
      gone.Note(nextAt);
    } else if (mark.whole && mark.paragraph->GetText().IsEmpty()) {
      // Nothing to join with (a table follows): the paragraph was deleted whole.
      gone.Note(at);
    }
  }
  gone.RemoveFrom(container);
}

void SplitAtParagraphEnds(const VString& text, std::vector<std::pair<sLONG, sLONG>>& outPieces) {
  sLONG pieceStart = 0;
  for (sLONG i = 0; i < text.GetLength(); ++i) {
    if (text[i] != kParagraphEnd) continue;
    outPieces.emplace_back(pieceStart, i);
    pieceStart = i + 1;
  }
  outPieces.emplace_back(pieceStart, text.GetLength());
}

}  // namespace

VDocEditor::VDocEditor(VDocNode* root) : fRoot(root) {}

void VDocEditor::ClampRange(sLONG& start, sLONG& end) const {
  sLONG length = GetTextLength();
  if (end < 0) end = length;
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
}

VString VDocEditor::GetText(sLONG start, sLONG end) const {
  ClampRange(start, end);
  VString text;
  // Each paragraph gives its characters and, when it has one, its end mark; each row, table
  // and empty cell its marks, which come after their content.
  auto append = [&](const VDocNode& node, auto& self) -> void {
    if (IsParagraph(&node)) {
      text.AppendString(static_cast<const VDocParagraph&>(node).GetText());
      if (node.GetTextLength() > static_cast<const VDocParagraph&>(node).GetText().GetLength())
        text.AppendUniChar(kParagraphEnd);
      return;
    }
    for (sLONG i = 0; i < node.GetChildCount(); ++i) self(*node.GetChild(i), self);
    sLONG own = node.GetTextLength() - node.GetChildStart(node.GetChildCount());
    for (sLONG i = 0; i < own; ++i) text.AppendUniChar(kParagraphEnd);
  };
  if (start == end) return text;
  // Only the top-level children that overlap are visited.
  sLONG first = fRoot->FindChildAt(start);
  for (sLONG i = std::max<sLONG>(first, 0); i < fRoot->GetChildCount() && fRoot->GetChildStart(i) < end; ++i) {
    sLONG childStart = fRoot->GetChildStart(i);
    VString part;
    std::swap(part, text);
    append(*fRoot->GetChild(i), append);
    std::swap(part, text);
    sLONG from = std::max<sLONG>(start - childStart, 0);
    sLONG to = std::min(end - childStart, part.GetLength());
    text.AppendString(part.SubString(from, to - from));
  }
  return text;
}

sDocTextLocation VDocEditor::Locate(sLONG position) const {
  sLONG end = -1;
  ClampRange(position, end);
  const VDocNode* container = fRoot.Get();
  sLONG local = position;
  for (;;) {
    sLONG index = container->FindChildAt(local);
    if (index < 0) return {};
    VDocNode* child = container->GetChild(index);
    local -= container->GetChildStart(index);
    switch (child->GetType()) {
      case kDOC_NODE_TYPE_PARAGRAPH: {
        auto* paragraph = static_cast<VDocParagraph*>(child);
        return {paragraph, std::min(local, paragraph->GetText().GetLength())};
      }
      case kDOC_NODE_TYPE_TABLEROW:
        if (local >= child->GetTextLength() - 1) return {};  // the row's end mark
        [[fallthrough]];
      case kDOC_NODE_TYPE_TABLE:
      case kDOC_NODE_TYPE_TABLECELL:
        if (local >= child->GetTextLength()) return {};  // past a table that ends the text
        container = child;
        break;
      default:
        return {};
    }
  }
}

std::vector<VDocNode*> VDocEditor::GetNodes(eDocNodeType type, sLONG start, sLONG end) const {
  ClampRange(start, end);
  std::vector<VDocNode*> nodes;
  VisitOverlapping(*fRoot, start, end, [&](VDocNode& node) {
    if (node.GetType() == type) nodes.push_back(&node);
  });
  return nodes;
}

std::vector<VDocParagraph*> VDocEditor::GetParagraphs(sLONG start, sLONG end) const {
  std::vector<VDocParagraph*> paragraphs;
  for (VDocNode* node : GetNodes(kDOC_NODE_TYPE_PARAGRAPH, start, end))
    paragraphs.push_back(static_cast<VDocParagraph*>(node));
  return paragraphs;
}

sDocTableLocation VDocEditor::LocateTable(sLONG position) const {
  sDocTableLocation location;
  for (VDocNode* node : GetNodes(kDOC_NODE_TYPE_TABLE, position, position)) location.table = node;
  for (VDocNode* node : GetNodes(kDOC_NODE_TYPE_TABLEROW, position, position)) location.row = node;
  for (VDocNode* node : GetNodes(kDOC_NODE_TYPE_TABLECELL, position, position)) location.cell = node;
  // The innermost row and cell belong to the innermost table.
  if (location.row && location.row->GetParent() != location.table) location.row = nullptr;
  if (location.cell && location.cell->GetParent() != location.row) location.cell = nullptr;
  return location;
}

void VDocEditor::AdjustBookmarks(sLONG start, sLONG end, sLONG insertedLength) const {
  if (fRoot->GetType() == kDOC_NODE_TYPE_DOCUMENT)
    static_cast<VDocText&>(*fRoot).AdjustBookmarks(start, end, insertedLength);
}

sDocTextLocation VDocEditor::LocateForInsertion(sLONG& ioPosition) {
  VDocNode* container = fRoot.Get();
  sLONG local = ioPosition;
  auto newParagraphIn = [](VDocNode& parent, sLONG index) {
    auto paragraph = MakeRef<VDocParagraph>();
    parent.InsertChild(paragraph.Get(), index);
    return sDocTextLocation{paragraph.Get(), 0};
  };
  sDocTextLocation location;
  for (;;) {
    if (container->GetChildCount() == 0) {
      if (container->GetType() == kDOC_NODE_TYPE_TABLEROW) container->AddChild(MakeRef<VDocTableCell>().Get());
      if (container->GetType() != kDOC_NODE_TYPE_TABLE) {
        location = newParagraphIn(*container, 0);
        break;
      }
      // An empty table: the text goes into a paragraph before it.
      location = newParagraphIn(*container->GetParent(), container->GetChildIndex());
      break;
    }
    sLONG index = container->FindChildAt(local);
    VDocNode* child = container->GetChild(index);
    local -= container->GetChildStart(index);
    if (container == fRoot.Get() && local >= child->GetTextLength() && !IsParagraph(child)) {
      location = newParagraphIn(*container, index + 1);  // after a table that ends the text
      break;
    }
    if (IsParagraph(child)) {
      auto* paragraph = static_cast<VDocParagraph*>(child);
      location = {paragraph, std::min(local, paragraph->GetText().GetLength())};
      break;
    }
    if (child->GetType() == kDOC_NODE_TYPE_TABLEROW && child->GetChildCount() > 0 &&
        local >= child->GetTextLength() - 1) {
      // Text never goes between a row's end mark and the next row: it ends the last cell.
      sLONG lastCell = child->GetChildCount() - 1;
      local = child->GetTextLength() - 2 - child->GetChildStart(lastCell);
      container = child->GetChild(lastCell);
      continue;
    }
    if (child->GetType() != kDOC_NODE_TYPE_TABLE && child->GetType() != kDOC_NODE_TYPE_TABLEROW &&
        child->GetType() != kDOC_NODE_TYPE_TABLECELL)
      return {};
    container = child;
  }
  ioPosition = location.paragraph->GetTextStart() + location.offset;
  return location;
}

void VDocEditor::ReplaceText(sLONG& ioStart, sLONG& ioEnd, const VString& text, const VTreeTextStyle* styles) {
  if (!styles && text.FindUniChar(u'\n') >= 0) {
    // Plain text from elsewhere ends its lines with LF or CR LF: each becomes a paragraph end.
    VString normalized = text;
    normalized.ConvertCarriageReturns(VString::FromUniChar(kParagraphEnd));
    ReplaceText(ioStart, ioEnd, normalized, nullptr);
    return;
  }
  ClampRange(ioStart, ioEnd);
  const sLONG oldLength = GetTextLength();
  const sLONG start = ioStart, end = ioEnd;
  DeleteInContainer(*fRoot, start, end);
  if (fRoot->GetChildCount() == 0) fRoot->AddChild(MakeRef<VDocParagraph>().Get());
  const sLONG deletedLength = GetTextLength();
  sLONG position = start;
  if (!text.IsEmpty()) {
    sDocTextLocation location = LocateForInsertion(position);
    if (VDocParagraph* paragraph = location.paragraph) {
      std::vector<std::pair<sLONG, sLONG>> pieces;
      SplitAtParagraphEnds(text, pieces);
      auto pieceStyles = [&](size_t i) {
        return styles ? styles->Extract(pieces[i].first, pieces[i].second) : VRefPtr<VTreeTextStyle>();
      };
      auto pieceText = [&](size_t i) { return text.SubString(pieces[i].first, pieces[i].second - pieces[i].first); };
      VDocParagraph* tail = pieces.size() > 1 ? SplitParagraph(*paragraph, location.offset) : nullptr;
      paragraph->ReplaceText(location.offset, location.offset, pieceText(0), pieceStyles(0).Get());
      // The paragraphs between are made apart, each from the one before, and go in together.
      std::vector<VRefPtr<VDocNode>> between;
      VDocParagraph* current = paragraph;
      for (size_t i = 1; i + 1 < pieces.size(); ++i) {
        VRefPtr<VDocParagraph> made = current->SplitAt(current->GetText().GetLength());
        for (eDocProperty id : kBreakProperties) current->RemovePropA(id);
        made->ReplaceText(0, 0, pieceText(i), pieceStyles(i).Get());
        current = made.Get();
        between.emplace_back(made.Get());
      }
      if (VDocNode* parent = paragraph->GetParent(); parent && !between.empty())
        parent->InsertChildren(between, paragraph->GetChildIndex() + 1);
      if (tail) tail->ReplaceText(0, 0, pieceText(pieces.size() - 1), pieceStyles(pieces.size() - 1).Get());
    }
  }
  const sLONG newLength = GetTextLength();
  AdjustBookmarks(start, end, newLength - oldLength + (end - start));
  ioStart = position;
  ioEnd = position + (newLength - deletedLength);
}

}  // namespace nubo
