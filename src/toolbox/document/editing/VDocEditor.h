// Editing of one text space (a document body, or a header, footer or text box container),
// written once on nodes; layouts forward their edits here and mark what went stale.
//
// Positions count UTF-16 units of the text space, ends are exclusive, an end below 0 is the
// end of the text, and positions out of range are clamped. Every edit keeps the text's
// structure: a paragraph ends with an end mark (13) unless it is the last of its text space,
// a cell's last mark is its own, a row is its cells and one more mark, a table is its rows.
//
// Line breaks: a 13 that is not the end of a paragraph is a line break inside it. Merging
// paragraphs keeps their end marks as line breaks, so the text stays the same; unmerging
// splits a paragraph at its line breaks (13, and the line separators 11 and U+2028). A 13
// in inserted text starts a new paragraph.
#pragma once

#include <vector>

#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VDocText.h"

namespace nubo {

constexpr UniChar kLineBreak = kParagraphEnd;
constexpr UniChar kVerticalTab = 0x000B;
constexpr UniChar kLineSeparator = 0x2028;
// Given as a class name, resets the class of the nodes (or the style sheet of the runs).
inline constexpr const char* kClearClassName = "__CLEAR__";

// A paragraph and an offset in its characters.
struct sDocTextLocation {
  VDocParagraph* paragraph = nullptr;
  sLONG offset = 0;
};

// The table, row and cell around a position; null where the position is in none. For
// nested tables, the innermost.
struct sDocTableLocation {
  VDocNode* table = nullptr;
  VDocNode* row = nullptr;
  VDocNode* cell = nullptr;
};

enum class eDocBreak { kPage, kColumn, kSection };

// The value that stands for two values of a property that differ: the mixed marker of its
// type, side by side for rectangles (the sides that agree keep their value).
VDocProperty MixedPropertyValue(eDocProperty id, const VDocProperty& first, const VDocProperty& other);

class VDocEditor {
 public:
  // Edits the text space whose root is `root`: a VDocText (its body) or a container (a
  // header, footer or text box, whose document's style sheets and ids count). The editor
  // holds the root.
  explicit VDocEditor(VDocNode* root);

  VDocNode* GetRoot() const { return fRoot.Get(); }
  sLONG GetTextLength() const { return fRoot->GetTextLength(); }
  // The text of [start, end), with the end marks.
  VString GetText(sLONG start = 0, sLONG end = -1) const;

  // ---- Locating ----
  // The paragraph holding the position and the offset in it; a position on a row's end mark
  // or an empty table's gives no paragraph.
  sDocTextLocation Locate(sLONG position) const;
  // The paragraphs that [start, end) overlaps, in text order; an empty range gives the one
  // holding the position.
  std::vector<VDocParagraph*> GetParagraphs(sLONG start, sLONG end) const;
  // The nodes of a kind (paragraph, table, row, cell, picture) that [start, end) overlaps.
  std::vector<VDocNode*> GetNodes(eDocNodeType type, sLONG start, sLONG end) const;
  sDocTableLocation LocateTable(sLONG position) const;

  // ---- Text ----
  // Replaces [start, end) by `text`; with `styles`, the new text takes those runs, else the
  // formatting of the character before. A 13 in the text starts a new paragraph that takes
  // the class and properties of the one it splits. Deleting across paragraphs joins them;
  // across cells it only empties their text; a row or table goes only when the range covers
  // it whole. Bookmarks move. Answers the range of the new text.
  // Plain text (without runs) may end its lines with LF or CR LF; each becomes a paragraph end.
  void ReplaceText(sLONG& ioStart, sLONG& ioEnd, const VString& text, const VTreeTextStyle* styles = nullptr);
  // Replaces [start, end) by a copy of a fragment's content: its paragraphs with their
  // classes and properties, its tables and runs, and the class styles it uses that this
  // document lacks. Answers the range of the new content.
  // A run of whole rows of one table (not all of them) replaced by a fragment of tables
  // takes the fragment's rows in its place, so that the table goes on around them.
  void ReplaceWithFragment(sLONG& ioStart, sLONG& ioEnd, const VDocText& fragment);
  // Widens [start, end) for a replacement by a fragment that holds a table, so that the
  // replacement cuts through no table: a caret or a range inside one cell stays (the table
  // goes in there), and a range that reaches into a table from outside it, or over more than
  // one of its cells, takes the whole rows it touches there. A fragment without a table
  // leaves the range as it is.
  void NormalizeRangeForTableFragment(sLONG& ioStart, sLONG& ioEnd, const VDocText& fragment) const;
  // A copy of [start, end) as a fragment, with the class styles it uses. The whole text of a
  // document body is copied whole: headers, footers, floating nodes, bookmarks, settings.
  VRefPtr<VDocText> CopyRange(sLONG start, sLONG end) const;

  // ---- Breaks, merging ----
  // Replaces [start, end) by a break: the paragraph at the position is split there and its
  // first part carries the break. Inside a table, the row at the position carries it and the
  // text stays. Answers the position after the break.
  sLONG InsertBreak(eDocBreak kind, sLONG start, sLONG end);
  // Joins the neighbouring paragraphs that [start, end) overlaps, a line break standing for
  // each end mark; false when there were not two to join.
  bool MergeParagraphs(sLONG start, sLONG end);
  // Splits the paragraphs at the line breaks that lie in [start, end); false when there were
  // none. Neither changes the text's length.
  bool UnmergeParagraphs(sLONG start, sLONG end);

  // ---- Styles ----
  // Applies a character style over the range: what it leaves unset stays as it is. A
  // paragraph's end mark in the range takes it too.
  void ApplyCharacterStyle(const VTextStyle& style, sLONG start, sLONG end);
  // Applies a class style's properties to the nodes of its element type (a character style
  // sheet's are applied to the runs) over the range, under the style's options.
  void ApplyClassStyle(const VDocClassStyle& style, sLONG start, sLONG end);
  // Applies a class style's properties to one node, under the style's options.
  static void ApplyClassStyleToNode(const VDocClassStyle& style, VDocNode& node);
  // Sets the class of the nodes of a kind over the range; kClearClassName resets it. For
  // kDOC_NODE_TYPE_CLASS_STYLE the runs name (or no longer name) the character style sheet.
  void ApplyClass(const VString& name, eDocNodeType type, sLONG start, sLONG end);
  // The properties of the nodes of a kind over the range, with the mixed markers where they
  // differ; only properties that one of them sets (itself or through its class) are given.
  // For kDOC_NODE_TYPE_CLASS_STYLE, the character formatting of the text. With the inside or
  // outside option, a border side is read only on the nodes where ApplyClassStyle would write
  // it; a side that no node has there is read on all of them.
  VRefPtr<VDocClassStyle> GetRangeStyle(eDocNodeType type, sLONG start, sLONG end, uLONG options = 0) const;
  // The same over several ranges at once (say the cells of a block of columns), and over no
  // text between them.
  VRefPtr<VDocClassStyle> GetRangesStyle(eDocNodeType type, const std::vector<std::pair<sLONG, sLONG>>& ranges,
                                         uLONG options = 0) const;

 private:
  void ClampRange(sLONG& start, sLONG& end) const;
  VDocText* GetDocument() const { return fRoot->GetDocumentNode(); }
  void AdjustBookmarks(sLONG start, sLONG end, sLONG insertedLength) const;
  // A paragraph to put text at `position` in, made where the position has none; the
  // position may move back off a row's end mark.
  sDocTextLocation LocateForInsertion(sLONG& ioPosition);
  // Gives the fragment's nodes ids the document does not have yet, and the document the
  // fragment's class styles it lacks.
  void PrepareFragmentNodes(std::vector<VRefPtr<VDocNode>>& ioNodes, const VDocText& fragment) const;
  // The rows path of ReplaceWithFragment; false, with nothing changed, when it does not apply.
  bool ReplaceRowsWithFragment(sLONG& ioStart, sLONG& ioEnd, const VDocText& fragment);

  VRefPtr<VDocNode> fRoot;
};

// Helpers the editor's parts share.
namespace doc_editing {
// The break properties: what a paragraph, row or table says comes after it.
constexpr eDocProperty kBreakProperties[] = {kDOC_PROP_PAGE_BREAK_AFTER, kDOC_PROP_COLUMN_BREAK_AFTER,
                                             kDOC_PROP_SECTION_BREAK_AFTER};
bool IsLineBreak(UniChar c);
// Splits a paragraph before `offset`; the new paragraph follows it in its parent, takes its
// class and properties, and the break properties go with it (they belong after the last).
VDocParagraph* SplitParagraph(VDocParagraph& paragraph, sLONG offset);
// Appends the next paragraph to this one and removes it; the first's class and properties
// stay, but the breaks after the joined paragraph are the second's.
void JoinWithNext(VDocParagraph& paragraph);
// Appends a paragraph's text to this one, which takes its breaks; the caller takes it out.
void JoinParagraphs(VDocParagraph& paragraph, const VDocParagraph& following);
void CopyClassAndProps(const VDocNode& from, VDocNode& to);
// The range of a node in its text space.
void GetNodeRange(const VDocNode& node, sLONG& outStart, sLONG& outEnd);
}  // namespace doc_editing

}  // namespace nubo
