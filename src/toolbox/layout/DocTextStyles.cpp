// The document interface of a text space: character styles, classes and style sheets.
#include <algorithm>

#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/DocProperties.h"
#include "toolbox/layout/DocTextInterface.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

// The character formatting a paragraph gives the runs that leave it unset: its own
// character properties, then its class's, then the default paragraph style's.
VTextStyle GetParagraphCharacterStyle(const VDocParagraph& paragraph, const VDocClassStyleManager& styles) {
  VTextStyle style;
  CharPropsToTextStyle(paragraph, style);
  // The order is the precedence: each step fills just what the earlier ones left unset. If the
  // paragraph sets a size and its class a size and a font, the paragraph's size and the class's
  // font remain. The empty name stands for the default paragraph style.
  for (const VString& name : {paragraph.GetClass(), VString()}) {
    if (VRefPtr<VDocClassStyle> sheet = styles.RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, name)) {
      VTextStyle inherited;
      CharPropsToTextStyle(*sheet, inherited);
      style.AppendStyle(inherited, true, false);
    }
  }
  return style;
}

// The run of a paragraph that covers [from, to) of its text (a position, when empty), and
// its index; null when none does.
const VTextStyle* FindRun(const VDocParagraph& paragraph, sLONG from, sLONG to, sLONG* outIndex) {
  if (outIndex) *outIndex = -1;
  const VTreeTextStyle* runs = paragraph.GetStyles();
  if (!runs) return nullptr;
  for (sLONG i = 0; i < runs->GetChildCount(); ++i) {
    const VTextStyle& run = runs->GetNthChild(i);
    // An empty range needs a run that goes on past the position: between runs [3, 7) and [7, 9),
    // position 7 belongs to the second. The range [3, 7) belongs to the first, and [5, 8) to
    // neither, since no single run covers it.
    if (run.GetStart() <= from && (to > from ? run.GetEnd() >= to : run.GetEnd() > from)) {
      if (outIndex) *outIndex = i;
      return &run;
    }
  }
  return nullptr;
}

// Renames, in the runs of a paragraph, a character style sheet they name.
void RenameStyleSheetInRuns(VDocParagraph& paragraph, const VString& oldName, const VString& newName) {
  const VTreeTextStyle* runs = paragraph.GetStyles();
  if (!runs) return;
  bool renamed = false;
  auto copy = MakeRef<VTreeTextStyle>(*runs, true);
  std::vector<VTextStyle> list;
  // The runs are flattened to a list so that they can be changed one by one, and built into a tree
  // again below.
  copy->BuildSequentialStylesFromCascadingStyles(list, nullptr, false, true, false);
  for (VTextStyle& run : list) {
    if (run.HasStyleSheet() && run.GetStylesExt()->GetStyleSheet() == oldName) {
      run.GetStylesExtAndCreate()->SetStyleSheet(newName);
      renamed = true;
    }
  }
  // Without a match the paragraph is not touched, so its text is not set again for nothing.
  if (!renamed) return;
  copy->BuildCascadingStylesFromSequentialStyles(list, true);
  paragraph.SetText(paragraph.GetText(), copy.Get());
}

}  // namespace

// ---- Character styles ----

bool VDocTextInterface::ApplyStyle(const VTextStyle& style, bool /*select*/) {
  // The range comes with the style itself. If nothing is left of it after clamping, the call
  // fails, as there is no character to format.
  sLONG start = style.GetStart(), end = style.GetEnd();
  ClampRange(start, end);
  if (start == end) return false;
  fEditor.ApplyCharacterStyle(style, start, end);
  TextChanged(start, end);
  return true;
}

// Returns the formatting of a range as one tree whose positions count from the start of that
// range, not from the start of the text. Paragraph formatting is merged in, so the runs carry what
// the characters look like and not just what they set themselves.
VRefPtr<VTreeTextStyle> VDocTextInterface::RetainStylesEx(sLONG start, sLONG end, bool withCharacterStyleSheets) const {
  ClampRange(start, end);
  std::vector<VTextStyle> runs;
  for (const VDocParagraph* paragraph : fEditor.GetParagraphs(start, end)) {
    const sLONG paragraphStart = paragraph->GetTextStart();
    const sLONG from = std::max<sLONG>(start - paragraphStart, 0);
    const sLONG to = std::min(end - paragraphStart, paragraph->GetText().GetLength());
    // A paragraph that the range merely touches, or an empty one, gives no characters and so no
    // runs.
    if (from >= to) continue;
    const VTextStyle base = GetParagraphCharacterStyle(*paragraph, GetStyles());
    std::vector<VTextStyle> pieces;
    if (const VTreeTextStyle* own = paragraph->GetStyles()) {
      own->Extract(from, to)->BuildSequentialStylesFromCascadingStyles(pieces, &base);
    } else {
      // A paragraph without runs still has a look of its own: one run with the paragraph's
      // formatting covers the part asked for.
      pieces.push_back(base);
      pieces.back().SetRange(0, to - from);
    }
    // Moves offsets of the extracted part to offsets of the result. With start 10, a paragraph at
    // 4 has from 6 and shift 0; a later one at 30 has from 0 and shift 20.
    const sLONG shift = paragraphStart + from - start;
    for (VTextStyle& piece : pieces) {
      piece.SetRange(piece.GetStart() + shift, piece.GetEnd() + shift);
      runs.push_back(std::move(piece));
    }
  }
  auto styles = MakeRef<VTreeTextStyle>(end - start);
  styles->BuildCascadingStylesFromSequentialStyles(runs, true);
  if (withCharacterStyleSheets) {
    // Runs that keep their style sheet names need the manager to look them up. In the other branch
    // the sheets' formatting is written into the runs, so the result stands without them.
    styles->SetClassStyleManager(&GetStyles());
  } else {
    styles->ConvertCharacterStyleSheetsToPlainStyles(GetStyles());
  }
  return styles;
}

bool VDocTextInterface::ApplyFontFamily(const VString& family, sLONG start, sLONG end) {
  ClampRange(start, end);
  // An empty name would say nothing about the font, and an empty range has no characters to take
  // it.
  if (family.IsEmpty() || start == end) return false;
  VTextStyle style;
  style.SetFontName(family);
  style.SetRange(start, end);
  fEditor.ApplyCharacterStyle(style, start, end);
  TextChanged(start, end);
  return true;
}

// An empty range at the position, which FindRun takes as the run that goes on past it.
const VTextStyle* VDocTextInterface::GetStyleRefAtPos(sLONG position, sLONG* outRunIndex) const {
  return GetStyleRefAtRange(position, position, outRunIndex);
}

// The result points into the paragraph's own runs and is not a copy, so it should not be kept
// across a change to the text. A range that crosses paragraphs or runs gives null and index -1.
const VTextStyle* VDocTextInterface::GetStyleRefAtRange(sLONG start, sLONG end, sLONG* outRunIndex) const {
  if (outRunIndex) *outRunIndex = -1;
  ClampRange(start, end);
  const sDocTextLocation at = Locate(start);
  if (!at.paragraph) return nullptr;
  // The end is measured in the paragraph of the start: offset 4 and a range of 10 characters need
  // a paragraph of at least 14.
  const sLONG to = at.offset + (end - start);
  if (to > at.paragraph->GetText().GetLength()) return nullptr;
  return FindRun(*at.paragraph, at.offset, to, outRunIndex);
}

// ---- Class styles ----

bool VDocTextInterface::ApplyClassStyle(const VDocClassStyle& style, bool resetOthers, bool /*select*/, sLONG start,
                                        sLONG end, eDocNodeType type) {
  ClampRange(start, end);
  // The target type is set on a clone, because the caller's style may name another type and must
  // stay as it is.
  VRefPtr<VDocClassStyle> applied = style.CloneStyle();
  applied->SetElementName(type);
  const VString& name = style.GetClass();
  const bool clearClass = name == VString(kClearClassName);
  // Reset, apply, clear: resetting later would remove the new properties, and clearing earlier
  // could be undone by the style.
  auto applyToNode = [&](VDocNode& node) {
    if (resetOthers) doc_text::RemoveOwnProperties(node);
    VDocEditor::ApplyClassStyleToNode(*applied, node);
    if (clearClass) node.SetClass(VString());
  };
  switch (type) {
    case kDOC_NODE_TYPE_DOCUMENT:
      applyToNode(GetDocument());
      DocumentChanged();
      return true;
    case kDOC_NODE_TYPE_DIV:
      if (VDocNode::IsClassPageSection(name)) {
        // A page section's settings live in its style sheet.
        VRefPtr<VDocClassStyle> section = GetStyles().RetainClassStyle(kDOC_NODE_TYPE_DIV, name, true);
        VDocEditor::ApplyClassStyleToNode(*applied, *section);
        DocumentChanged();
        return true;
      }
      break;
    case kDOC_NODE_TYPE_IMAGE:
    case kDOC_NODE_TYPE_CLASS_STYLE:
      // Pictures and character styles live in the runs and not in nodes of the tree, so the editor
      // does the whole job, clearing included.
      fEditor.ApplyClassStyle(*applied, start, end);
      if (clearClass) fEditor.ApplyClass(VString(kClearClassName), type, start, end);
      TextChanged(start, end);
      return true;
    default:
      // Types outside the enumeration's valid span are refused before the editor sees them.
      if (type < kDOC_NODE_TYPE_DOCUMENT || type >= kDOC_NODE_TYPE_COUNT) return false;
      break;
  }
  std::vector<VDocNode*> nodes = fEditor.GetNodes(type, start, end);
  // The text space may itself be of the type asked for, so it is added to the nodes found inside
  // it.
  if (fRoot->GetType() == type) nodes.push_back(fRoot.Get());
  if (resetOthers)
    for (VDocNode* node : nodes) doc_text::RemoveOwnProperties(*node);
  // The editor gives each node of a block the border sides it should have.
  fEditor.ApplyClassStyle(*applied, start, end);
  if (clearClass)
    for (VDocNode* node : nodes) node->SetClass(VString());
  TextChanged(start, end);
  return true;
}

bool VDocTextInterface::ResetClass(sLONG start, sLONG end, eDocNodeType type) {
  if (type < kDOC_NODE_TYPE_DOCUMENT || type >= kDOC_NODE_TYPE_COUNT) return false;
  ClampRange(start, end);
  // The document node is not part of a text range, so its class is cleared directly; the other
  // types go through the editor with the clearing name.
  if (type == kDOC_NODE_TYPE_DOCUMENT) {
    GetDocument().SetClass(VString());
    DocumentChanged();
    return true;
  }
  fEditor.ApplyClass(VString(kClearClassName), type, start, end);
  TextChanged(start, end);
  return true;
}

// The default paragraph style is not counted among the user styles, so it adds one when it is
// asked for. GetClassStyleName must use the same rule, or the indices and the count would not
// agree.
sLONG VDocTextInterface::GetClassStyleCount(eDocNodeType type, bool withDefault) const {
  const bool withNormal = withDefault && type == kDOC_NODE_TYPE_PARAGRAPH;
  return GetStyles().GetUserClassStyleCount(type) + (withNormal ? 1 : 0);
}

void VDocTextInterface::GetClassStyleName(sLONG index, VString& outName, eDocNodeType type, bool withDefault) const {
  outName.Clear();
  if (withDefault && type == kDOC_NODE_TYPE_PARAGRAPH) {
    // With the default included, index 0 is the normal style and the user styles move up by one:
    // index 3 reads user style 2.
    if (index == 0) {
      outName = VString(kNormalStyleName);
      return;
    }
    --index;
  }
  // An index for which there is no style leaves the name empty.
  if (VRefPtr<VDocClassStyle> style = GetStyles().RetainUserClassStyle(type, index)) outName = style->GetClass();
}

bool VDocTextInterface::ApplyClass(const VString& name, bool applyStyle, sLONG start, sLONG end, eDocNodeType type) {
  if (type < kDOC_NODE_TYPE_DOCUMENT || type >= kDOC_NODE_TYPE_COUNT) return false;
  ClampRange(start, end);
  // The clearing name is passed on to the editor unchanged, but for the document it has to be
  // turned into an empty class here.
  const bool clear = name == VString(kClearClassName);
  if (type == kDOC_NODE_TYPE_DOCUMENT) {
    GetDocument().SetClass(clear ? VString() : name);
    DocumentChanged();
    return true;
  }
  // Clearing brings in no properties that could be hidden, and a character style is held by runs,
  // which have no node to strip.
  if (applyStyle && !clear && type != kDOC_NODE_TYPE_CLASS_STYLE) {
    // The class is to show: what the nodes set themselves of what it sets goes.
    if (VRefPtr<VDocClassStyle> style = GetStyles().RetainClassStyle(type, name)) {
      std::vector<VDocNode*> nodes = fEditor.GetNodes(type, start, end);
      if (fRoot->GetType() == type) nodes.push_back(fRoot.Get());
      // Must come before the class is given. Properties that the class does not set stay with the
      // node.
      for (VDocNode* node : nodes) doc_text::RemoveOwnProperties(*node, style.Get());
    }
  }
  // The normal style is kept under an empty name, so choosing it means giving the paragraphs no
  // class name.
  const bool isDefault = type == kDOC_NODE_TYPE_PARAGRAPH && name.EqualToString(VString(kNormalStyleName), true);
  fEditor.ApplyClass(isDefault ? VString() : name, type, start, end);
  TextChanged(start, end);
  return true;
}

VRefPtr<VDocClassStyle> VDocTextInterface::RetainClassStyle(const VString& name, eDocNodeType type,
                                                            bool createIfAbsent) {
  if (type == kDOC_NODE_TYPE_ANY) {
    // The types are tried in the order of the enumeration and the first match is returned, so a
    // name used for two types gives the earlier one. No sheet is created here, since there is no
    // type to create it for.
    for (sLONG kind = kDOC_NODE_TYPE_DOCUMENT; kind < kDOC_NODE_TYPE_COUNT; ++kind)
      if (VRefPtr<VDocClassStyle> style = GetStyles().RetainClassStyle(static_cast<eDocNodeType>(kind), name))
        return style;
    return nullptr;
  }
  if (type < kDOC_NODE_TYPE_DOCUMENT || type >= kDOC_NODE_TYPE_COUNT) return nullptr;
  return GetStyles().RetainClassStyle(type, name, createIfAbsent);
}

bool VDocTextInterface::AddOrReplaceClassStyle(const VString& name, VDocClassStyle* style, eDocNodeType type) {
  if (!style || type < kDOC_NODE_TYPE_DOCUMENT || type >= kDOC_NODE_TYPE_COUNT) return false;
  // The document gets its own copy, so later changes to the caller's object do not reach the
  // sheet.
  VRefPtr<VDocClassStyle> copy = style->CloneStyle();
  copy->SetElementName(type);
  GetStyles().AddOrReplaceClassStyle(type, name, copy.Get());
  DocumentChanged();
  return true;
}

bool VDocTextInterface::RemoveClassStyle(const VString& name, eDocNodeType type) {
  // A sheet that does not exist counts as removed, and the document is not reported as changed.
  if (!GetStyles().RetainClassStyle(type, name)) return true;
  GetStyles().RemoveClassStyle(type, name);
  // A header's or footer's style sheet is the header or footer: it goes with it.
  ePageSection kind = kPAGE_SECTION_ALL;
  // This call also fills in the page kind, which together with the section index tells which
  // header or footer to drop.
  if (type == kDOC_NODE_TYPE_DIV && VDocNode::IsClassPageSection(name, &kind)) {
    const sLONG section = VDocNode::GetPageSectionIndexFromClass(name);
    if (VDocNode::IsClassPageHeader(name))
      GetDocument().SetHeaderFooter(eHeaderFooter::kHeader, section, kind, nullptr);
    if (VDocNode::IsClassPageFooter(name))
      GetDocument().SetHeaderFooter(eHeaderFooter::kFooter, section, kind, nullptr);
  }
  DocumentChanged();
  return true;
}

bool VDocTextInterface::RenameClassStyle(const VString& oldName, const VString& newName) {
  // The reference keeps the sheet alive between its removal under the old name and its return
  // under the new one.
  VRefPtr<VDocClassStyle> style = RetainClassStyle(oldName, kDOC_NODE_TYPE_ANY, false);
  if (!style || newName.IsEmpty() || style->GetClass().IsEmpty()) return false;  // "Normal" keeps its name
  const eDocNodeType type = style->GetElementType();
  if (newName == oldName) return true;
  // Names must be unique within one type. A sheet of another type may carry the same name, so the
  // test uses the type that was found.
  if (GetStyles().RetainClassStyle(type, newName)) return false;
  GetStyles().RemoveClassStyle(type, oldName);
  GetStyles().AddOrReplaceClassStyle(type, newName, style.Get());
  // The nodes and runs that named the old name name the new one.
  ForEachTextSpace(GetDocument(), [&](VDocNode& root) {
    // The lambda receives itself as an argument so that it can call itself for the children.
    auto rename = [&](VDocNode& node, auto& self) -> void {
      if (node.GetType() == type && node.GetClass() == oldName) node.SetClass(newName);
      // A character style is named in the runs of paragraphs and not by a node's class, so those
      // are searched as well.
      if (type == kDOC_NODE_TYPE_CLASS_STYLE && node.GetType() == kDOC_NODE_TYPE_PARAGRAPH)
        RenameStyleSheetInRuns(static_cast<VDocParagraph&>(node), oldName, newName);
      for (sLONG i = 0; i < node.GetChildCount(); ++i) self(*node.GetChild(i), self);
    };
    rename(root, rename);
  });
  DocumentChanged();
  return true;
}

bool VDocTextInterface::ClearClassStyles(bool keepDefault) {
  GetStyles().Clear(keepDefault);
  DocumentChanged();
  return true;
}

VRefPtr<VDocClassStyle> VDocTextInterface::CreateClassStyleFromCharPos(sLONG position, eDocNodeType type) const {
  // Character styles belong to runs, for which there is no node to find, so the editor reads them
  // from the text.
  if (type == kDOC_NODE_TYPE_CLASS_STYLE) return fEditor.GetRangeStyle(type, position, position, 0);
  VRefPtr<VDocNode> node = RetainLayoutFromCharPos(position, type);
  return node ? doc_text::StyleOfNode(*node, type) : nullptr;
}

VRefPtr<VDocClassStyle> VDocTextInterface::CreateClassStyleFromCharRange(sLONG start, sLONG end, eDocNodeType type,
                                                                         uLONG options) const {
  if (type < kDOC_NODE_TYPE_DOCUMENT || type >= kDOC_NODE_TYPE_COUNT) return nullptr;
  // The document's style does not depend on the range, so it is read straight from the document
  // node.
  if (type == kDOC_NODE_TYPE_DOCUMENT) return doc_text::StyleOfNode(GetDocument(), type);
  return fEditor.GetRangeStyle(type, start, end, options);
}

VRefPtr<VDocClassStyle> VDocTextInterface::CreateClassStyleFromCharRanges(
    const std::vector<std::pair<sLONG, sLONG>>& ranges, eDocNodeType type, uLONG options) const {
  // Unlike the call for one range, this one gives null for the document type, as the comparison
  // also shuts out kDOC_NODE_TYPE_DOCUMENT.
  if (type <= kDOC_NODE_TYPE_DOCUMENT || type >= kDOC_NODE_TYPE_COUNT) return nullptr;
  return fEditor.GetRangesStyle(type, ranges, options);
}

void VDocTextInterface::GetClassFromCharPos(VString& outName, sLONG position, eDocNodeType type) const {
  outName.Clear();
  if (type == kDOC_NODE_TYPE_CLASS_STYLE) {
    const sDocTextLocation at = Locate(position);
    if (!at.paragraph || !at.paragraph->GetStyles()) return;
    // The character before the position decides, as it does for typed text: offset 5 reads
    // character 4. At offset 0 there is none before, so the first one is read.
    const sLONG offset = at.offset > 0 ? at.offset - 1 : 0;
    const VTextStyle style = at.paragraph->GetStyles()->GetStyleAt(offset);
    if (style.HasStyleSheet()) outName = style.GetStylesExt()->GetStyleSheet();
    return;
  }
  // The name stays empty both when there is no such node and when the node has no class.
  if (VRefPtr<VDocNode> node = RetainLayoutFromCharPos(position, type)) outName = node->GetClass();
}

}  // namespace nubo
