// The body writer: the paragraphs and tables of one container (the body, a header, a footer,
// a text box or a table cell) with their runs, links, fields, pictures and bookmarks.
#include <limits>

#include "docx/PackageParts.h"
#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"
#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

using namespace docx;

namespace {

constexpr sLONG kSpacerLineTWIPS = 1;
constexpr uLONG kBodyRunFlags = kPropsNoFonts | kPropsExplicitOff;
constexpr uLONG kOpaqueBlackColor = 0xFF000000u;
constexpr const char* kFieldFormatSwitch = " \\* MERGEFORMAT";
constexpr const char* kDeterministicFieldResult = "?";

bool IsInsideCell(const VDocNode* node) {
  for (; node; node = node->GetParent())
    if (node->GetType() == kDOC_NODE_TYPE_TABLECELL) return true;
  return false;
}

// A link that calls a host method or runs code instead of opening an address: never written.
bool IsScriptLink(const VString& url) {
  VString trimmed = url;
  trimmed.TrimSpaces();
  return IDocText::IsURLScriptMethodOstrel(trimmed) || trimmed.BeginsWith("javascript:", false);
}

const VDocNode* TopAncestor(const VDocNode* node) {
  while (node->GetParent()) node = node->GetParent();
  return node;
}

}  // namespace

// What the writer of one container knows while it writes one paragraph.
struct stWriteDocx::ParagraphContext {
  stXMLWriter* partRels = nullptr;
  sLONG* relCounter = nullptr;
  void* hostContext = nullptr;
  bool inBody = false;
  bool topLevelBody = false;
  bool containerIsCell = false;
  SectionState* sections = nullptr;
  BookmarkMarks starts, ends;
  VRefPtr<VDocClassStyle> paragraphStyle;  // the base of the runs' styles
  sLONG transform = 0;
  VString openLink;  // the target of the w:hyperlink open in the paragraph
};

struct stWriteDocx::RunContext {
  VString runProperties;  // the run's w:rPr as written
  VIndex runMark = 0;     // where the run's content starts in the output
  VString link;
  sLONG start = 0, end = 0;
  sLONG transform = 0;
};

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
  for (VDocImage* image : images) WriteDrawing(writer, image, partRels, relCounter, nullptr, relativeHeight++, false);
  writer.CloseElement("w:r");
}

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
  const bool topLevelBody = inBody && !insideCell;
  fAfterSectionBreak = false;
  SectionState sections;
  const sLONG count = container->GetChildCount();
  for (sLONG i = 0; i < count; ++i) {
    VDocNode* child = container->GetChild(i);
    const sLONG start = child->GetTextStart();
    const sLONG end = start + child->GetTextLength();
    fParagraphStart = start;
    const bool last = child->IsLastChild();
    if (topLevelBody) fDrawingSection = sections.sectionNumber;
    if (auto* paragraph = dynamic_cast<VDocParagraph*>(child)) {
      ParagraphContext context;
      context.partRels = &partRels;
      context.relCounter = relCounter;
      context.hostContext = hostContext;
      context.inBody = inBody;
      context.topLevelBody = topLevelBody;
      context.containerIsCell = container->GetType() == kDOC_NODE_TYPE_TABLECELL;
      context.sections = &sections;
      if (inBody) CollectParagraphBookmarks(*paragraph, start, end, context.starts, context.ends);
      WriteParagraph(writer, *paragraph, context);
    } else if (child->GetType() == kDOC_NODE_TYPE_TABLE) {
      fAfterSectionBreak = false;
      WriteTable(writer, child, partRels, relCounter, hostContext, topLevelBody, sections);
      fAfterSectionBreak = false;
      sections.pageMarkPending = false;
      if (topLevelBody && !last && !child->GetSectionBreakAfter()) {
        // A break set on the last row is the table's, as the pages show it.
        const sLONG rows = child->GetChildCount();
        const VDocNode* lastRow = rows > 0 ? child->GetChild(rows - 1) : nullptr;
        if (child->GetPageBreakAfter() || (lastRow && lastRow->GetPageBreakAfter())) {
          WriteBreakParagraph(writer, "page");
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
      sections.columnBreakPending = false;
    } else if (sections.columnBreakPending) {
      if (!sections.pageMarkPending) {
        WriteBreakParagraph(writer, "column");
        fAfterSectionBreak = true;
      }
      sections.columnBreakPending = false;
    }
  }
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
    const VDocNode* lastChild = count > 0 ? container->GetChild(count - 1) : nullptr;
    if (container->GetType() != kDOC_NODE_TYPE_DOCUMENT &&
        (!lastChild || lastChild->GetType() != kDOC_NODE_TYPE_PARAGRAPH)) {
      WriteSpacerParagraphStart(writer, 0);
      writer.CloseElement("w:p");
    }
  }
  fAfterSectionBreak = false;
}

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

void stWriteDocx::WriteParagraphMarkProperties(stXMLWriter& writer, VDocParagraph& paragraph,
                                               VDocClassStyle* paragraphStyle) {
  const VTreeTextStyle* styles = paragraph.GetStyles();
  if (!styles) return;
  auto scratch = MakeRef<VDocClassStyle>(kKindRun);
  TextStyleToCharProps(*styles->GetData(), *scratch);
  if (!scratch->HasProps()) return;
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
  if (styled) writer.WriteValueElement("w:rStyle", "w:val", runStyleID);
  if (direct) WriteNodeProperties(writer, runDirect.Get(), kPropsModeRun, {nullptr, kBodyRunFlags});
  writer.CloseElement("w:rPr");
}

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
  fAfterSectionBreak = false;
  writer.OpenElement("w:p");
  writer.CloseStartTag();
  context.paragraphStyle = RetainClassStyle(kKindParagraph, paragraph.GetClass(), true);

  // Paragraph properties: style, numbering, tabs, the indentation of a list turned off, the
  // paragraph mark's run.
  {
    const VIndex mark = writer.Output().GetLength();
    const sLONG depth = writer.GetDepth();
    writer.OpenElement("w:pPr");
    writer.CloseStartTag();
    const VIndex contentStart = writer.Output().GetLength();
    if (!styleID.IsEmpty()) writer.WriteValueElement("w:pStyle", "w:val", styleID);
    if (numberingID > 0 || listSwitchedOff) {
      writer.OpenElement("w:numPr");
      writer.CloseStartTag();
      writer.WriteIntValueElement("w:ilvl", "w:val", 0);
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
      const VDocNode* cell = paragraph.GetParent();
      const VDocNode* table = cell && cell->GetParent() ? cell->GetParent()->GetParent() : nullptr;
      const bool tableWritesThem = IsInsideCell(&paragraph) && table && table->GetType() == kDOC_NODE_TYPE_TABLE &&
                                   table->GetTextStart() == start;
      if (!tableWritesThem) WriteAnchoredPictureRun(writer, *images, *context.partRels, context.relCounter);
    }
  }

  // Bookmarks at the start
  if (HasBookmarkAt(context.starts, 0)) WriteBookmarks(writer, context.starts, 0, true);
  if (HasBookmarkAt(context.ends, 0)) WriteBookmarks(writer, context.ends, 0, false);

  const VString& text = paragraph.GetText();
  context.transform = paragraph.GetTextTransform();
  const sLONG length = paragraph.GetTextLength();
  if (paragraph.GetStyles()) {
    WriteStyledRuns(writer, paragraph, context);
  } else {
    writer.OpenElement("w:r");
    writer.CloseStartTag();
    if (context.topLevelBody && context.sections->pageMarkPending) {
      writer.WriteEmptyElement("w:lastRenderedPageBreak");
      context.sections->pageMarkPending = false;
    }
    WriteRunText(writer, text, VString(), context.starts, context.ends, 0, 0, -1, context.transform);
    writer.CloseElement("w:r");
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
    if (paragraph.GetPageBreakAfter()) {
      writer.OpenElement("w:r");
      writer.CloseStartTag();
      writer.WriteValueElement("w:br", "w:type", "page");
      writer.CloseElement("w:r");
      context.sections->pageMarkPending = true;
    } else if (paragraph.GetColumnBreakAfter()) {
      context.sections->columnBreakPending = true;
    }
  }
  writer.CloseElement("w:p");
}

void stWriteDocx::WriteStyledRuns(stXMLWriter& writer, VDocParagraph& paragraph, ParagraphContext& context) {
  const VString& text = paragraph.GetText();
  const sLONG paragraphLength = paragraph.GetTextLength();
  VDocText* document = paragraph.GetDocumentNode();
  VDocClassStyleManager* manager = document ? document->GetClassStyleManager() : fDocument->GetClassStyleManager();
  std::vector<VTextStyle> runs;
  paragraph.GetStyles()->BuildSequentialStylesFromCascadingStyles(runs, nullptr, false, false, true);
  auto closeLink = [&] {
    if (context.openLink.IsEmpty()) return;
    writer.CloseElement("w:hyperlink");
    context.openLink.Clear();
  };
  for (VTextStyle& run : runs) {
    RunContext runContext;
    const VString className = run.HasStyleSheet() ? run.GetStylesExt()->GetStyleSheet() : VString();
    auto scratch = MakeRef<VDocClassStyle>(kKindRun);
    TextStyleToCharProps(run, *scratch);
    runContext.transform =
        scratch->IsOverriden(kDOC_PROP_TEXT_TRANSFORM) ? scratch->GetTextTransform() : context.transform;
    runContext.start = std::min(run.GetStart(), text.GetLength());
    runContext.end = std::min(run.GetEnd(), text.GetLength());
    if (runContext.start >= runContext.end) continue;
    VSpanTextRef* reference = run.GetSpanRef();
    if (reference && reference->GetType() == kSpanTextRefExpression)
      reference->EvalExpression(context.hostContext, fExpressionCache.Get());

    // Link
    const VTextStyleExt* ext = run.GetStylesExt();
    VString link = ext && ext->HasURLLink() && !ext->HasURLLinkEmpty() ? ext->GetURLLink() : VString();
    if (!link.IsEmpty() && (IsScriptLink(link) || (reference && reference->HasImage()))) {
      closeLink();
      if (IsScriptLink(link)) link.Clear();
      runContext.link = link;
    } else if (!link.IsEmpty()) {
      const VTextStyle& linkStyle = VTextStyleExt::GetURLLinkStyle();
      if (!run.GetHasForeColor() || run.GetColor() == kOpaqueBlackColor) scratch->SetColor(linkStyle.GetColor());
      if (linkStyle.GetUnderline() == 1)
        scratch->SetTextDecoration(scratch->GetTextDecoration() | kTextDecorationUnderline);
      if (link != context.openLink) {
        closeLink();
        VString& id = (*fPartLinks)[link];
        if (id.IsEmpty())
          AddRelationship(*context.partRels, context.relCounter, kRelTypeHyperlink, link, "External", &id);
        writer.OpenElement("w:hyperlink");
        writer.AddAttribute("r:id", id);
        writer.CloseStartTag();
        context.openLink = link;
      }
    } else {
      closeLink();
    }

    // Run style: over the paragraph's class style and the run's character style. Runs repeat
    // their formatting: the answer for the same formatting over the same base is kept.
    VString runStyleID;
    VRefPtr<VDocClassStyle> runDirect;
    bool styled = false;
    VString basedOn = className;
    RunStyleAnswer* known = nullptr;
    for (RunStyleAnswer& answer : fRunStyleAnswers)
      if (answer.paragraphStyle == context.paragraphStyle.Get() && answer.className == className &&
          answer.properties == scratch->GetProps()) {
        known = &answer;
        break;
      }
    if (known) {
      runStyleID = known->styleID;
      runDirect = known->direct;
      styled = known->styled;
      basedOn = known->basedOn;
    } else {
      fWritingRunStyle = true;
      VRefPtr<VDocClassStyle> base = context.paragraphStyle;
      if (!className.IsEmpty()) {
        VRefPtr<VDocClassStyle> characterStyle = manager->RetainClassStyle(kKindRun, className, false);
        if (characterStyle) {
          base = base ? base->CloneStyle() : MakeRef<VDocClassStyle>(kKindRun);
          for (const auto& [id, value] : characterStyle->GetProps()) base->SetProperty(id, value);
        } else {
          basedOn.Clear();
        }
      }
      if (scratch->HasProps()) {
        StyleRequest request;
        request.baseStyle = base.Get();
        request.directFormatting = &runDirect;
        request.classStyleKind = kKindRun;
        request.basedOnName = basedOn;
        styled = GetStyleIDForNode(scratch.Get(), &runStyleID, request);
      }
      fWritingRunStyle = false;
      constexpr size_t kRunStyleAnswersKept = 16;
      if (fRunStyleAnswers.size() >= kRunStyleAnswersKept) fRunStyleAnswers.erase(fRunStyleAnswers.begin());
      fRunStyleAnswers.push_back(
          {context.paragraphStyle.Get(), className, scratch->GetProps(), runStyleID, runDirect, styled, basedOn});
    }
    if (!styled && !basedOn.IsEmpty()) runStyleID = GetClassStyleID(kKindRun, basedOn);

    writer.OpenElement("w:r");
    writer.CloseStartTag();
    runContext.runMark = writer.Output().GetLength();
    const bool noProof =
        reference && (reference->GetType() == kSpanTextRefExpression || reference->GetType() == kSpanTextRefImage);
    const bool direct = runDirect && runDirect->HasProps();
    if (!runStyleID.IsEmpty() || direct || noProof) {
      writer.OpenElement("w:rPr");
      writer.CloseStartTag();
      if (!runStyleID.IsEmpty()) writer.WriteValueElement("w:rStyle", "w:val", runStyleID);
      if (direct) {
        PropertyOptions options{nullptr, kBodyRunFlags};
        options.noProof = noProof;
        WriteNodeProperties(writer, runDirect.Get(), kPropsModeRun, options);
      } else if (noProof) {
        writer.WriteEmptyElement("w:noProof");
      }
      writer.CloseElement("w:rPr");
    }
    runContext.runProperties = writer.Output().SubString(runContext.runMark);
    if (context.topLevelBody && context.sections->pageMarkPending) {
      writer.WriteEmptyElement("w:lastRenderedPageBreak");
      context.sections->pageMarkPending = false;
    }

    if (!reference) {
      WriteRunText(writer, text, runContext.runProperties, context.starts, context.ends, 0, runContext.start,
                   runContext.end, runContext.transform);
    } else {
      WriteReferenceRun(writer, run, runContext, context);
    }
    writer.CloseElement("w:r");
    if (runContext.end < paragraphLength) {
      WriteBookmarks(writer, context.starts, runContext.end, true);
      WriteBookmarks(writer, context.ends, runContext.end, false);
    }
  }
  closeLink();
}

void stWriteDocx::WriteReferenceRun(stXMLWriter& writer, const VTextStyle& run, RunContext& runContext,
                                    ParagraphContext& context) {
  VSpanTextRef* reference = run.GetSpanRef();
  auto writePicture = [&](VDocNode* node) {
    auto* image = dynamic_cast<VDocImage*>(node);
    if (!image) {
      WriteRunText(writer, " ", runContext.runProperties, context.starts, context.ends, runContext.start, 0, 1,
                   runContext.transform);
      return;
    }
    WriteDrawing(writer, image, *context.partRels, context.relCounter,
                 runContext.link.IsEmpty() ? nullptr : &runContext.link, 0, false);
  };
  auto shownValue = [reference] {
    return reference->HasComputedValue() ? reference->GetComputedValue() : reference->GetDisplayValue(false);
  };
  switch (reference->GetType()) {
    case kSpanTextRefExpression: {
      if (reference->HasImage()) {
        writePicture(reference->GetImage());
        return;
      }
      VString instruction = reference->GetRef();
      ISpanTextRefDelegate* delegate = VSpanTextRef::GetDelegate();
      if (!delegate || !delegate->GetWordField(instruction, context.hostContext)) {
        WriteRunText(writer, shownValue(), runContext.runProperties, context.starts, context.ends, runContext.start, 0,
                     -1, runContext.transform);
        return;
      }
      // A field: begin, instruction, separator, result, end, each in a run of its own.
      const sLONG depth = writer.GetDepth();
      writer.Rewind(runContext.runMark, depth);
      writer.WriteValueElement("w:fldChar", "w:fldCharType", "begin");
      writer.CloseElement("w:r");
      auto openRun = [&](bool withProperties) {
        writer.OpenElement("w:r");
        writer.CloseStartTag();
        if (withProperties) writer.Output().AppendString(runContext.runProperties);
      };
      openRun(true);
      writer.WriteTextElement("w:instrText", instruction + VString(kFieldFormatSwitch), nullptr, nullptr, true);
      writer.CloseElement("w:r");
      openRun(false);
      writer.WriteValueElement("w:fldChar", "w:fldCharType", "separate");
      writer.CloseElement("w:r");
      openRun(true);
      WriteRunText(writer, fDeterministic ? VString(kDeterministicFieldResult) : shownValue(), runContext.runProperties,
                   context.starts, context.ends, runContext.start, 0, -1, runContext.transform);
      writer.CloseElement("w:r");
      openRun(false);
      writer.WriteValueElement("w:fldChar", "w:fldCharType", "end");
      return;
    }
    case kSpanTextRefImage:
      writePicture(reference->GetImage());
      return;
    default:
      WriteRunText(writer, run.GetSpanRef() ? shownValue() : VString(), runContext.runProperties, context.starts,
                   context.ends, runContext.start, 0, -1, runContext.transform);
      return;
  }
}

}  // namespace nubo
