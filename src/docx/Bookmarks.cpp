// Bookmarks: read once from the document, handed to the paragraphs of the body in order, and
// written as start and end marks.
#include <algorithm>
#include <cmath>

#include "docx/WriteDocx.h"

namespace nubo {

namespace {

bool ComparePositions(const BookmarkMark& a, const BookmarkMark& b) { return a.first < b.first; }

}  // namespace

void stWriteDocx::ReadBookmarks() {
  fBookmarkStartCursor = fBookmarkEndCursor = 0;
  fParagraphStart = 0;
  sLONG id = 1;
  for (const VDocBookmark& bookmark : fDocument->GetBookmarkList()) {
    fBookmarkNames[id] = bookmark.name;
    fBookmarkStarts[id] = bookmark.start;
    fBookmarkEnds[id] = bookmark.end;
    fBookmarkStartOrder.emplace_back(bookmark.start, id);
    fBookmarkEndOrder.emplace_back(bookmark.end, id);
    ++id;
  }
  // Stable, so that marks at one position keep the bookmarks' order.
  std::stable_sort(fBookmarkStartOrder.begin(), fBookmarkStartOrder.end(), ComparePositions);
  std::stable_sort(fBookmarkEndOrder.begin(), fBookmarkEndOrder.end(), ComparePositions);
}

void stWriteDocx::CollectParagraphBookmarks(const VDocNode& paragraph, sLONG start, sLONG end, BookmarkMarks& outStarts,
                                            BookmarkMarks& outEnds) {
  // Only the body's very last paragraph takes what lies at or after its end; the last
  // paragraph of a cell leaves it to the blocks after the table.
  const bool last = paragraph.IsLastChild(true);
  while (fBookmarkStartCursor < fBookmarkStartOrder.size()) {
    const auto [position, id] = fBookmarkStartOrder[fBookmarkStartCursor];
    if (position >= end && !last) break;
    outStarts.emplace_back(std::clamp(position, start, end) - start, id);
    fBookmarksStarted.insert(id);
    ++fBookmarkStartCursor;
  }
  // Ends whose start came only now: at the start of this paragraph, after the starts.
  for (const BookmarkMark& deferred : fDeferredBookmarkEnds) {
    if (fBookmarksStarted.count(deferred.second)) {
      outEnds.emplace_back(0, deferred.second);
    }
  }
  std::erase_if(fDeferredBookmarkEnds, [this](const BookmarkMark& m) { return fBookmarksStarted.count(m.second) > 0; });
  while (fBookmarkEndCursor < fBookmarkEndOrder.size()) {
    const auto [position, id] = fBookmarkEndOrder[fBookmarkEndCursor];
    if (position > end && !last) break;
    // A bookmark may end where its start has not been written yet (an empty one at the end
    // of a paragraph, whose start opens the next): its end waits for its start.
    if (!fBookmarksStarted.count(id))
      fDeferredBookmarkEnds.emplace_back(position, id);
    else
      outEnds.emplace_back(std::clamp(position, start, end) - start, id);
    ++fBookmarkEndCursor;
  }
}

bool stWriteDocx::HasBookmarkAt(const BookmarkMarks& marks, sLONG position) {
  for (const BookmarkMark& mark : marks) {
    if (mark.first == position) return true;
    if (mark.first > position) return false;
  }
  return false;
}

void stWriteDocx::WriteBookmarks(stXMLWriter& writer, BookmarkMarks& marks, sLONG position, bool starts) {
  auto due = [position](const BookmarkMark& mark) { return mark.first <= position; };
  for (const BookmarkMark& mark : marks) {
    if (!due(mark)) break;
    const sLONG id = mark.second;
    if (!starts) {
      writer.WriteIntValueElement("w:bookmarkEnd", "w:id", id);
      continue;
    }
    writer.OpenElement("w:bookmarkStart");
    writer.AddIntAttribute("w:id", id);
    auto name = fBookmarkNames.find(id);
    writer.AddAttribute("w:name", name != fBookmarkNames.end() ? name->second : VString());
    // A bookmark over cells of one table names its first and last column.
    const sLONG absoluteStart = mark.first + fParagraphStart;
    auto endEntry = fBookmarkEnds.find(id);
    const sLONG absoluteEnd = endEntry != fBookmarkEnds.end() ? endEntry->second : 0;
    if (absoluteEnd > absoluteStart) {
      auto cellAt = [this](sLONG position) -> const VDocNode* {
        const VDocNode* node = fDocument;
        while (node && node->GetChildCount() > 0) {
          const sLONG index = node->FindChildAt(position - node->GetTextStart());
          if (index < 0) return nullptr;
          node = node->GetChild(index);
          if (node->GetType() == kDOC_NODE_TYPE_TABLECELL) return node;
        }
        return nullptr;
      };
      const VDocNode* firstCell = cellAt(absoluteStart);
      const VDocNode* lastCell = cellAt(absoluteEnd - 1);
      auto tableOf = [](const VDocNode* cell) { return cell->GetParent() ? cell->GetParent()->GetParent() : nullptr; };
      if (firstCell && lastCell && lastCell != firstCell && tableOf(firstCell) &&
          tableOf(firstCell) == tableOf(lastCell)) {
        writer.AddIntAttribute("w:colFirst", firstCell->GetChildIndex());
        writer.AddIntAttribute("w:colLast", lastCell->GetChildIndex());
      }
    }
    writer.CloseEmptyElement();
  }
  // Every mark is written once.
  std::erase_if(marks, due);
}

}  // namespace nubo
