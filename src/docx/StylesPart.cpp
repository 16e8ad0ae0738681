// styles.xml: the document defaults, the default paragraph style, the document's own class
// styles under their display names, and the automatic styles the body made, hidden and based
// on the class style they refine.
#include <algorithm>

#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"

namespace nubo {

using namespace docx;

namespace {

// Automatic styles add kPropsAutoStyle to the flags of class styles, and borders are requested
// only for paragraph properties.
constexpr uLONG kClassParagraphFlags = kPropsBorders;
constexpr uLONG kAutomaticParagraphFlags = kPropsBorders | kPropsAutoStyle;
constexpr uLONG kClassRunFlags = 0;
constexpr uLONG kAutomaticRunFlags = kPropsAutoStyle;

sLONG TWIPS(const VDimensionCSS& length) { return length.GetNumberTWIPS(); }

}  // namespace

// The style element is written even when the document has no default style, because
// WriteClassStyle names it as the parent of paragraph styles that have no other. The w:default
// attribute makes it apply to paragraphs that name no style.
void stWriteDocx::WriteNormalStyle(stXMLWriter& writer) {
  VRefPtr<VDocClassStyle> normal = RetainClassStyle(kKindParagraph, VString(), true);
  writer.OpenElement("w:style");
  writer.AddAttribute("w:type", "paragraph");
  writer.AddAttribute("w:default", "1");
  writer.AddAttribute("w:styleId", kNormalStyleName);
  writer.CloseStartTag();
  writer.WriteValueElement("w:name", "w:val", kNormalStyleName);
  writer.WriteEmptyElement("w:qFormat");
  if (normal) {
    // An adapted version, when there is one, replaces the style for writing only.
    VRefPtr<VDocClassStyle> adapted = CreateAdaptedClassStyle(*normal, kKindParagraph);
    VDocClassStyle* written = adapted ? adapted.Get() : normal.Get();
    for (bool paragraph : {true, false}) {
      // The position and depth are taken before the element is opened, so that Rewind can remove
      // the opening tag again when no property follows it.
      const VIndex mark = writer.Output().GetLength();
      const sLONG depth = writer.GetDepth();
      writer.OpenElement(paragraph ? "w:pPr" : "w:rPr");
      writer.CloseStartTag();
      PropertyOptions options{nullptr, paragraph ? kClassParagraphFlags : kClassRunFlags};
      // The numbering id is handed over separately, and only for the paragraph pass, as numbering
      // is a paragraph property.
      if (paragraph && written->IsOverriden(kDOC_PROP_NUMBERING_ID))
        options.numberingID = written->GetProperty(kDOC_PROP_NUMBERING_ID).GetSLONG();
      if (WriteNodeProperties(writer, written, paragraph ? kPropsModeParagraph : kPropsModeRun, options))
        writer.CloseElement(paragraph ? "w:pPr" : "w:rPr");
      else
        writer.Rewind(mark, depth);
    }
  }
  writer.CloseElement("w:style");
}

// For an automatic style className is already the id; for a document style it is the class name,
// from which the id is looked up. Nothing is written when the style or its id cannot be found.
void stWriteDocx::WriteClassStyle(stXMLWriter& writer, eDocNodeType kind, const char* typeName,
                                  const VString& className, bool automatic) {
  VRefPtr<VDocClassStyle> style =
      automatic
          ? VRefPtr<VDocClassStyle>(FindAutomaticStyle(kind, className))
          : (kind == kKindParagraph ? RetainClassStyle(kind, className, true)
                                    : fDocument->GetClassStyleManager()->RetainClassStyle(kind, className, false));
  if (!style) return;
  // Cell styles are written only if a table refers to them, so fUsedTableStyles has to be filled
  // before this part is written.
  if (automatic && kind == kKindCell && !fUsedTableStyles.count(className)) return;
  if (!automatic)
    if (VRefPtr<VDocClassStyle> adapted = CreateAdaptedClassStyle(*style, kind)) style = adapted;
  const VString id = automatic ? className : GetClassStyleID(kind, className);
  // The default style's id is already taken by WriteNormalStyle, and a second style with it would
  // clash.
  if (id.IsEmpty() || (automatic && kind == kKindParagraph && id == VString(kNormalStyleName))) return;
  // The children follow the order the schema demands of w:style: name, basedOn, next, hidden or
  // qFormat, then w:pPr, w:rPr and w:tblPr. Keep to it when adding an element.
  writer.OpenElement("w:style");
  writer.AddAttribute("w:type", typeName);
  writer.AddAttribute("w:styleId", id);
  writer.CloseStartTag();
  // Automatic styles are named by their ids: readers drop the formatting of styles without
  // a name.
  writer.WriteValueElement("w:name", "w:val", automatic ? id : VDocNode::ClassNameToDisplayName(className));
  VString basedOn;
  // If the recorded class has no id in the export, basedOn stays empty. A paragraph style then
  // falls back to the default style and a character style goes without a parent.
  if (automatic) {
    auto found = fStyleBasedOn.find(className);
    if (found != fStyleBasedOn.end()) basedOn = GetClassStyleID(kind, found->second);
  }
  // Paragraph styles without a parent refine the default paragraph style, as ours do.
  if (basedOn.IsEmpty() && kind == kKindParagraph) basedOn = kNormalStyleName;
  if (!basedOn.IsEmpty()) writer.WriteValueElement("w:basedOn", "w:val", basedOn);
  if (kind == kKindParagraph && !style->GetNewParaClass().IsEmpty()) {
    // The style for the following paragraph is named only if it has an id, so the reference does
    // not dangle.
    const VString next = GetClassStyleID(kKindParagraph, style->GetNewParaClass());
    if (!next.IsEmpty()) writer.WriteValueElement("w:next", "w:val", next);
  }
  // Hidden keeps the automatic styles out of Word's style lists, while qFormat offers the
  // document's own styles in the gallery.
  writer.WriteEmptyElement(automatic ? "w:hidden" : "w:qFormat");
  auto writeProperties = [&](ePropsMode mode, uLONG flags) {
    const bool paragraph = mode == kPropsModeParagraph;
    const VIndex mark = writer.Output().GetLength();
    const sLONG depth = writer.GetDepth();
    writer.OpenElement(paragraph ? "w:pPr" : "w:rPr");
    writer.CloseStartTag();
    PropertyOptions options{nullptr, flags};
    // Only a class style passes its numbering id on here; an automatic style that has one leaves
    // the option unset.
    if (paragraph && !automatic && style->IsOverriden(kDOC_PROP_NUMBERING_ID))
      options.numberingID = style->GetProperty(kDOC_PROP_NUMBERING_ID).GetSLONG();
    if (WriteNodeProperties(writer, style.Get(), mode, options))
      writer.CloseElement(paragraph ? "w:pPr" : "w:rPr");
    else
      writer.Rewind(mark, depth);
  };
  if (kind == kKindParagraph)
    writeProperties(kPropsModeParagraph, automatic ? kAutomaticParagraphFlags : kClassParagraphFlags);
  // Paragraph styles get both property blocks, since they also carry the character formatting of
  // their text. Cell styles get neither.
  if (kind == kKindParagraph || kind == kKindRun)
    writeProperties(kPropsModeRun, automatic ? kAutomaticRunFlags : kClassRunFlags);
  if (kind == kKindCell) {
    // Width and layout are written on each table: they are refused in a style.
    writer.OpenElement("w:tblPr");
    writer.CloseStartTag();
    // The mark lies inside w:tblPr, so a style without visible borders loses only w:tblBorders and
    // keeps the element that holds the cell margins.
    const VIndex mark = writer.Output().GetLength();
    const sLONG depth = writer.GetDepth();
    writer.OpenElement("w:tblBorders");
    writer.CloseStartTag();
    const sRectCSS styles = style->GetBorderStyle();
    const sRectCSS colors = style->GetBorderColor();
    const sRectDimensionCSS widths = style->GetBorderWidth();
    bool any = false;
    struct Side {
      const char* name;
      eCSSSide side;
      sLONG darkened;
    };
    // One cell's borders stand for the whole table: its top border also serves between rows and
    // its left border between columns. The third value is the border style for which that side is
    // drawn darkened. An inset border is darkened at top, left and both inner lines, an outset one
    // at bottom and right.
    for (const Side& side :
         {Side{"w:top", kCSSSideTop, kBorderStyleInset}, Side{"w:left", kCSSSideLeft, kBorderStyleInset},
          Side{"w:bottom", kCSSSideBottom, kBorderStyleOutset}, Side{"w:right", kCSSSideRight, kBorderStyleOutset},
          Side{"w:insideH", kCSSSideTop, kBorderStyleInset}, Side{"w:insideV", kCSSSideLeft, kBorderStyleInset}}) {
      if (!IsVisibleBorder(styles[side.side], widths[side.side])) continue;
      writer.OpenElement(side.name);
      WriteBorderAttributes(writer, styles[side.side], static_cast<uLONG>(colors[side.side]), widths[side.side],
                            VDimensionCSS(0), styles[side.side] == side.darkened);
      writer.CloseEmptyElement();
      any = true;
    }
    if (any)
      writer.CloseElement("w:tblBorders");
    else
      writer.Rewind(mark, depth);
    const sRectDimensionCSS padding = style->GetPadding();
    writer.OpenElement("w:tblCellMar");
    writer.CloseStartTag();
    // All four margins are written even when they are zero, because Word would otherwise use its
    // own default for left and right. The unit dxa is a twip, so 5 points of padding become 100.
    for (auto [name, side] : {std::pair{"w:top", kCSSSideTop}, std::pair{"w:left", kCSSSideLeft},
                              std::pair{"w:bottom", kCSSSideBottom}, std::pair{"w:right", kCSSSideRight}}) {
      writer.OpenElement(name);
      writer.AddIntAttribute("w:w", TWIPS(padding[side]));
      writer.AddAttribute("w:type", "dxa");
      writer.CloseEmptyElement();
    }
    writer.CloseElement("w:tblCellMar");
    writer.CloseElement("w:tblPr");
  }
  writer.CloseElement("w:style");
}

// Has to run after the body is written, since the automatic styles come into being as its elements
// ask for them. The caller supplies the root element around this content.
void stWriteDocx::WriteStylesPart(stXMLWriter& writer) {
  writer.OpenElement("w:docDefaults");
  writer.CloseStartTag();
  {
    // These two lists limit the defaults to the named properties, as no node is passed to take
    // values from.
    const std::vector<eDocProperty> runDefaults{kDOC_PROP_FONT_FULL_NAME, kDOC_PROP_FONT_SIZE};
    const std::vector<eDocProperty> paragraphDefaults{kDOC_PROP_MARGIN, kDOC_PROP_LINE_HEIGHT, kDOC_PROP_TEXT_INDENT};
    writer.OpenElement("w:rPrDefault");
    writer.CloseStartTag();
    writer.OpenElement("w:rPr");
    writer.CloseStartTag();
    WriteNodeProperties(writer, nullptr, kPropsModeRun, {&runDefaults, 0});
    writer.CloseElement("w:rPr");
    writer.CloseElement("w:rPrDefault");
    writer.OpenElement("w:pPrDefault");
    writer.CloseStartTag();
    writer.OpenElement("w:pPr");
    writer.CloseStartTag();
    // Widow and orphan control is on unless a paragraph turns it off; a reader takes it as
    // off where nothing in the styles says so.
    const VDocClassStyle defaults;
    // Written ahead of the other paragraph defaults because the schema places widow control before
    // spacing and indentation.
    WriteProperty(writer, defaults, kDOC_PROP_WIDOWS_AND_ORPHANS, kPropsModeParagraph, 0);
    WriteNodeProperties(writer, nullptr, kPropsModeParagraph, {&paragraphDefaults, 0});
    writer.CloseElement("w:pPr");
    writer.CloseElement("w:pPrDefault");
  }
  writer.CloseElement("w:docDefaults");
  WriteNormalStyle(writer);
  VDocClassStyleManager* manager = fDocument->GetClassStyleManager();
  for (const StyleKind& entry : kStyleKinds) {
    for (bool automatic : {false, true}) {
      // The document's own cell styles are left out; tables use automatic ones only.
      if (!automatic && entry.kind == kKindCell) continue;
      VDocClassStyleManager* source = automatic ? fExportStyles.Get() : manager;
      std::vector<VString> names;
      for (const VRefPtr<VDocClassStyle>& style : source->GetUserClassStyles(entry.kind)) {
        // Unnamed styles have no id to be written under, and the default paragraph style has been
        // written above.
        if (!style->GetClass().IsEmpty() &&
            !(entry.kind == kKindParagraph && style->GetClass() == VString(kNormalStyleName)))
          names.push_back(style->GetClass());
      }
      // Sorting makes the order in the file independent of the order in which the manager returns
      // the styles.
      std::sort(names.begin(), names.end());
      for (const VString& name : names) WriteClassStyle(writer, entry.kind, entry.typeName, name, automatic);
    }
  }
}

}  // namespace nubo
