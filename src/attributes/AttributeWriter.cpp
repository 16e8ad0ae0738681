// The attribute writer: one list of attributes applied to one scripting target as one change.
#include "attributes/AttributeWriter.h"

#include <array>

#include "attributes/AttributeValues.h"
#include "attributes/ResetValues.h"
#include "objects/TeskErrors.h"
#include "objects/TeskGuards.h"
#include "objects/VTeskElement.h"
#include "objects/VTeskObject.h"
#include "objects/VTeskStyleSheet.h"
#include "toolbox/layout/IDocText.h"
#include "view/VTeskView.h"

namespace nubo {

bool IsUnsetSide(const VDimensionCSS& side) { return side.IsEmpty(); }
bool IsUnsetOffset(const VDimensionCSS& offset) { return offset == VDimensionCSS(kShadowOffsetUnsetTWIPS); }
bool IsUnsetSize(const VDimensionCSS& size) { return size == VDimensionCSS(kBackgroundSizeUnsetTWIPS); }

namespace {

// The handler of each attribute number, gathered from the families once.
const std::array<WriteHandler, kAttributeCount + 1>& Handlers() {
  static const auto table = [] {
    std::array<WriteHandler, kAttributeCount + 1> handlers{};
    for (auto family : {BoxWriters(), BackgroundWriters(), AnchorWriters(), ParagraphWriters(), TabWriters(),
                        CharacterWriters(), SectionWriters(), DocumentWriters(), TargetInfoWriters()})
      for (const WriterEntry& entry : family) handlers[entry.number] = entry.handler;
    return handlers;
  }();
  return table;
}

// Resolves what the write is aimed at; false (no error) for a target that cannot be written.
bool ResolveTarget(VTeskObject& document, ITeskIntf* object, sLONG kind, WriteTarget& target,
                   VRefPtr<VDocClassStyle>& outDefinition) {
  AttributeTarget& shared = target.shared;
  // A definition is written on its own style sheet's style, never on one made for the write.
  if (!ResolveAttributeTarget(document, static_cast<eObjectKind>(kind), object, true, shared)) return false;
  target.kind = shared.level;
  target.targetLevel = shared.ownKind;
  target.element = shared.isElement;
  target.range = shared.isRange;
  target.tablePart = shared.isTableSelection;
  target.tableSelection = shared.isTableRange;
  target.rowOrCell = shared.isTableRangeElement;
  target.section = shared.isSection;
  target.sectionPageKind = shared.isSubSection;
  target.anchored = shared.isAnchoredPicture;
  target.headerFooter = shared.isHeaderFooter;
  target.definition = shared.isPlainStyleSheet;
  if (target.definition) {
    target.styleSheet = static_cast<VTeskStyleSheet*>(object);
    outDefinition = shared.fixedClassStyle->CloneStyle();
    target.targetLevel = target.kind;
    return true;
  }
  target.object = shared.object;
  if (target.section) {
    target.styleSheet = static_cast<VTeskStyleSheet*>(object);
    // A section that has no page settings of its own yet gets them from the write.
    target.sectionStyle = target.styleSheet->RetainSectionClassStyle();
    if (!target.sectionStyle) target.sectionStyle = VRefPtr<VDocClassStyle>(target.styleSheet->GetClassStyle());
    if (!target.sectionStyle) return false;
    target.targetLevel = target.kind;
  } else if (shared.node) {
    target.elementObject = static_cast<VTeskElement*>(object);
  }
  return true;
}

// The whole nodes of a type that [ioStart, ioEnd) touches.
void WidenToNodes(const IDocText& text, eDocNodeType type, sLONG& ioStart, sLONG& ioEnd) {
  if (VRefPtr<VDocNode> first = text.RetainLayoutFromCharPos(ioStart, type)) ioStart = first->GetTextStart();
  const sLONG last = ioEnd > ioStart ? ioEnd - 1 : ioStart;
  if (VRefPtr<VDocNode> node = text.RetainLayoutFromCharPos(last, type))
    ioEnd = std::max(ioEnd, node->GetTextStart() + node->GetTextLength());
}

// The characters that character attributes of a paragraph or table range reach: whole
// paragraphs, rows or cells.
void DecideCharacterRange(AttributeWriter& writer, sLONG length) {
  WriteTarget& target = writer.target;
  writer.start2 = writer.start;
  writer.end2 = writer.end;
  writer.applyCharacters = writer.IsDefinition() || writer.start < writer.end || length == 0 || writer.atViewCaret;
  if (target.range && target.targetLevel == kLevelParagraph) {
    WidenToNodes(*writer.text, kDOC_NODE_TYPE_PARAGRAPH, writer.start2, writer.end2);
  } else if (target.range && (target.tableSelection || target.tablePart || target.targetLevel == kLevelTable)) {
    const sLONG unit = target.targetLevel == kLevelTable ? kDOC_NODE_TYPE_TABLE
                       : target.targetLevel == kLevelRow ? kDOC_NODE_TYPE_TABLEROW
                                                         : kDOC_NODE_TYPE_TABLECELL;
    WidenToNodes(*writer.text, static_cast<eDocNodeType>(unit), writer.start, writer.end);
    writer.start2 = writer.start;
    writer.end2 = writer.end;
  } else {
    return;
  }
  writer.applyCharacters = writer.start2 < writer.end2 || length == 0 || writer.atViewCaret;
}

// An empty range at the attached view's caret stands for the caret: what it is given waits
// there for the text typed next.
bool IsAtViewCaret(VTeskObject& document, sLONG start, sLONG end) {
  const VTeskView* view = document.GetView();
  if (!view || start != end) return false;
  sLONG selectionStart = 0, selectionEnd = 0;
  view->GetSelection(selectionStart, selectionEnd);
  return selectionStart == start && selectionEnd == end;
}

// A definition starts from the rectangles and pairs it holds.
void FillFromDefinition(AttributeWriter& writer) {
  const VDocClassStyle& style = *writer.pending;
  auto has = [&](eDocProperty property) { return style.IsOverriden(property, false); };
  if (has(kDOC_PROP_MARGIN)) writer.rects.margin = style.GetMargin();
  if (has(kDOC_PROP_PADDING)) writer.rects.padding = style.GetPadding();
  if (has(kDOC_PROP_BORDER_STYLE)) writer.rects.borderStyle = style.GetBorderStyle();
  if (has(kDOC_PROP_BORDER_WIDTH)) writer.rects.borderWidth = style.GetBorderWidth();
  if (has(kDOC_PROP_BORDER_COLOR)) writer.rects.borderColor = style.GetBorderColor();
  if (has(kDOC_PROP_TEXT_SHADOW_COLOR)) writer.combined.shadowColor = style.GetTextShadowColor();
  if (has(kDOC_PROP_TEXT_SHADOW_OFFSET)) {
    const std::vector<VDimensionCSS> offsets = style.GetTextShadowOffset();
    if (!offsets.empty()) writer.combined.shadowH = offsets[0];
    if (offsets.size() > 1) writer.combined.shadowV = offsets[1];
  }
  if (has(kDOC_PROP_BACKGROUND_POSITION)) {
    const std::vector<sLONG> position = style.GetBackgroundImagePosition();
    if (!position.empty()) writer.combined.positionH = position[0];
    if (position.size() > 1) writer.combined.positionV = position[1];
  }
  if (has(kDOC_PROP_BACKGROUND_SIZE)) {
    const std::vector<VDimensionCSS> size = style.GetBackgroundImageSize();
    if (!size.empty()) writer.combined.sizeWidth = size[0];
    if (size.size() > 1) writer.combined.sizeHeight = size[1];
  }
}

// The unset sides of a definition's rectangle take a value of their own.
template <class Rect, class Side>
Rect Filled(Rect rect, bool (*unset)(const Side&), const Side& fill) {
  for (sLONG s = 0; s < kCSSSideCount; ++s)
    if (unset(rect[static_cast<eCSSSide>(s)])) rect[static_cast<eCSSSide>(s)] = fill;
  return rect;
}
bool IsUnsetInteger(const sLONG& side) { return side == kRectCSSUnsetValue; }
bool IsUnsetColor(const sLONG& side) { return side == kRectCSSUnsetColor; }
bool AnySet(const sRectDimensionCSS& rect) {
  for (sLONG s = 0; s < kCSSSideCount; ++s)
    if (!IsUnsetSide(rect[static_cast<eCSSSide>(s)])) return true;
  return false;
}
bool AnySet(const sRectCSS& rect, sLONG unset) {
  for (sLONG s = 0; s < kCSSSideCount; ++s)
    if (rect[static_cast<eCSSSide>(s)] != unset) return true;
  return false;
}

// The rectangles of the end of a definition: sides it does not set are written plainly.
void WriteDefinitionRectangles(AttributeWriter& writer) {
  PendingRectangles& rects = writer.rects;
  VDocClassStyle& style = *writer.pending;
  const VDimensionCSS zero(0);
  if (AnySet(rects.pageMargin)) style.SetPageMargin(rects.pageMargin);
  if (AnySet(rects.margin)) style.SetMargin(Filled(rects.margin, IsUnsetSide, zero));
  if (AnySet(rects.padding)) style.SetPadding(Filled(rects.padding, IsUnsetSide, zero));
  if (AnySet(rects.borderStyle, kRectCSSUnsetValue)) style.SetBorderStyle(Filled(rects.borderStyle, IsUnsetInteger, 0));
  if (AnySet(rects.borderWidth))
    style.SetBorderWidth(Filled(rects.borderWidth, IsUnsetSide, VDimensionCSS(kDefinitionBorderWidthTWIPS)));
  if (AnySet(rects.borderColor, kRectCSSUnsetColor))
    style.SetBorderColor(Filled(rects.borderColor, IsUnsetColor, static_cast<sLONG>(kDefinitionBorderColor)));
}

// The class a level's pending style carries: a page section's for the section level.
VString PendingClass(const AttributeWriter& writer, sLONG level) {
  if (level != kLevelSection) return VString();
  if (writer.target.section) return writer.target.sectionStyle->GetClass();
  // The document's section settings are those of its first section.
  if (!writer.target.object && (writer.target.kind == kLevelSection || writer.target.kind == kLevelDocument))
    return VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0);
  return VString();
}

// Refusals of the frame: error 205 naming the attribute with its suffix.
bool RefuseWithSuffix(uLONG id) {
  PushAttributeError(kErrorAttributeNotApplicable, GetAttributeName(id));
  return false;
}

bool LevelAllowed(const AttributeWriter& writer, sLONG level, uLONG suffix) {
  if (writer.target.section && !SectionHasLevel(level)) return false;
  return !suffix || LevelTakesSuffix(level);
}

// The level of an attribute on the target; characters take the picture alignments (top,
// bottom, middle) as the alignment of the pictures among them.
sLONG WriteLevel(const WriteTarget& target, uLONG number, const VJSONValue& value) {
  sLONG level = GetAttributeLevel(target.shared, number);
  if (level == kLevelCharacters && number == kAttrVerticalAlign && value.IsNumber()) {
    const double n = value.GetNumber();
    if (n == 0 || n == 1 || n == 2) level = kLevelImage;
  }
  return level;
}

uLONG TabOptions(uLONG number, const VJSONValue& value) {
  if (number == kAttrTabs) return kClassStyleOptionAllTabStops;
  if (number >= kAttrTabStopOffsets && number <= kAttrTabStopLeadings && value.IsArray())
    return kClassStyleOptionAllTabStops;
  if (number == kAttrTabDefault) return kClassStyleOptionDefaultTab;
  return 0;
}

// Writes one attribute of the list; false after its error was pushed.
bool WriteOne(AttributeWriter& writer, uLONG id, const VJSONValue& value, uLONG& ioStoredSuffix,
              uLONG& ioStoredOptions) {
  const uLONG number = AttributeNumber(id);
  if (!IsAttributeNumber(number)) {
    PushAttributeError(kErrorAttributeNotApplicable, VString());
    return false;
  }
  const uLONG suffix = GetTargetSuffixFlags(writer.target.shared, id);
  sLONG level = writer.level;
  if (writer.IsDefinition()) {
    if (suffix) return RefuseWithSuffix(id);
  } else {
    level = WriteLevel(writer.target, number, value);
    if (level != writer.level) {
      writer.Flush();
      writer.SetPendingClassForLevel(level);
    }
    if (!LevelAllowed(writer, level, suffix)) return RefuseWithSuffix(id);
    const uLONG options = TabOptions(number, value);
    if (suffix != ioStoredSuffix || options != ioStoredOptions) {
      writer.Flush();
      ioStoredSuffix = suffix;
      ioStoredOptions = options;
      writer.pending->SetOptions(options | SuffixOptions(suffix));
    }
  }
  WriteHandler handler = Handlers()[number];
  if (!handler) {
    PushAttributeError(kErrorAttributeNotApplicable, VString::FromLong(static_cast<sLONG>(number)));
    return false;
  }
  return handler(writer, level, number, value);
}

// The end of a definition: the clone replaces the style sheet, all or nothing.
void FinishDefinition(AttributeWriter& writer, size_t idCount) {
  if (!writer.result) return;
  if (idCount == 1 && writer.renamed) return;
  const sLONG kind = writer.target.kind == kLevelCharacters ? kKindCharacters : writer.target.kind;
  writer.text->AddOrReplaceClassStyle(writer.pending->GetClass(), writer.pending.Get(),
                                      static_cast<eDocNodeType>(kind));
}

void FinishTarget(AttributeWriter& writer) {
  writer.FlushPendingAttributes(writer.level);
  writer.ApplyCharacterStyle();
}

}  // namespace

AttributeWriter::AttributeWriter(VTeskObject* documentObject, IDocText* textInterface, WriteTarget& writeTarget)
    : document(documentObject), text(textInterface), target(writeTarget) {}

VTextStyle& AttributeWriter::CharacterStyle() {
  if (!fCharacters) {
    fCharacters.emplace();
    fCharacters->SetRange(start2, end2);
  }
  return *fCharacters;
}

VTextStyleExt& AttributeWriter::CharacterStyleExt() { return *CharacterStyle().GetStylesExtAndCreate(); }

std::vector<VDocNode*> AttributeWriter::BlockCells() const {
  if (!target.tablePart || target.targetLevel != kLevelCell || !target.elementObject) return {};
  return GetBlockCells(*target.elementObject);
}

void AttributeWriter::ApplyCharacterStyle() {
  if (fCharacters && applyCharacters) {
    const std::vector<VDocNode*> cells = BlockCells();
    if (cells.empty()) text->ApplyStyle(*fCharacters, false);
    for (VDocNode* cell : cells) {
      VTextStyle inCell = *fCharacters;
      inCell.SetRange(cell->GetTextStart(), cell->GetTextStart() + cell->GetTextLength());
      text->ApplyStyle(inCell, false);
    }
  }
  fCharacters.reset();
}

VString AttributeWriter::AnchoredPictureID() const {
  return target.anchored && target.elementObject && target.elementObject->GetNode()
             ? target.elementObject->GetNode()->GetID()
             : VString();
}

void AttributeWriter::WriteRectangles(PendingRectangles& from) {
  VDocClassStyle& style = *pending;
  if (AnySet(from.pageMargin)) style.SetPageMargin(from.pageMargin);
  if (AnySet(from.margin)) style.SetMargin(from.margin);
  if (AnySet(from.padding)) style.SetPadding(from.padding);
  if (AnySet(from.borderStyle, kRectCSSUnsetValue)) style.SetBorderStyle(from.borderStyle);
  if (AnySet(from.borderWidth)) style.SetBorderWidth(from.borderWidth);
  if (AnySet(from.borderColor, kRectCSSUnsetColor)) style.SetBorderColor(from.borderColor);
  from = PendingRectangles();
}

void AttributeWriter::FlushPendingAttributes(sLONG flushLevel) {
  WriteRectangles(rects);
  if (pending->HasProps()) {
    const VString pictureID = AnchoredPictureID();
    // A block of columns: its cells, or what lies in them, and not the cells between.
    const bool inCells = flushLevel == kLevelParagraph || flushLevel == kLevelImage || flushLevel == kLevelCell;
    const std::vector<VDocNode*> cells = inCells ? BlockCells() : std::vector<VDocNode*>();
    const auto type = static_cast<eDocNodeType>(flushLevel);
    if (!pictureID.IsEmpty() && flushLevel != kLevelDocument)
      text->ApplyClassStyleByID(*pending, pictureID, false, false);
    else if (cells.empty() && !ApplyToSections(flushLevel))
      text->ApplyClassStyle(*pending, false, false, start, end, type);
    for (VDocNode* cell : cells) {
      if (flushLevel == kLevelCell)
        text->ApplyClassStyleByID(*pending, cell->GetID(), false, false);
      else
        text->ApplyClassStyle(*pending, false, false, cell->GetTextStart(),
                              cell->GetTextStart() + cell->GetTextLength(), type);
    }
  }
  pending->ClearAllProps();
}

bool AttributeWriter::ApplyToSections(sLONG flushLevel) {
  const VDocText* content = document->GetDocText();
  if (flushLevel != kLevelSection || !pending->GetClass().IsEmpty() || !target.object || !text->IsDocumentLayout() ||
      !content)
    return false;
  // Section settings of text reach the sections that the text lies in, each in its own style.
  sLONG first = 0, last = 0;
  GetSectionsOfRange(*content, start, end, first, last);
  for (sLONG section = first; section <= last; ++section) {
    pending->SetClass(VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, section));
    text->ApplyClassStyle(*pending, false, false, start, end, kDOC_NODE_TYPE_DIV);
  }
  pending->SetClass(VString());
  return true;
}

void AttributeWriter::Flush() {
  ApplyCharacterStyle();
  FlushPendingAttributes(level);
  combined = PendingCombined();
}

void AttributeWriter::SetPendingClassForLevel(sLONG newLevel) {
  level = newLevel;
  pending->SetClass(PendingClass(*this, newLevel));
}

bool AttributeWriter::Refuse(uLONG number) {
  PushAttributeError(kErrorAttributeNotApplicable, GetAttributeName(number));
  return false;
}

bool SetAttributeValues(VTeskObject* document, eObjectKind kind, const std::vector<uLONG>& ids,
                        const std::vector<VJSONValue>& values, VDocClassStyle*, ITeskIntf* object,
                        bool applyToSelection) {
  if (ids.empty()) return true;
  // Every caller builds the two lists together; a host that gives fewer values changes nothing.
  if (values.size() < ids.size()) {
    PushAttributeError(kErrorAttributeValue, GetAttributeName(ids[values.size()]));
    return false;
  }
  StLocker lock(document->GetLock());
  // A document that had to leave its view empty was not the document the caller meant.
  if (!document->CheckTask()) return false;
  ClearDefaultClassStyle(*document);

  WriteTarget target;
  VRefPtr<VDocClassStyle> definition;
  if (!ResolveTarget(*document, object, kind, target, definition)) return false;

  VNoAutoScrollStyledTextEdit noScroll(document->GetView());
  IDocText* text = nullptr;
  stTeskGetDocumentInterface access(target.shared.accessObject, text, false, true, true);
  if (!text) return false;
  document->StampModified();

  AttributeWriter writer(document, text, target);
  const sLONG length = text->GetTextLength();
  ResolveTargetBounds(target.shared, *text);
  writer.start = target.shared.start;
  writer.end = target.shared.end;
  writer.atViewCaret = applyToSelection && !target.definition && IsAtViewCaret(*document, writer.start, writer.end);
  DecideCharacterRange(writer, length);

  writer.pending = definition ? definition : MakeRef<VDocClassStyle>();
  if (target.definition) FillFromDefinition(writer);
  writer.level = target.kind;
  if (!target.definition) writer.SetPendingClassForLevel(target.kind);

  {
    // The whole write is one undo step of an attached view, laid out once at its end.
    stMergedUndoGroup group(document);
    uLONG storedSuffix = 0, storedOptions = 0;
    for (size_t i = 0; i < ids.size(); ++i)
      if (!WriteOne(writer, ids[i], values[i], storedSuffix, storedOptions)) writer.result = false;

    if (target.definition) {
      WriteDefinitionRectangles(writer);
      FinishDefinition(writer, ids.size());
    } else {
      FinishTarget(writer);
    }
  }
  if (writer.result) document->TouchStamp();
  return writer.result;
}

}  // namespace nubo
