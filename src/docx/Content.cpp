// The body writer: the paragraphs and tables of one container (the body, a header, a footer,
// a text box or a table cell) with their pictures, bookmarks and breaks. Runs.cpp writes the
// paragraphs' runs.
#include <limits>

#include "docx/BodyContext.h"
#include "docx/PackageParts.h"
#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"
#include "toolbox/document/DocCharacterStyles.h"

namespace nubo {

using namespace docx;

namespace {

// Turns a container's children, in document order, into WordprocessingML blocks. WriteContent is
// the entry: it hands each paragraph to WriteParagraph and each table to WriteTable, and in the
// top-level body it closes sections between them. SectionState travels by reference through these
// calls, so a break found in one block is acted on after that block or in the next one. Pictures
// waiting for a header are taken with std::exchange, which empties the list, so the first place
// that takes them is the one that writes them.
constexpr sLONG kSpacerLineTWIPS = 1;

// Climbs the parent links to the root; a node without a parent is its own top ancestor. The node
// must not be null.
const VDocNode* TopAncestor(const VDocNode* node) {
  while (node->GetParent()) node = node->GetParent();
  return node;
}

}  // namespace

// Leaves w:p open on purpose: the caller adds its runs, if it has some, and closes the paragraph.
// With the "exact" rule the line height is in twips, so the paragraph takes up 1 twip (a twentieth
// of a point) plus spaceBefore.
void stWriteDocx::WriteSpacerParagraphStart(stXMLWriter& writer, sLONG spaceBefore) {
  writer.OpenElement("w:p");
  writer.CloseStartTag();
  writer.OpenElement("w:pPr");
  writer.CloseStartTag();
  writer.OpenElement("w:spacing");
  writer.AddIntAttribute("w:before", spaceBefore);
  writer.AddIntAttribute("w:after", 0);
  writer.AddIntAttribute("w:line", kSpacerLineTWIPS);
  writer.AddAttribute("w:lineRule", "exact");
  writer.CloseEmptyElement();
  writer.CloseElement("w:pPr");
}

// A w:br has to stand in a run inside a paragraph, so a break that follows a table gets this
// nearly flat paragraph of its own.
void stWriteDocx::WriteBreakParagraph(stXMLWriter& writer, const char* breakType) {
  WriteSpacerParagraphStart(writer, 0);
  writer.OpenElement("w:r");
  writer.CloseStartTag();
  writer.WriteValueElement("w:br", "w:type", breakType);
  writer.CloseElement("w:r");
  writer.CloseElement("w:p");
}

void stWriteDocx::WriteAnchoredPictureRun(stXMLWriter& writer, const VDocImageList& images, stXMLWriter& partRels,
                                          sLONG* relCounter) {
  // The raw pointers stay valid for the call because the references in images hold the pictures.
  std::vector<VDocImage*> pointers;
  for (const VRefPtr<VDocImage>& image : images) pointers.push_back(image.Get());
  WriteAnchoredPictureRun(writer, pointers, partRels, relCounter);
}

void stWriteDocx::WriteAnchoredPictureRun(stXMLWriter& writer, const std::vector<VDocImage*>& images,
                                          stXMLWriter& partRels, sLONG* relCounter) {
  writer.OpenElement("w:r");
  writer.CloseStartTag();
  writer.OpenElement("w:rPr");
  writer.CloseStartTag();
  writer.WriteEmptyElement("w:noProof");
  writer.CloseElement("w:rPr");
  constexpr sLONG kFirstRelativeHeight = 100;
  sLONG relativeHeight = kFirstRelativeHeight;
  // The heights run 100, 101, 102 and so on, so where pictures overlap, a later one in the list
  // lies in front of an earlier one.
  for (VDocImage* image : images) WriteDrawing(writer, image, partRels, relCounter, nullptr, relativeHeight++, false);
  writer.CloseElement("w:r");
}

// Writes bare drawings without a run around them, so the caller must have a w:r open. The list is
// emptied before the loop starts, and a later call writes nothing until it is filled again.
void stWriteDocx::WritePendingHeaderImages(stXMLWriter& writer, stXMLWriter& partRels, sLONG* relCounter) {
  constexpr sLONG kFirstRelativeHeight = 100;
  sLONG relativeHeight = kFirstRelativeHeight;
  for (VDocImage* image : std::exchange(fPendingHeaderImages, {}))
    WriteDrawing(writer, image, partRels, relCounter, nullptr, relativeHeight++, false);
}

void stWriteDocx::WriteContent(stXMLWriter& writer, VDocNode* container, stXMLWriter& partRels, sLONG* relCounter,
                               void* hostContext) {
  const bool insideCell = IsInsideCell(container);
  const bool inBody = TopAncestor(container)->GetType() == kDOC_NODE_TYPE_DOCUMENT;
  // False for a table cell even when its table lies in the body. Sections, page breaks and column
  // breaks are handled at this level alone.
  const bool topLevelBody = inBody && !insideCell;
  fAfterSectionBreak = false;
  // Each call has its own state, so the content of a cell or a box that comes through here again
  // cannot advance the section count of the body around it.
  SectionState sections;
  const sLONG count = container->GetChildCount();
  for (sLONG i = 0; i < count; ++i) {
    VDocNode* child = container->GetChild(i);
    const sLONG start = child->GetTextStart();
    const sLONG end = start + child->GetTextLength();
    fParagraphStart = start;
    const bool last = child->IsLastChild();
    // WriteAnchorPosition takes its page size from this number. Nested containers leave it alone,
    // so a picture in a cell is measured against the page of the section around the table.
    if (topLevelBody) fCurrentSection = sections.sectionNumber;
    if (auto* paragraph = dynamic_cast<VDocParagraph*>(child)) {
      ParagraphContext context;
      context.partRels = &partRels;
      context.relCounter = relCounter;
      context.hostContext = hostContext;
      context.inBody = inBody;
      context.topLevelBody = topLevelBody;
      context.containerIsCell = container->GetType() == kDOC_NODE_TYPE_TABLECELL;
      context.sections = &sections;
      // Outside the body both lists stay empty, and the bookmark calls in WriteParagraph then have
      // nothing to write.
      if (inBody) CollectParagraphBookmarks(*paragraph, start, end, context.starts, context.ends);
      WriteParagraph(writer, *paragraph, context);
    } else if (child->GetType() == kDOC_NODE_TYPE_TABLE) {
      fAfterSectionBreak = false;
      WriteTable(writer, child, partRels, relCounter, hostContext, topLevelBody, sections);
      fAfterSectionBreak = false;
      // A page mark the table did not use is dropped here; otherwise the paragraph after the table
      // would claim to begin the page.
      sections.pageMarkPending = false;
      if (topLevelBody && !last && !child->GetSectionBreakAfter()) {
        // A break set on the last row is the table's, as the pages show it.
        const sLONG rows = child->GetChildCount();
        // A table without rows has no last row, and then the table's own break settings decide
        // alone.
        const VDocNode* lastRow = rows > 0 ? child->GetChild(rows - 1) : nullptr;
        if (child->GetPageBreakAfter() || (lastRow && lastRow->GetPageBreakAfter())) {
          WriteBreakParagraph(writer, "page");
          // The next paragraph begins a page, and this makes its first run say so.
          sections.pageMarkPending = true;
          fAfterSectionBreak = true;
        } else if (child->GetColumnBreakAfter() || (lastRow && lastRow->GetColumnBreakAfter())) {
          sections.columnBreakPending = true;
        }
      }
    }
    if (!topLevelBody) continue;
    // Sections end after the last block and after each section break.
    if (last || child->GetSectionBreakAfter()) {
      // A section that ends before the last block carries its properties in an extra paragraph;
      // the last section's properties are written without one. With three blocks and a section
      // break after the second, blocks one and two belong to section n, closed by the extra
      // paragraph, and block three to n + 1, closed by the other branch. A section break set on
      // the last block adds no further section.
      if (!last) {
        WriteSectionParagraph(writer, sections, partRels, relCounter, hostContext);
        fAfterSectionBreak = true;
      } else {
        WriteSectionProperties(writer, sections.sectionNumber, partRels, relCounter, hostContext, nullptr,
                               sections.firstOfSection);
        sections.firstOfSection = false;
      }
      ++sections.sectionNumber;
      sections.firstOfSection = true;
      sections.pageMarkPending = true;
      // The section break takes the place of a column break asked for by the same block.
      sections.columnBreakPending = false;
    } else if (sections.columnBreakPending) {
      // No column break is written while a page start is still waiting for its mark. The request
      // is cleared either way, so it cannot reach a later block.
      if (!sections.pageMarkPending) {
        WriteBreakParagraph(writer, "column");
        fAfterSectionBreak = true;
      }
      sections.columnBreakPending = false;
    }
  }
  // Reached with pictures left over when no paragraph outside a table took them, for instance in a
  // header that holds nothing but a table. A spacer paragraph then carries them.
  if (!inBody && !insideCell && !fPendingHeaderImages.empty()) {
    WriteSpacerParagraphStart(writer, 0);
    WriteAnchoredPictureRun(writer, std::exchange(fPendingHeaderImages, {}), partRels, relCounter);
    writer.CloseElement("w:p");
  }
  // Pictures anchored where a body that ends in a table ends.
  if (topLevelBody && count > 0 && container->GetChild(count - 1)->GetType() == kDOC_NODE_TYPE_TABLE)
    if (const VDocImageList* images = FindAnchoredImages(container->GetTextLength())) {
      writer.OpenElement("w:p");
      writer.CloseStartTag();
      WriteAnchoredPictureRun(writer, *images, partRels, relCounter);
      writer.CloseElement("w:p");
    }
  // Word needs a paragraph at the end of every container but the body.
  if (!inBody || insideCell) {
    // Null for an empty container, which gets the closing spacer just as one ending in a table
    // does.
    const VDocNode* lastChild = count > 0 ? container->GetChild(count - 1) : nullptr;
    if (container->GetType() != kDOC_NODE_TYPE_DOCUMENT &&
        (!lastChild || lastChild->GetType() != kDOC_NODE_TYPE_PARAGRAPH)) {
      WriteSpacerParagraphStart(writer, 0);
      writer.CloseElement("w:p");
    }
  }
  fAfterSectionBreak = false;
}

// Section properties inside w:pPr make this paragraph the last of its section. The caller moves on
// to the next section number afterwards.
void stWriteDocx::WriteSectionParagraph(stXMLWriter& writer, SectionState& sections, stXMLWriter& partRels,
                                        sLONG* relCounter, void* hostContext) {
  writer.OpenElement("w:p");
  writer.CloseStartTag();
  writer.OpenElement("w:pPr");
  writer.CloseStartTag();
  WriteSectionProperties(writer, sections.sectionNumber, partRels, relCounter, hostContext, nullptr,
                         sections.firstOfSection);
  writer.CloseElement("w:pPr");
  writer.CloseElement("w:p");
  sections.firstOfSection = false;
}

// Formats the paragraph mark itself, from the data at the root of the paragraph's style tree. The
// text style is turned into character properties on a scratch style, which is then matched to a
// run style with paragraphStyle as its base. What the match leaves over comes back as direct
// formatting. Nothing is written when there are no styles, no properties or no result.
void stWriteDocx::WriteParagraphMarkProperties(stXMLWriter& writer, VDocParagraph& paragraph,
                                               VDocClassStyle* paragraphStyle) {
  const VTreeTextStyle* styles = paragraph.GetStyles();
  if (!styles) return;
  auto scratch = MakeRef<VDocClassStyle>(kKindRun);
  TextStyleToCharProps(*styles->GetData(), *scratch);
  if (!scratch->HasProps()) return;
  // Set just for the style lookup and cleared right after it; a return placed between the two
  // would leave it on for later lookups.
  fWritingRunStyle = true;
  VString runStyleID;
  VRefPtr<VDocClassStyle> runDirect;
  StyleRequest request;
  request.baseStyle = paragraphStyle;
  request.directFormatting = &runDirect;
  request.classStyleKind = kKindRun;
  const bool styled = GetStyleIDForNode(scratch.Get(), &runStyleID, request);
  fWritingRunStyle = false;
  const bool direct = runDirect && runDirect->HasProps();
  if (!styled && !direct) return;
  writer.OpenElement("w:rPr");
  writer.CloseStartTag();
  // The schema puts w:rStyle first in w:rPr, so it comes before the direct properties.
  if (styled) writer.WriteValueElement("w:rStyle", "w:val", runStyleID);
  if (direct) WriteNodeProperties(writer, runDirect.Get(), kPropsModeRun, {nullptr, kBodyRunFlags});
  writer.CloseElement("w:rPr");
}

// Writes in a fixed order: paragraph properties, anchored pictures and boxes, bookmarks at offset
// 0, text runs, remaining bookmarks, waiting header pictures, and last a page break. Everything
// between w:pPr and the end tag is run-level content, so nothing here may close the paragraph
// early.
void stWriteDocx::WriteParagraph(stXMLWriter& writer, VDocParagraph& paragraph, ParagraphContext& context) {
  // Style
  VString styleID;
  VRefPtr<VDocClassStyle> direct;
  sLONG numberingID = 0;
  bool listSwitchedOff = false;
  StyleRequest request;
  request.directFormatting = &direct;
  request.numberingID = &numberingID;
  request.listSwitchedOff = &listSwitchedOff;
  request.classStyleKind = kKindRun;
  if (!GetStyleIDForNode(&paragraph, &styleID, request))
    styleID = paragraph.GetClass().IsEmpty() ? VString() : GetClassStyleID(kKindParagraph, paragraph.GetClass());
  if (direct && !direct->HasProps()) direct.Clear();
  // Cleared after the style lookup, so that during the lookup the flag still tells whether the
  // previous block ended in a break paragraph.
  fAfterSectionBreak = false;
  writer.OpenElement("w:p");
  writer.CloseStartTag();
  context.paragraphStyle = RetainClassStyle(kKindParagraph, paragraph.GetClass(), true);

  // Paragraph properties: style, numbering, tabs, the indentation of a list turned off, the
  // paragraph mark's run.
  {
    // Position and depth are noted before w:pPr is opened, so the element can be taken back whole
    // if it stays empty. If mark is 500 and contentStart 507, a length still at 507 after the
    // calls below rewinds the output to 500.
    const VIndex mark = writer.Output().GetLength();
    const sLONG depth = writer.GetDepth();
    writer.OpenElement("w:pPr");
    writer.CloseStartTag();
    const VIndex contentStart = writer.Output().GetLength();
    // The calls below follow the order the schema sets for w:pPr: style, numbering, tabs,
    // indentation, the mark's run properties.
    if (!styleID.IsEmpty()) writer.WriteValueElement("w:pStyle", "w:val", styleID);
    if (numberingID > 0 || listSwitchedOff) {
      writer.OpenElement("w:numPr");
      writer.CloseStartTag();
      writer.WriteIntValueElement("w:ilvl", "w:val", 0);
      // A w:numId of 0 removes the numbering that the paragraph would inherit from its style;
      // leaving w:numPr out would keep it. Switching off wins over a numbering ID.
      writer.WriteIntValueElement("w:numId", "w:val", listSwitchedOff ? 0 : numberingID);
      writer.CloseElement("w:numPr");
    }
    WriteTabs(writer, paragraph, GetMaxTabsPerLine(paragraph.GetText()));
    if (listSwitchedOff) WriteIndentation(writer, paragraph, true, true);
    WriteParagraphMarkProperties(writer, paragraph, context.paragraphStyle.Get());
    if (writer.Output().GetLength() == contentStart)
      writer.Rewind(mark, depth);
    else
      writer.CloseElement("w:pPr");
  }

  // Pictures anchored to the page this paragraph begins; a table's first cell leaves them to
  // the table, which writes them before it.
  if (context.inBody) {
    const sLONG start = paragraph.GetTextStart();
    if (const VDocImageList* images = FindAnchoredImages(start)) {
      // Goes up from cell to row to table, guarding against missing parents. If a table starts at
      // offset 120, the paragraph at 120 in its first cell leaves the pictures to the table, while
      // one at 126 writes its own.
      const VDocNode* cell = paragraph.GetParent();
      const VDocNode* table = cell && cell->GetParent() ? cell->GetParent()->GetParent() : nullptr;
      const bool tableWritesThem = IsInsideCell(&paragraph) && table && table->GetType() == kDOC_NODE_TYPE_TABLE &&
                                   table->GetTextStart() == start;
      if (!tableWritesThem) WriteAnchoredPictureRun(writer, *images, *context.partRels, context.relCounter);
    }
    if (fComputedData) {
      auto boxes = fComputedData->fAnchoredBoxesByParagraph.find(start);
      if (boxes != fComputedData->fAnchoredBoxesByParagraph.end() && !boxes->second.empty()) {
        writer.OpenElement("w:r");
        writer.CloseStartTag();
        for (const sWordExportBox& box : boxes->second)
          WriteFloatingBox(writer, box, *context.partRels, context.relCounter);
        writer.CloseElement("w:r");
        fParagraphStart = start;  // the boxes' own paragraphs moved it; the bookmarks are ours
      }
    }
  }

  // Bookmarks at the start
  if (HasBookmarkAt(context.starts, 0)) WriteBookmarks(writer, context.starts, 0, true);
  // Starts go before ends at the same offset, so an empty bookmark opens before it closes.
  if (HasBookmarkAt(context.ends, 0)) WriteBookmarks(writer, context.ends, 0, false);

  const VString& text = paragraph.GetText();
  context.transform = paragraph.GetTextTransform();
  const sLONG length = paragraph.GetTextLength();
  if (paragraph.GetStyles()) {
    WriteStyledRuns(writer, paragraph, context);
  } else {
    writer.OpenElement("w:r");
    writer.CloseStartTag();
    // The mark records where a page began and forces no break. It is written ahead of the run's
    // text and cleared, so one page start gives one mark.
    if (context.topLevelBody && context.sections->pageMarkPending) {
      writer.WriteEmptyElement("w:lastRenderedPageBreak");
      context.sections->pageMarkPending = false;
    }
    WriteRunText(writer, text, VString(), context.starts, context.ends, 0, 0, -1, context.transform);
    writer.CloseElement("w:r");
    // The paragraph's length can exceed that of its text; bookmarks that fall just behind the last
    // character are then written here.
    if (text.GetLength() < length) {
      WriteBookmarks(writer, context.starts, text.GetLength(), true);
      WriteBookmarks(writer, context.ends, text.GetLength(), false);
    }
  }
  // Whatever is left is due at the end: every mark is written once.
  WriteBookmarks(writer, context.starts, std::numeric_limits<sLONG>::max(), true);
  WriteBookmarks(writer, context.ends, std::numeric_limits<sLONG>::max(), false);

  // Pictures of the header's pages go with its first paragraph outside a table.
  if (!context.inBody && !context.containerIsCell && !IsInsideCell(&paragraph) && !fPendingHeaderImages.empty())
    WriteAnchoredPictureRun(writer, std::exchange(fPendingHeaderImages, {}), *context.partRels, context.relCounter);
  // End of the paragraph: a page break after it, in the body.
  if (context.topLevelBody && !paragraph.IsLastChild() && !paragraph.GetSectionBreakAfter()) {
    // Unlike a table, a paragraph can hold its page break itself, as its last run. A page break
    // wins when both kinds are set.
    if (paragraph.GetPageBreakAfter()) {
      writer.OpenElement("w:r");
      writer.CloseStartTag();
      writer.WriteValueElement("w:br", "w:type", "page");
      writer.CloseElement("w:r");
      context.sections->pageMarkPending = true;
    } else if (paragraph.GetColumnBreakAfter()) {
      // WriteContent writes the column break once this paragraph is closed.
      context.sections->columnBreakPending = true;
    }
  }
  writer.CloseElement("w:p");
}

}  // namespace nubo
