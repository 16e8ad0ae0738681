// Style sheets in the view: applying classes and class styles to what is being edited, and
// adding, replacing, removing and renaming the document's style sheets, each as one undo step
// of the record that restores exactly what it can change.
#include "objects/TeskGuards.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/layout/DocTextInterface.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// A floating node says how it lies against the text; a node of the text flows with it. This
// is the node's anchoring mode, not its anchor page: a page of -1 anchors it to every page.
bool IsFloatingNode(const VDocNode& node) {
  return node.IsOverriden(kDOC_PROP_ANCHOR_LAYOUT) && node.GetAnchorLayout() != kAnchorLayoutInline;
}

// The node at the top of a node's text space: the document for the body, else a header,
// footer or floating node.
const VDocNode* TopOfTextSpace(const VDocNode& node) {
  const VDocNode* root = &node;
  while (root->GetParent()) root = root->GetParent();
  return root;
}

// The position of the reference that shows the picture with the id in a text space; -1 for
// none.
sLONG FindPictureReference(VDocNode& root, const VString& id) {
  sLONG found = -1;
  ForEachParagraph(root, [&](VDocParagraph& paragraph) {
    const VTreeTextStyle* runs = paragraph.GetStyles();
    if (found >= 0 || !runs || !runs->HasSpanRefs()) return;
    for (sLONG i = 0; i < runs->GetChildCount() && found < 0; ++i) {
      const VTextStyle& run = runs->GetNthChild(i);
      const VSpanTextRef* reference = run.GetSpanRef();
      if (reference && reference->HasImage() && reference->GetImage()->GetID() == id)
        found = paragraph.GetTextStart() + run.GetStart();
    }
  });
  return found;
}

// Whether a class names a section's own settings, a header or a footer.
bool IsPageSectionClass(const VString& name) { return !name.IsEmpty() && VDocNode::IsClassPageSection(name); }

}  // namespace

// ---- Routing ----

IDocText* VTeskView::GetBodyText() const { return GetDocTextLayout()->GetDocumentInterface(); }

IDocText* VTeskView::GetTextForNodeType(eDocNodeType type) {
  // The document's own style is the body's; everything else is the edited area's.
  return type == kDOC_NODE_TYPE_DOCUMENT ? GetBodyText() : GetTextLayout();
}

bool VTeskView::IsEditingArea() const { return GetTextLayout() != GetBodyText(); }

void VTeskView::RelayoutIfFinalized() {
  if (IsFinalized()) _UpdateLayout(false);
}

void VTeskView::NoteContentChanged(bool notify) {
  MarkChanged();
  if (!IsFinalized()) return;
  _UpdateLayout(false);
  if (notify) NotifyDocumentChanged();
}

VTeskView::SectionRefocus VTeskView::NoteSectionRefocus(const VString& changedClass, eDocNodeType type) const {
  SectionRefocus refocus;
  const VDocNode* area = IsEditingArea() ? fFocusedDIVLayout.Get() : nullptr;
  if (!area || type != kDOC_NODE_TYPE_DIV || !IsPageSectionClass(changedClass)) return refocus;
  const sLONG section = VDocNode::GetPageSectionIndexFromClass(changedClass);
  const VString& areaClass = area->GetClass();
  if (VDocNode::GetPageSectionIndexFromClass(areaClass) != section) return refocus;
  refocus.header = VDocNode::IsClassPageHeader(areaClass);
  refocus.footer = VDocNode::IsClassPageFooter(areaClass);
  refocus.section = section;
  VDocNode::IsClassPageSection(areaClass, &refocus.kind);
  return refocus;
}

void VTeskView::ApplySectionRefocus(const SectionRefocus& refocus) {
  if (refocus.header) FocusSectionHeader(refocus.section, refocus.kind);
  if (refocus.footer) FocusSectionFooter(refocus.section, refocus.kind);
}

void VTeskView::LeaveRemovedArea() { GetFocusedDIVLayout(true); }

VDocNode* VTeskView::GetEditedRoot() const {
  if (IsEditingArea() && fFocusedDIVLayout) return fFocusedDIVLayout.Get();
  return GetDocTextLayout()->GetDocument();
}

// ---- Queries ----

VRefPtr<VDocClassStyle> VTeskView::RetainClassStyle(const VString& name, eDocNodeType type) {
  return GetBodyText()->RetainClassStyle(name, type, false);
}

sLONG VTeskView::GetClassStyleCount(eDocNodeType type, bool withDefault) const {
  return GetBodyText()->GetClassStyleCount(type, withDefault);
}

void VTeskView::GetClassStyleName(sLONG index, VString& outName, eDocNodeType type, bool withDefault) const {
  GetBodyText()->GetClassStyleName(index, outName, type, withDefault);
}

VRefPtr<VDocClassStyle> VTeskView::CreateClassStyle(const VString& id) const {
  return GetBodyText()->CreateClassStyle(id);
}

VRefPtr<VDocClassStyle> VTeskView::CreateClassStyleFromCharPos(sLONG position, eDocNodeType type) {
  return GetTextForNodeType(type)->CreateClassStyleFromCharPos(position, type);
}

VRefPtr<VDocClassStyle> VTeskView::CreateClassStyleFromCharRange(sLONG start, sLONG end, eDocNodeType type,
                                                                 uLONG options) {
  return GetTextForNodeType(type)->CreateClassStyleFromCharRange(start, end, type, options);
}

VRefPtr<VDocClassStyle> VTeskView::CreateClassStyleFromCharRanges(const std::vector<std::pair<sLONG, sLONG>>& ranges,
                                                                  eDocNodeType type, uLONG options) {
  return GetTextForNodeType(type)->CreateClassStyleFromCharRanges(ranges, type, options);
}

void VTeskView::GetClassFromCharPos(VString& outName, sLONG position, eDocNodeType type) {
  GetTextForNodeType(type)->GetClassFromCharPos(outName, position, type);
}

// ---- Applying classes and class styles ----

bool VTeskView::ApplyClass(const VString& name, bool applyStyle, sLONG start, sLONG end, eDocNodeType type) {
  if (IsReadOnly()) return false;
  BeginUndoGroup(false);
  _BeginStyleChange(start, end, type);
  const bool ok = GetTextForNodeType(type)->ApplyClass(name, applyStyle, start, end, type);
  _EndStyleChange(ok, type);
  EndUndoGroup(false);
  if (ok) NoteContentChanged(true);
  return ok;
}

bool VTeskView::ApplyClassStyle(const VDocClassStyle& style, bool resetOthers, bool select, sLONG start, sLONG end,
                                eDocNodeType type) {
  if (IsReadOnly()) return false;
  const VDocClassStyle* applied = &style;
  VRefPtr<VDocClassStyle> withoutSize;
  bool merge = false;
  if (type == kDOC_NODE_TYPE_DOCUMENT) {
    // The document's width and height are the view's to set, never a style's.
    if (style.IsOverriden(kDOC_PROP_WIDTH) || style.IsOverriden(kDOC_PROP_HEIGHT)) {
      withoutSize = style.CloneStyle();
      withoutSize->RemovePropA(kDOC_PROP_WIDTH);
      withoutSize->RemovePropA(kDOC_PROP_HEIGHT);
      if (!withoutSize->HasProps()) return true;
      applied = withoutSize.Get();
    }
  } else {
    merge = type != kDOC_NODE_TYPE_DIV && GetMergeUndoGroups();
  }

  const bool pageSection = type == kDOC_NODE_TYPE_DIV && IsPageSectionClass(style.GetClass());
  IDocText* target = pageSection ? GetBodyText() : GetTextForNodeType(type);
  BeginUndoGroup(merge);
  if (pageSection)
    _BeginClassStyleChange(style.GetClass(), kDOC_NODE_TYPE_DIV, true);
  else
    _BeginStyleChange(start, end, type);
  const bool ok = target->ApplyClassStyle(*applied, resetOthers, select, start, end, type);
  if (pageSection)
    _EndClassStyleChange(ok);
  else
    _EndStyleChange(ok, type);
  EndUndoGroup(false);
  if (!ok) return false;

  const bool pagingArea =
      type != kDOC_NODE_TYPE_DOCUMENT && IsEditingArea() && GetTextLayout()->HasPagingExpressions(0, -1);
  NoteContentChanged(pageSection || pagingArea || !IsEditingArea());
  // A date set on purpose is not overwritten by the next stamp.
  if (type == kDOC_NODE_TYPE_DOCUMENT && applied->IsOverriden(kDOC_PROP_DATETIME_MODIFIED))
    fStampedChangeCount = GetChangeCounter();
  return true;
}

bool VTeskView::ApplyClassStyleToLayout(const VDocClassStyle& style, const VString& id, bool resetOthers, bool select) {
  if (IsReadOnly() || id.IsEmpty()) return false;
  VDocText* document = GetDocTextLayout()->GetDocument();
  VRefPtr<VDocNode> node = document->RetainNode(id);

  // What the style may change, and so the record that restores it.
  enum class eRecord { kFloatingNode, kClassStyle, kText };
  eRecord record = eRecord::kText;
  eDocNodeType type = kDOC_NODE_TYPE_IMAGE;
  sLONG start = 0;
  sLONG end = 0;
  // A floating node selected for editing is selected again afterwards, at its new bounds.
  VString selectedID;
  const bool wasSelected = GetSelectedFixedNode(selectedID, nullptr, nullptr, nullptr, nullptr) && selectedID == id;
  if (node && IsFloatingNode(*node)) {
    record = eRecord::kFloatingNode;
    type = node->GetType();
  } else {
    // Anything else changes only inside the area being edited.
    VDocNode* area = GetEditedRoot();
    if (node) {
      if (TopOfTextSpace(*node) != area) return false;
      type = node->GetType();
      start = node->GetTextStart();
      end = start + node->GetTextLength();
      if (type == kDOC_NODE_TYPE_DIV && IsPageSectionClass(style.GetClass())) record = eRecord::kClassStyle;
    } else {
      // A picture shown by a reference in the text is one character of it.
      start = FindPictureReference(*area, id);
      if (start < 0) return false;
      end = start + 1;
    }
  }

  BeginUndoGroup(false);
  switch (record) {
    case eRecord::kFloatingNode:
      _BeginFixedNodeChange(&id);
      break;
    case eRecord::kClassStyle:
      _BeginClassStyleChange(style.GetClass(), kDOC_NODE_TYPE_DIV, true);
      break;
    case eRecord::kText:
      _BeginStyleChange(start, end, type);
      break;
  }
  const bool ok = GetBodyText()->ApplyClassStyleByID(style, id, resetOthers, select);
  switch (record) {
    case eRecord::kFloatingNode:
      _EndFixedNodeChange(&id);  // the node stays: never a removal
      if (ok && wasSelected) SelectFixedNode(id);
      break;
    case eRecord::kClassStyle:
      _EndClassStyleChange(ok);
      break;
    case eRecord::kText:
      _EndStyleChange(ok, type);
      break;
  }
  EndUndoGroup(false);
  if (ok) NoteContentChanged(record != eRecord::kFloatingNode);
  return ok;
}

// ---- The document's style sheets ----

bool VTeskView::AddOrReplaceClassStyle(const VString& name, VDocClassStyle* style, eDocNodeType type) {
  if (IsReadOnly() || !style || type < kDOC_NODE_TYPE_DOCUMENT || type >= kDOC_NODE_TYPE_COUNT) return false;
  const SectionRefocus refocus = NoteSectionRefocus(name, type);
  bool ok = false;
  {
    stNoFocusTextArea noFocus(this, true);
    IDocText* body = GetBodyText();
    BeginUndoGroup(false);
    VRefPtr<VDocClassStyle> existing = body->RetainClassStyle(name, type, false);
    ePageSection pageKind = kPAGE_SECTION_ALL;
    const bool pageSection =
        type == kDOC_NODE_TYPE_DIV && !name.IsEmpty() && VDocNode::IsClassPageSection(name, &pageKind);
    enum class eRecord { kClassStyle, kCreation, kSnapshot } record;
    if (existing) {
      const bool styleOnly = (style->GetOptions() & kClassStyleOptionStyleOnly) != 0;
      record = pageSection || styleOnly ? eRecord::kClassStyle : eRecord::kSnapshot;
    } else {
      record = pageSection && pageKind != kPAGE_SECTION_ALL ? eRecord::kSnapshot : eRecord::kCreation;
    }
    if (record == eRecord::kClassStyle)
      _BeginClassStyleChange(name, type, pageSection);
    else if (record == eRecord::kCreation)
      _BeginClassStyleCreation();
    else
      RecordDocumentSnapshot();
    ok = body->AddOrReplaceClassStyle(name, style, type);
    if (record == eRecord::kClassStyle)
      _EndClassStyleChange(ok);
    else if (record == eRecord::kCreation)
      _EndClassStyleCreation(ok, name, type);
    EndUndoGroup(false);
  }
  if (!ok) return false;
  ApplySectionRefocus(refocus);
  NoteContentChanged(false);
  return true;
}

bool VTeskView::RemoveClassStyle(const VString& name, eDocNodeType type) {
  IDocText* body = GetBodyText();
  if (!body->RetainClassStyle(name, type, false)) return true;
  if (IsReadOnly()) return false;
  BeginUndoGroup(false);
  RecordWholeDocumentStep();
  const SectionRefocus refocus = NoteSectionRefocus(name, type);
  const bool ok = body->RemoveClassStyle(name, type);
  EndUndoGroup(false);
  // A header or footer goes with its style: editing cannot stay in it.
  LeaveRemovedArea();
  if (!ok) return false;
  ApplySectionRefocus(refocus);
  NoteContentChanged(false);
  return true;
}

bool VTeskView::RenameClassStyle(const VString& oldName, const VString& newName) {
  IDocText* body = GetBodyText();
  VRefPtr<VDocClassStyle> style = body->RetainClassStyle(oldName, kDOC_NODE_TYPE_ANY, false);
  if (IsReadOnly() || !style) return false;
  // What the document refuses is refused before anything is recorded: the default style keeps
  // its name, and a name in use stays with its style.
  if (newName.IsEmpty() || style->GetClass().IsEmpty()) return false;
  if (newName == oldName) return true;
  if (body->RetainClassStyle(newName, style->GetElementType(), false)) return false;
  RecordWholeDocumentStep();
  const bool ok = body->RenameClassStyle(oldName, newName);
  if (ok) NoteContentChanged(false);
  return ok;
}

bool VTeskView::ClearClassStyles(bool keepDefault) {
  if (IsReadOnly()) return false;
  RecordWholeDocumentStep();
  const bool ok = GetBodyText()->ClearClassStyles(keepDefault);
  if (ok) NoteContentChanged(false);
  return ok;
}

void VTeskView::RecordWholeDocumentStep() {
  stNoFocusTextArea noFocus(this, true);
  BeginUndoGroup(false);
  RecordDocumentSnapshot();
  EndUndoGroup(false);
}

}  // namespace nubo
