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

bool IsTable(const VDocNode* node) { return node && node->GetType() == kDOC_NODE_TYPE_TABLE; }

bool HoldsTable(const VDocText& fragment) {
  for (sLONG i = 0; i < fragment.GetChildCount(); ++i)
    if (IsTable(fragment.GetChild(i))) return true;
  return false;
}

// The start of the row of `table` that holds `position`, and the end of that row (after its
// end mark), both relative to the table. A table without rows is its one character.
std::pair<sLONG, sLONG> RowBounds(const VDocNode& table, sLONG position) {
  const sLONG row = table.FindChildAt(position);
  if (row < 0) return {0, table.GetTextLength()};
  const sLONG rowStart = table.GetChildStart(row);
  return {rowStart, rowStart + table.GetChild(row)->GetTextLength()};
}

void WidenOverTables(const VDocNode& container, sLONG& ioStart, sLONG& ioEnd);

// WidenOverTables for a range that lies inside one table (relative to it).
void WidenInTable(const VDocNode& table, sLONG& ioStart, sLONG& ioEnd) {
  const sLONG last = ioEnd - 1;
  const sLONG row = table.FindChildAt(ioStart);
  if (row >= 0 && row == table.FindChildAt(last)) {
    const VDocNode& rowNode = *table.GetChild(row);
    const sLONG rowStart = table.GetChildStart(row);
    const sLONG cell = rowNode.FindChildAt(ioStart - rowStart);
    if (cell >= 0) {
      const sLONG cellStart = rowStart + rowNode.GetChildStart(cell);
      const VDocNode& cellNode = *rowNode.GetChild(cell);
      // Inside the cell's content (short of its end mark): the cell holds what comes.
      if (last < cellStart + cellNode.GetTextLength() - 1) {
        sLONG start = ioStart - cellStart;
        sLONG end = ioEnd - cellStart;
        WidenOverTables(cellNode, start, end);
        ioStart = start + cellStart;
        ioEnd = end + cellStart;
        return;
      }
    }
  }
  ioStart = RowBounds(table, ioStart).first;
  ioEnd = RowBounds(table, last).second;
}

// Widens a non-empty [start, end) (relative to a text root or a cell) so that it cuts through
// no table: see VDocEditor::NormalizeRangeForTableFragment.
void WidenOverTables(const VDocNode& container, sLONG& ioStart, sLONG& ioEnd) {
  const sLONG first = container.FindChildAt(ioStart);
  const sLONG last = container.FindChildAt(ioEnd - 1);
  if (first < 0 || last < 0) return;
  const sLONG firstStart = container.GetChildStart(first);
  if (first == last) {
    if (!IsTable(container.GetChild(first))) return;
    sLONG start = ioStart - firstStart;
    sLONG end = ioEnd - firstStart;
    WidenInTable(*container.GetChild(first), start, end);
    ioStart = start + firstStart;
    ioEnd = end + firstStart;
    return;
  }
  // The range leaves a table at either end: it takes the rows it touches there.
  if (IsTable(container.GetChild(first)))
    ioStart = firstStart + RowBounds(*container.GetChild(first), ioStart - firstStart).first;
  if (IsTable(container.GetChild(last))) {
    const sLONG lastStart = container.GetChildStart(last);
    ioEnd = lastStart + RowBounds(*container.GetChild(last), ioEnd - 1 - lastStart).second;
  }
}

// Where a run of whole rows of a table begins.
struct sRowRun {
  VDocNode* table = nullptr;
  sLONG first = -1;  // the first row's index
};

// The rows [start, end) covers exactly, in the innermost table where it does; none when it
// covers all of a table's rows (the table goes whole) or anything beside rows.
sRowRun FindRowRun(VDocNode& container, sLONG start, sLONG end) {
  const sLONG index = container.FindChildAt(start);
  if (index < 0 || start >= end) return {};
  VDocNode& child = *container.GetChild(index);
  const sLONG childStart = container.GetChildStart(index);
  start -= childStart;
  end -= childStart;
  if (!IsTable(&child) || end > child.GetTextLength()) return {};
  const sLONG row = child.FindChildAt(start);
  if (row < 0) return {};
  const sLONG rowStart = child.GetChildStart(row);
  if (start == rowStart) {
    const sLONG lastRow = child.FindChildAt(end - 1);
    if (child.GetChildStart(lastRow) + child.GetChild(lastRow)->GetTextLength() != end) return {};
    if (row == 0 && lastRow == child.GetChildCount() - 1) return {};
    return {&child, row};
  }
  VDocNode& rowNode = *child.GetChild(row);
  const sLONG cell = rowNode.FindChildAt(start - rowStart);
  if (cell < 0) return {};
  const sLONG cellStart = rowStart + rowNode.GetChildStart(cell);
  return FindRowRun(*rowNode.GetChild(cell), start - cellStart, end - cellStart);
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

void VDocEditor::NormalizeRangeForTableFragment(sLONG& ioStart, sLONG& ioEnd, const VDocText& fragment) const {
  ClampRange(ioStart, ioEnd);
  // A caret cuts through nothing.
  if (ioStart >= ioEnd || !HoldsTable(fragment)) return;
  WidenOverTables(*fRoot, ioStart, ioEnd);
}

void VDocEditor::PrepareFragmentNodes(std::vector<VRefPtr<VDocNode>>& ioNodes, const VDocText& fragment) const {
  VDocText* document = GetDocument();
  if (!document) return;
  // Ids stay unique: a node whose id the document has already gets a new one. The document
  // is walked once for all of them, however many nodes the fragment brings.
  std::unordered_set<VString> ids;
  for (auto& node : ioNodes) VisitTree(*node, [&ids](VDocNode& visited) { ids.insert(visited.GetID()); });
  const std::unordered_set<VString> taken = document->FindNodeIDs(ids);
  for (auto& node : ioNodes)
    VisitTree(*node, [&taken](VDocNode& visited) {
      if (taken.count(visited.GetID())) visited.SetID(VString());
    });
  CopyClassStyles(*fragment.GetClassStyleManager(), *document->GetClassStyleManager(), *fRoot, false);
}

bool VDocEditor::ReplaceRowsWithFragment(sLONG& ioStart, sLONG& ioEnd, const VDocText& fragment) {
  // Only a fragment of tables brings rows; an empty paragraph beside them brings nothing.
  std::vector<VRefPtr<VDocNode>> rows;
  for (sLONG i = 0; i < fragment.GetChildCount(); ++i) {
    const VDocNode* child = fragment.GetChild(i);
    if (IsParagraph(child) && child->GetTextLength() == 0) continue;
    if (!IsTable(child)) return false;
    for (sLONG r = 0; r < child->GetChildCount(); ++r) rows.push_back(child->GetChild(r)->Clone());
  }
  ClampRange(ioStart, ioEnd);
  const sRowRun run = FindRowRun(*fRoot, ioStart, ioEnd);
  if (rows.empty() || !run.table) return false;
  PrepareFragmentNodes(rows, fragment);
  const sLONG position = ioStart;
  ReplaceText(ioStart, ioEnd, VString());
  const sLONG lengthBefore = GetTextLength();
  run.table->InsertChildren(rows, run.first);
  const sLONG inserted = GetTextLength() - lengthBefore;
  AdjustBookmarks(position, position, inserted);
  ioStart = position;
  ioEnd = position + inserted;
  return true;
}

void VDocEditor::ReplaceWithFragment(sLONG& ioStart, sLONG& ioEnd, const VDocText& fragment) {
  if (ReplaceRowsWithFragment(ioStart, ioEnd, fragment)) return;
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
  PrepareFragmentNodes(items, fragment);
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
    parent->InsertChildren(items, tail->GetChildIndex());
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
