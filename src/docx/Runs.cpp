// The runs of a paragraph: their styles, hyperlinks, fields, pictures and text.
#include "docx/BodyContext.h"
#include "docx/PackageParts.h"
#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"
#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

using namespace docx;

namespace {

// Turns a paragraph's text into the w:r elements of a Word document, run by run in text order.
// WriteStyledRuns settles a run's link, style and direct formatting, opens its w:r, then writes
// plain text or hands a run with a span reference to WriteReferenceRun. The two share a
// RunContext, whose mark and saved run properties let a field take back its run and split it into
// several. An open hyperlink is carried from run to run in the ParagraphContext, and the style
// answers in fRunStyleAnswers outlive the call.
constexpr uLONG kOpaqueBlackColor = 0xFF000000u;
// The leading space parts the switch from the instruction: PAGE becomes PAGE \* MERGEFORMAT, which
// asks Word to keep the result's formatting when it updates the field.
constexpr const char* kFieldFormatSwitch = " \\* MERGEFORMAT";
// Takes the place of a field's value when fDeterministic is set, so the output does not vary with
// what the expression gives.
constexpr const char* kDeterministicFieldResult = "?";

// A link that calls a host method or runs code instead of opening an address: never written.
bool IsScriptLink(const VString& url) {
  VString trimmed = url;
  trimmed.TrimSpaces();
  return IDocText::IsURLScriptMethodOstrel(trimmed) || trimmed.BeginsWith("javascript:", false);
}

}  // namespace

void stWriteDocx::WriteStyledRuns(stXMLWriter& writer, VDocParagraph& paragraph, ParagraphContext& context) {
  const VString& text = paragraph.GetText();
  const sLONG paragraphLength = paragraph.GetTextLength();
  VDocText* document = paragraph.GetDocumentNode();
  VDocClassStyleManager* manager = document ? document->GetClassStyleManager() : fDocument->GetClassStyleManager();
  std::vector<VTextStyle> runs;
  paragraph.GetStyles()->BuildSequentialStylesFromCascadingStyles(runs, nullptr, false, false, true);
  // An empty openLink means that no w:hyperlink is open, so calling this twice writes one end tag.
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
    // Clamped to the text, a run past its end becomes empty: with 10 characters, 8 to 15 becomes 8
    // to 10, while 12 to 15 becomes 10 to 10 and is skipped. The skip comes before the link code,
    // so an empty run leaves an open hyperlink open.
    runContext.start = std::min(run.GetStart(), text.GetLength());
    runContext.end = std::min(run.GetEnd(), text.GetLength());
    if (runContext.start >= runContext.end) continue;
    VSpanTextRef* reference = run.GetSpanRef();
    if (reference && reference->GetType() == kSpanTextRefExpression)
      reference->EvalExpression(context.hostContext, fExpressionCache.Get());

    // Link
    const VTextStyleExt* ext = run.GetStylesExt();
    VString link = ext && ext->HasURLLink() && !ext->HasURLLinkEmpty() ? ext->GetURLLink() : VString();
    // Neither case gets a w:hyperlink around the run: a picture's address goes to WriteDrawing
    // through runContext.link, and a script link is dropped altogether.
    if (!link.IsEmpty() && (IsScriptLink(link) || (reference && reference->HasImage()))) {
      closeLink();
      if (IsScriptLink(link)) link.Clear();
      runContext.link = link;
    } else if (!link.IsEmpty()) {
      const VTextStyle& linkStyle = VTextStyleExt::GetURLLinkStyle();
      // Opaque black counts as no colour of the run's own, so such a run takes the link colour
      // too.
      if (!run.GetHasForeColor() || run.GetColor() == kOpaqueBlackColor) scratch->SetColor(linkStyle.GetColor());
      if (linkStyle.GetUnderline() == 1)
        scratch->SetTextDecoration(scratch->GetTextDecoration() | kTextDecorationUnderline);
      // Neighbouring runs with the same address share one element: runs linked to A, A and B give
      // two hyperlinks, the first around two runs.
      if (link != context.openLink) {
        closeLink();
        // The lookup adds an empty ID for a new address and AddRelationship fills it in place, so
        // later runs with this address reuse the relationship.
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
    // The link's colour and underline are already in scratch, so they take part in the comparison.
    // The paragraph style is compared by pointer, not by content.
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
      // Raised only while the style is worked out; a return added before it is lowered would leave
      // it set for later calls.
      fWritingRunStyle = true;
      VRefPtr<VDocClassStyle> base = context.paragraphStyle;
      if (!className.IsEmpty()) {
        VRefPtr<VDocClassStyle> characterStyle = manager->RetainClassStyle(kKindRun, className, false);
        if (characterStyle) {
          // The paragraph's style is shared, so the character style is laid over a clone; where
          // both set a property, the character style wins.
          base = base ? base->CloneStyle() : MakeRef<VDocClassStyle>(kKindRun);
          for (const auto& [id, value] : characterStyle->GetProps()) base->SetProperty(id, value);
        } else {
          // A class name without a style is forgotten here, so neither the request nor the
          // fallback to GetClassStyleID below uses it.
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
      // The oldest answer goes first, and a hit does not move its answer up: a 17th combination
      // pushes out the first one stored.
      if (fRunStyleAnswers.size() >= kRunStyleAnswersKept) fRunStyleAnswers.erase(fRunStyleAnswers.begin());
      fRunStyleAnswers.push_back(
          {context.paragraphStyle.Get(), className, scratch->GetProps(), runStyleID, runDirect, styled, basedOn});
    }
    if (!styled && !basedOn.IsEmpty()) runStyleID = GetClassStyleID(kKindRun, basedOn);
    // Readers let a table style's font and size win over a character style, against the
    // format's order: in the cells of a styled table a run repeats its own as direct formatting.
    VRefPtr<VDocClassStyle> runFonts;
    if (fInStyledTable && !runStyleID.IsEmpty()) {
      VRefPtr<VDocClassStyle> characterStyle =
          className.IsEmpty() ? nullptr : manager->RetainClassStyle(kKindRun, className, false);
      for (eDocProperty id : {kDOC_PROP_FONT_FULL_NAME, kDOC_PROP_FONT_SIZE}) {
        const VDocNode* source = scratch->IsOverriden(id)                            ? scratch.Get()
                                 : characterStyle && characterStyle->IsOverriden(id) ? characterStyle.Get()
                                                                                     : nullptr;
        if (!source) continue;
        // A kept answer may hold runDirect too, so the fonts go into a clone; otherwise later runs
        // with the same formatting would get them outside a styled table.
        if (!runFonts) runFonts = runDirect ? runDirect->CloneStyle() : MakeRef<VDocClassStyle>(kKindRun);
        runFonts->SetProperty(id, source->GetProperty(id));
      }
    }

    writer.OpenElement("w:r");
    writer.CloseStartTag();
    runContext.runMark = writer.Output().GetLength();
    const bool noProof =
        reference && (reference->GetType() == kSpanTextRefExpression || reference->GetType() == kSpanTextRefImage);
    const bool direct = (runDirect && runDirect->HasProps()) || runFonts;
    if (!runStyleID.IsEmpty() || direct || noProof) {
      writer.OpenElement("w:rPr");
      writer.CloseStartTag();
      if (!runStyleID.IsEmpty()) writer.WriteValueElement("w:rStyle", "w:val", runStyleID);
      if (direct) {
        PropertyOptions options{nullptr, kBodyRunFlags};
        options.noProof = noProof;
        options.runFonts = runFonts != nullptr;
        // A face of the font's own is written only where the run's direct formatting asks.
        options.fontFace = !runFonts || (runDirect && runDirect->IsOverriden(kDOC_PROP_FONT_FULL_NAME));
        WriteNodeProperties(writer, runFonts ? runFonts.Get() : runDirect.Get(), kPropsModeRun, options);
      } else if (noProof) {
        writer.WriteEmptyElement("w:noProof");
      }
      writer.CloseElement("w:rPr");
    }
    // Saved as finished XML, empty when the run has no w:rPr. It is taken before the page break
    // mark is written, so field runs that repeat it get the properties alone.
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
    // Bookmarks at a run's end go between the runs, outside w:r. Those at the paragraph's end are
    // not written here: with 10 characters and runs 0 to 4 and 4 to 10, only position 4 is
    // handled.
    if (runContext.end < paragraphLength) {
      WriteBookmarks(writer, context.starts, runContext.end, true);
      WriteBookmarks(writer, context.ends, runContext.end, false);
    }
  }
  closeLink();
}

// Fills the w:r that WriteStyledRuns has opened. Each path must return with one w:r open, since
// the caller writes the end tag.
void stWriteDocx::WriteReferenceRun(stXMLWriter& writer, const VTextStyle& run, RunContext& runContext,
                                    ParagraphContext& context) {
  VSpanTextRef* reference = run.GetSpanRef();
  auto writePicture = [&](VDocNode* node) {
    auto* image = dynamic_cast<VDocImage*>(node);
    // A null node, or one that is not an image, becomes a single space.
    if (!image) {
      WriteRunText(writer, " ", runContext.runProperties, context.starts, context.ends, runContext.start, 0, 1,
                   runContext.transform);
      return;
    }
    if (!WriteDrawing(writer, image, *context.partRels, context.relCounter,
                      runContext.link.IsEmpty() ? nullptr : &runContext.link, 0, false))
      WriteRunText(writer, image->GetAltText(), runContext.runProperties, context.starts, context.ends,
                   runContext.start, 0, -1, runContext.transform);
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
      // Without a delegate, or when it has no Word field for the expression, the value is written
      // as fixed text.
      if (!delegate || !delegate->GetWordField(instruction, context.hostContext)) {
        WriteRunText(writer, shownValue(), runContext.runProperties, context.starts, context.ends, runContext.start, 0,
                     -1, runContext.transform);
        return;
      }
      // A field: begin, instruction, separator, result, end, each in a run of its own.
      const sLONG depth = writer.GetDepth();
      // Takes back the w:rPr already written, since the begin run holds only its w:fldChar. The
      // w:rPr is closed by now, so the depth is that inside w:r, and the start tag stays.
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
      // The end run stays open for WriteStyledRuns to close, because the run it opened was already
      // closed after the begin mark.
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
