// Copies of a range as a fragment, and fragments put into the text.
#include <unordered_set>

#include "toolbox/document/VDocImage.h"
#include "toolbox/document/editing/VDocEditor.h"

namespace nubo {

using namespace doc_editing;

namespace {

bool IsParagraph(const VDocNode* node) { return node && node->GetType() == kDOC_NODE_TYPE_PARAGRAPH; }

template <class Node>
VRefPtr<Node> ShallowCopy(const VDocNode& source) {
  auto copy = MakeRef<Node>();
  CopyClassAndProps(source, *copy);
  copy->SetID(source.GetID());
  return copy;
}

// Copies what [start, end) (relative to `source`, a text root or a cell) holds into `target`.
// Answers whether the range took the end mark of the last paragraph it copied.
bool CopyContainer(const VDocNode& source, sLONG start, sLONG end, VDocNode& target) {
  bool endedWithMark = false;
  sLONG first = source.FindChildAt(start);
  for (sLONG i = std::max<sLONG>(first, 0); i < source.GetChildCount() && source.GetChildStart(i) < end; ++i) {
    const VDocNode& child = *source.GetChild(i);
    const sLONG childStart = source.GetChildStart(i);
    const sLONG a = std::max<sLONG>(start - childStart, 0), b = std::min(end - childStart, child.GetTextLength());
    endedWithMark = false;
    if (IsParagraph(&child)) {
      const auto& paragraph = static_cast<const VDocParagraph&>(child);
      const sLONG textLength = paragraph.GetText().GetLength();
      const sLONG to = std::min(b, textLength);
      auto copy = ShallowCopy<VDocParagraph>(paragraph);
      VRefPtr<VTreeTextStyle> runs = paragraph.GetStyles() ? paragraph.GetStyles()->Extract(a, to) : nullptr;
      copy->SetText(paragraph.GetText().SubString(a, to - a), runs.Get());
      target.AddChild(copy.Get());
      endedWithMark = b > textLength;
      continue;
    }
    if (child.GetType() != kDOC_NODE_TYPE_TABLE) continue;
    // A range inside one cell copies that cell's content, not the table.
    sLONG row = child.FindChildAt(a);
    if (row >= 0) {
      const VDocNode& rowNode = *child.GetChild(row);
      const sLONG rowStart = child.GetChildStart(row);
      sLONG cell = rowNode.FindChildAt(a - rowStart);
      if (cell >= 0) {
        const sLONG cellStart = rowStart + rowNode.GetChildStart(cell);
        const VDocNode& cellNode = *rowNode.GetChild(cell);
        if (a >= cellStart && b <= cellStart + cellNode.GetTextLength() - 1) {
          endedWithMark = CopyContainer(cellNode, a - cellStart, b - cellStart, target);
          continue;
        }
      }
    }
    auto table = ShallowCopy<VDocTable>(child);
    for (sLONG r = std::max<sLONG>(row, 0); r < child.GetChildCount() && child.GetChildStart(r) < b; ++r) {
      const VDocNode& rowNode = *child.GetChild(r);
      const sLONG rowStart = child.GetChildStart(r);
      auto rowCopy = ShallowCopy<VDocTableRow>(rowNode);
      for (sLONG c = 0; c < rowNode.GetChildCount(); ++c) {
        const VDocNode& cellNode = *rowNode.GetChild(c);
        const sLONG cellStart = rowStart + rowNode.GetChildStart(c);
        auto cellCopy = ShallowCopy<VDocTableCell>(cellNode);
        const sLONG from = std::max<sLONG>(a - cellStart, 0);
        const sLONG to = std::min(b - cellStart, cellNode.GetTextLength() - 1);
        if (from < to) CopyContainer(cellNode, from, to, *cellCopy);
        if (cellCopy->GetChildCount() == 0) cellCopy->AddChild(MakeRef<VDocParagraph>().Get());
        rowCopy->AddChild(cellCopy.Get());
      }
      table->AddChild(rowCopy.Get());
    }
    target.AddChild(table.Get());
  }
  return endedWithMark;
}

// Calls `visit` for the node and every node under it.
template <class Visit>
void VisitTree(VDocNode& node, const Visit& visit) {
  visit(node);
  for (sLONG i = 0; i < node.GetChildCount(); ++i) VisitTree(*node.GetChild(i), visit);
}

// Gives `to` the class styles of `from` that the nodes under `root` and their runs use and
// `to` lacks (with `onlyUsed` false, every one it lacks).
void CopyClassStyles(const VDocClassStyleManager& from, VDocClassStyleManager& to, VDocNode& root, bool onlyUsed) {
  std::vector<std::pair<eDocNodeType, VString>> used;
  VisitTree(root, [&](VDocNode& node) {
    if (!node.GetClass().IsEmpty()) used.emplace_back(node.GetType(), node.GetClass());
    if (!IsParagraph(&node)) return;
    if (const VTreeTextStyle* runs = static_cast<VDocParagraph&>(node).GetStyles()) {
      if (runs->GetData()->HasStyleSheet())
        used.emplace_back(kDOC_NODE_TYPE_CLASS_STYLE, runs->GetData()->GetStylesExt()->GetStyleSheet());
      for (sLONG i = 0; i < runs->GetChildCount(); ++i)
        if (runs->GetNthChild(i).HasStyleSheet())
          used.emplace_back(kDOC_NODE_TYPE_CLASS_STYLE, runs->GetNthChild(i).GetStylesExt()->GetStyleSheet());
    }
  });
  for (const VRefPtr<VDocClassStyle>& style : from.GetClassStyles()) {
    const eDocNodeType type = style->GetElementType();
    const VString& name = style->GetClass();
    if (name.IsEmpty() || to.RetainClassStyle(type, name)) continue;
    bool isUsed = !onlyUsed;
    for (const auto& entry : used) isUsed = isUsed || (entry.first == type && entry.second == name);
    if (isUsed) to.AddOrReplaceClassStyle(type, name, style->CloneStyle().Get());
  }
}

}  // namespace

VRefPtr<VDocText> VDocEditor::CopyRange(sLONG start, sLONG end) const {
  ClampRange(start, end);
  const bool whole = start == 0 && end == GetTextLength();
  if (whole && fRoot->GetType() == kDOC_NODE_TYPE_DOCUMENT) {
    VRefPtr<VDocNode> copy = fRoot->Clone();
    return VRefPtr<VDocText>(static_cast<VDocText*>(copy.Get()));
  }
  auto fragment = MakeRef<VDocText>();
  if (CopyContainer(*fRoot, start, end, *fragment)) fragment->AddChild(MakeRef<VDocParagraph>().Get());
  if (fragment->GetChildCount() == 0) fragment->AddChild(MakeRef<VDocParagraph>().Get());
  if (const VDocText* document = GetDocument())
    CopyClassStyles(*document->GetClassStyleManager(), *fragment->GetClassStyleManager(), *fragment, true);
  return fragment;
}

void VDocEditor::ReplaceWithFragment(sLONG& ioStart, sLONG& ioEnd, const VDocText& fragment) {
  ReplaceText(ioStart, ioEnd, VString());
  sLONG position = ioStart;
  const sLONG lengthBefore = GetTextLength();
  std::vector<VRefPtr<VDocNode>> items;
  for (sLONG i = 0; i < fragment.GetChildCount(); ++i) {
    const VDocNode* child = fragment.GetChild(i);
    if (IsParagraph(child) || child->GetType() == kDOC_NODE_TYPE_TABLE) items.push_back(child->Clone());
  }
  sDocTextLocation location = items.empty() ? sDocTextLocation{} : LocateForInsertion(position);
  if (!location.paragraph) {
    ioStart = ioEnd = position;
    return;
  }
  VDocText* document = GetDocument();
  if (document) {
    // Ids stay unique: a node whose id the document has already gets a new one. The
    // document is walked once for all of them, however many nodes the fragment brings.
    std::unordered_set<VString> ids;
    for (auto& item : items) VisitTree(*item, [&ids](VDocNode& node) { ids.insert(node.GetID()); });
    const std::unordered_set<VString> taken = document->FindNodeIDs(ids);
    for (auto& item : items)
      VisitTree(*item, [&taken](VDocNode& node) {
        if (taken.count(node.GetID())) node.SetID(VString());
      });
    CopyClassStyles(*fragment.GetClassStyleManager(), *document->GetClassStyleManager(), *fRoot, false);
  }
  VDocParagraph* head = location.paragraph;
  const sLONG offset = location.offset;
  if (items.size() == 1 && IsParagraph(items.front().Get())) {
    const auto& only = static_cast<const VDocParagraph&>(*items.front());
    head->ReplaceText(offset, offset, only.GetText(), only.GetStyles());
  } else {
    VDocParagraph* tail = SplitParagraph(*head, offset);
    const bool startsWithParagraph = IsParagraph(items.front().Get());
    if (startsWithParagraph) {
      const auto& first = static_cast<const VDocParagraph&>(*items.front());
      if (head->GetText().IsEmpty()) CopyClassAndProps(first, *head);
      head->ReplaceText(offset, offset, first.GetText(), first.GetStyles());
      items.erase(items.begin());
    }
    VDocNode* parent = tail->GetParent();
    for (auto& item : items) parent->InsertChild(item.Get(), tail->GetChildIndex());
    VDocNode* last = tail->GetPrevSibling();
    if (IsParagraph(last) && last != head) {
      JoinWithNext(static_cast<VDocParagraph&>(*last));  // the tail's text ends the last paragraph
    }
    if (!startsWithParagraph && head->GetText().IsEmpty())
      parent->RemoveChild(head->GetChildIndex());  // a table put at a paragraph's start needs no empty one before it
  }
  const sLONG inserted = GetTextLength() - lengthBefore;
  AdjustBookmarks(position, position, inserted);
  ioStart = position;
  ioEnd = position + inserted;
}

}  // namespace nubo
