// Making ranges, elements and style sheets, walking the elements of a target, and finding
// headers and footers.
#include "objects/DocumentNodes.h"
#include "objects/TeskGuards.h"
#include "objects/VTeskRange.h"
#include "objects/VTeskStyleSheet.h"
#include "toolbox/layout/IDocText.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// Kind kKindNone asks for the kind that suits the range: paragraphs for text, cells for columns.
eObjectKind ElementKindForRange(eObjectKind asked, eObjectKind rangeKind) {
  // An explicit kind wins over the range's own, so a range of table columns can still be asked for
  // its paragraphs.
  if (asked != kKindNone) return asked;
  // A range without a kind of its own is treated as plain text, so counting in it counts
  // paragraphs.
  if (rangeKind == kKindCharacters || rangeKind == kKindNone) return kKindParagraph;
  if (rangeKind == kKindTableColumns) return kKindTableCells;
  return rangeKind;
}

// Walks the children of a container that lie over [start, end), counting those of the kind
// (and, for pictures, those in the paragraphs' text), until `visit` answers false.
void WalkElements(const VDocNode& container, sLONG start, sLONG end, eObjectKind kind,
                  const std::function<bool(VDocNode&)>& visit) {
  // start and end use the same coordinates as GetTextStart, but FindChildAt takes an offset from
  // the container's own start. With a container that starts at 100 and a start of 120, the search
  // asks for offset 20, while the comparisons in the loop still use 120.
  sLONG base = container.GetTextStart();
  // A negative answer from FindChildAt is raised to 0, so the walk then begins at the first child.
  // An empty container is never searched, and the loop does not run for it.
  for (sLONG i = container.GetChildCount() > 0 ? std::max<sLONG>(container.FindChildAt(start - base), 0) : 0;
       i < container.GetChildCount(); ++i) {
    VDocNode& child = *container.GetChild(i);
    sLONG childStart = child.GetTextStart();
    sLONG childEnd = childStart + child.GetTextLength();
    // Stopping here relies on the children being in text order. The exception serves an empty
    // range: for [10, 10) a child covering 10 to 15 begins at end, yet it is kept because the
    // position stands at its start. The next child begins at 15 and ends the walk.
    if (childStart >= end && !(childStart == end && start == end)) break;
    // A child that ends at or before start is passed over, but one without text is kept, since its
    // end equals its start and it could not overlap anything otherwise.
    if (childEnd <= start && childEnd != childStart) continue;
    // The cast works because eObjectKind and eDocNodeType share their numbers for the kinds that
    // are nodes. Changing a value in one of the enumerations without the other would make this
    // comparison miss elements.
    if (child.GetType() == static_cast<eDocNodeType>(kind) && !visit(child)) return;
    // Pictures set in the text are not children of the container, so they are looked for inside
    // its paragraphs. `more` carries the visitor's last answer out of the lambda, because a return
    // in there leaves just the lambda and not this walk.
    if (kind == kKindImage && child.GetType() == kDOC_NODE_TYPE_PARAGRAPH) {
      bool more = true;
      ForEachInlinePicture(child, [&](VDocNode& picture, sLONG) { return more = visit(picture); });
      if (!more) return;
    }
  }
}

// The body stands in both when there is no container and when the container has lost its node. The
// result can still be null, which is why the callers test it before walking.
VDocNode* ContainerOfRange(VTeskObject& owner, VTeskElement* container) {
  if (container && container->GetNode()) return container->GetNode();
  return owner.GetDocText();
}

// outID is cleared before anything can fail, so a false result leaves it empty and not with the
// caller's old value. A header or footer that is found but has an empty ID also counts as a
// failure.
bool HeaderFooterIDOf(VTeskObject& owner, eHeaderFooter which, sLONG section, ePageSection pageKind, VString& outID) {
  outID.Clear();
  VDocText* document = owner.GetDocText();
  if (!document) return false;
  if (VDocNode* node = FindHeaderFooter(*document, which, section, pageKind)) outID = node->GetID();
  return !outID.IsEmpty();
}

// The page kind of the page a position of the body lies on, as far as it can be told
// without laying the document out: the first page of a section is its first page.
ePageSection PageKindAt(const VDocText& document, sLONG position) {
  // The position has to equal the section's start to count as the first page. In a section that
  // starts at 200, position 200 gives kPAGE_SECTION_FIRST and 201 already gives kPAGE_SECTION_ALL.
  sLONG section = GetSectionIndexAt(document, position);
  sLONG start = 0, end = 0;
  GetSectionRange(document, section, start, end);
  return position == start ? kPAGE_SECTION_FIRST : kPAGE_SECTION_ALL;
}

// The section and page kind of a header or footer class, or of a body position.
void SectionOfPlace(VTeskObject& owner, const VDocNode* area, sLONG position, sLONG& outSection,
                    ePageSection& outKind) {
  VDocText* document = owner.GetDocText();
  // The class of a header or footer already carries its section and page kind, so the position is
  // not used for it. Another kind of area, such as a text box, falls through to the lookup by
  // position.
  if (area && (VDocNode::IsClassPageHeader(area->GetClass()) || VDocNode::IsClassPageFooter(area->GetClass()))) {
    VDocNode::IsClassPageSection(area->GetClass(), &outKind, false);
    outSection = VDocNode::GetPageSectionIndexFromClass(area->GetClass());
    return;
  }
  // Sections count from 1, which lets the callers use values below 1 to mean that no section was
  // named. Without a document the answer is section 1 with the general page kind.
  outSection = document ? GetSectionIndexAt(*document, position) : 1;
  outKind = document ? PageKindAt(*document, position) : kPAGE_SECTION_ALL;
}

}  // namespace

// ---- Document ----

ITeskIntf* VTeskObject::CreateRange(sLONG start, sLONG end, eObjectKind kind, bool inFocusedContainer) {
  // In the header, footer or text box the attached view edits, when asked; else in the body.
  VRefPtr<VTeskElement> container;
  // Without an attached view, or when the view edits no such area, container stays null and the
  // range is made in the body.
  if (inFocusedContainer && fView) {
    if (VDocNode* area = fView->GetFocusedDIVLayout(true))
      container = VRefPtr<VTeskElement>::Adopt(new VTeskElement(this, area->GetID()));
  }
  // The container is used only if its ID leads to a node, so an area whose ID cannot be found
  // gives a range in the body. The caller owns the returned object and has to adopt it, as
  // GetNthElement does below.
  return new VTeskRange(this, start, end, kind, container && container->GetNode() ? container.Get() : nullptr, true);
}

VDocTextLayout* VTeskObject::CopyAsLayout() {
  StLocker lock(fLock);
  CheckTask();
  stNoFocusTextArea noFocus(fView, true);
  SyncDateModified();
  IDocText* text = GetDocumentInterfaceForRead();
  // The end -1 stands for the end of the text, so this copies all of it.
  VRefPtr<VDocText> copy = text ? text->CreateDocument(0, -1) : nullptr;
  if (!copy) return nullptr;
  // Forget gives the reference up to the caller, who has to release the layout.
  return MakeRef<VDocTextLayout>(copy.Get()).Forget();
}

ITeskIntf* VTeskObject::CreateElement(const VString& id, eObjectKind kind, sLONG column, sLONG row, sLONG columnCount,
                                      sLONG rowCount) {
  auto element = VRefPtr<VTeskElement>::Adopt(new VTeskElement(this, id));
  // An ID that leads to no node gives null, and the adopted reference frees the element on the way
  // out.
  if (!element->GetNode()) return nullptr;
  // The column and row arguments matter for tables alone. A kind other than rows, columns or cells
  // leaves the table whole.
  if (element->GetNode()->GetType() == kDOC_NODE_TYPE_TABLE) {
    if (kind == kKindTableRows)
      element->SelectTableRows(row, rowCount);
    else if (kind == kKindTableColumns)
      element->SelectTableColumns(column, columnCount);
    else if (kind == kKindTableCells)
      element->SelectTableCell(column, row, columnCount, rowCount);
    // The node is tested again because selecting rows, columns or cells can leave the element
    // without one, and such an element is not handed out.
    if (!element->GetNode()) return nullptr;
  }
  return element.Forget();
}

ITeskIntf* VTeskObject::CreateStyleSheet(const VString& name, eObjectKind kind) {
  auto sheet = VRefPtr<VTeskStyleSheet>::Adopt(new VTeskStyleSheet(this, name, kind));
  // The constructor reports its outcome through the kind: a sheet left with kKindNone is released
  // here and the caller gets null.
  return sheet->GetKind() == kKindNone ? nullptr : sheet.Forget();
}

ITeskIntf* VTeskObject::GetNthElement(eObjectKind kind, sLONG index) {
  // The range covers the whole text of the area being edited, or of the body when there is none,
  // so the index counts within that text. It is released when this method returns, while the
  // element it made belongs to the caller.
  VRefPtr<ITeskIntf> range = VRefPtr<ITeskIntf>::Adopt(CreateRange(0, -1, kKindNone, true));
  return range ? range->GetNthElement(kind, index) : nullptr;
}

uLONG VTeskObject::CountElements(eObjectKind kind) {
  // This is the same range as in GetNthElement, so valid indexes run from 0 to the count less 1 as
  // long as neither the text nor the edited area changes between the calls.
  VRefPtr<ITeskIntf> range = VRefPtr<ITeskIntf>::Adopt(CreateRange(0, -1, kKindNone, true));
  return range ? range->CountElements(kind) : 0;
}

bool VTeskObject::GetHeaderFooterID(eHeaderFooter which, VString& outID, sLONG section, sLONG pageKind) {
  StLocker lock(fLock);
  CheckTask();
  ePageSection kind = static_cast<ePageSection>(pageKind);
  // When no section is named, the page kind passed in is replaced too, not just the section. The
  // question then becomes which header or footer the start of the document has.
  if (section < 1) {
    VDocText* document = GetDocText();
    section = 1;
    kind = document ? PageKindAt(*document, 0) : kPAGE_SECTION_ALL;
  }
  return HeaderFooterIDOf(*this, which, section, kind, outID);
}

bool VTeskObject::GetHeaderID(VString& outID, sLONG section, sLONG pageKind) {
  return GetHeaderFooterID(eHeaderFooter::kHeader, outID, section, pageKind);
}
bool VTeskObject::GetFooterID(VString& outID, sLONG section, sLONG pageKind) {
  return GetHeaderFooterID(eHeaderFooter::kFooter, outID, section, pageKind);
}

// ---- Range ----

ITeskIntf* VTeskRange::CreateRange(sLONG start, sLONG end, eObjectKind kind, bool) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  // The range is refreshed before fContainer is read, so the new range gets the container as it is
  // now. The last parameter is ignored, because the container already decides which text is meant.
  RefreshRange(false);
  // The new range lies anywhere in the same text, not only inside this one.
  return new VTeskRange(fOwner.Get(), start, end, kind, fContainer.Get(), true);
}

VDocTextLayout* VTeskRange::CopyAsLayout() {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  fOwner->SyncDateModified();
  sLONG start = fStart, end = fEnd;
  RefreshRange(false);
  IDocText* text = BeginDocumentAccess(true, true);
  VRefPtr<VDocText> copy;
  if (text) {
    // The range keeps uniform positions, while CreateDocument takes those of the text interface,
    // so both ends are converted first.
    text->RangeFromUniform(start, end);
    copy = text->CreateDocument(start, end);
  }
  // This runs even when no text was obtained, so that it pairs with BeginDocumentAccess on each
  // path.
  EndDocumentAccess();
  return copy ? MakeRef<VDocTextLayout>(copy.Get()).Forget() : nullptr;
}

ITeskIntf* VTeskRange::GetNthElement(eObjectKind kind, sLONG index) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshRange(false);
  VDocNode* container = ContainerOfRange(*fOwner, fContainer.Get());
  // A negative index has to be refused here, because the visitor below would otherwise accept the
  // first element for it.
  if (!container || index < 0) return nullptr;
  VDocNode* found = nullptr;
  sLONG counted = 0;
  WalkElements(*container, fStart, fEnd, ElementKindForRange(kind, fKind), [&](VDocNode& node) {
    // With index 2 the first two matches see counted as 0 and 1 and are passed over, and the third
    // is kept and ends the walk. An index past the last match leaves found null, and so gives
    // null.
    if (counted++ < index) return true;
    found = &node;
    return false;
  });
  return found ? new VTeskElement(fOwner.Get(), found) : nullptr;
}

uLONG VTeskRange::CountElements(eObjectKind kind) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshRange(false);
  VDocNode* container = ContainerOfRange(*fOwner, fContainer.Get());
  if (!container) return 0;
  uLONG count = 0;
  // The visitor keeps answering true, so the walk runs through all matches. It uses the same
  // container, bounds and kind as GetNthElement, which keeps count and index in step.
  WalkElements(*container, fStart, fEnd, ElementKindForRange(kind, fKind), [&](VDocNode&) {
    ++count;
    return true;
  });
  return count;
}

bool VTeskRange::GetHeaderFooterID(eHeaderFooter which, VString& outID, sLONG section, sLONG pageKind) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshRange(false);
  ePageSection kind = static_cast<ePageSection>(pageKind);
  // SectionOfPlace overwrites both section and kind. A range inside a footer thus asks about that
  // footer's section, and a range in the body about the section at fStart.
  if (section < 1) SectionOfPlace(*fOwner, fContainer ? fContainer->GetNode() : nullptr, fStart, section, kind);
  return HeaderFooterIDOf(*fOwner, which, section, kind, outID);
}

bool VTeskRange::GetHeaderID(VString& outID, sLONG section, sLONG pageKind) {
  return GetHeaderFooterID(eHeaderFooter::kHeader, outID, section, pageKind);
}
bool VTeskRange::GetFooterID(VString& outID, sLONG section, sLONG pageKind) {
  return GetHeaderFooterID(eHeaderFooter::kFooter, outID, section, pageKind);
}

// ---- Element ----

ITeskIntf* VTeskElement::CreateRange(sLONG start, sLONG end, eObjectKind kind, bool) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  // Without a node, or for an anchored picture, there is no range to make.
  if (!fNode || IsAnchoredPicture()) return nullptr;
  IDocText* text = GetContainerInterface();
  sLONG length = text ? text->GetTextLength() : 0;
  // The length is converted to uniform positions before it serves as a limit, because start and
  // end are given in those.
  if (text) text->CharPosToUniform(length);
  // With a length of 50, a start of -3 becomes 0 and one of 70 becomes 50, while an end of -1 or
  // 80 becomes 50.
  start = std::clamp<sLONG>(start, 0, length);
  if (end < 0 || end > length) end = length;
  // Positions are those of the text holding the element, not offsets inside it.
  VRefPtr<VTeskElement> container;
  // Four cases decide the text. The document, and an element whose top container is the document,
  // leave container null, which means the body. An element inside another area uses that area, a
  // DIV without a top container serves as its own, and anything else without a top container
  // belongs to no text and gives null.
  if (fKind != kKindDocument) {
    if (fTopContainer && fTopContainer->GetType() != kDOC_NODE_TYPE_DOCUMENT)
      container = MakeRef<VTeskElement>(fOwner.Get(), fTopContainer.Get());
    else if (!fTopContainer && fNode->GetType() == kDOC_NODE_TYPE_DIV)
      container = VRefPtr<VTeskElement>(this);
    else if (!fTopContainer)
      return nullptr;
  }
  return new VTeskRange(fOwner.Get(), start, end, kind, container.Get(), false);
}

VDocTextLayout* VTeskElement::CopyAsLayout() {
  VRefPtr<ITeskIntf> range = VRefPtr<ITeskIntf>::Adopt(CreateRange(fStart, fEnd, kKindNone, true));
  return range ? range->CopyAsLayout() : nullptr;
}

VRefPtr<ITeskIntf> VTeskElement::RetainContainerRange() {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  if (!fNode) return nullptr;
  // The document has no container of its own, so its owner makes the range, which follows the area
  // being edited.
  if (fKind == kKindDocument) return VRefPtr<ITeskIntf>::Adopt(fOwner->CreateRange(0, -1, kKindNone, true));
  // DIV nodes alone can be walked as containers here. For a paragraph or a table this gives null,
  // and so CountElements answers 0 and GetNthElement null.
  if (fNode->GetType() != kDOC_NODE_TYPE_DIV) return nullptr;
  auto container = MakeRef<VTeskElement>(fOwner.Get(), fNode.Get());
  if (!container->GetNode()) return nullptr;
  return MakeRef<VTeskRange>(fOwner.Get(), 0, -1, kKindNone, container.Get(), false);
}

ITeskIntf* VTeskElement::GetNthElement(eObjectKind kind, sLONG index) {
  VRefPtr<ITeskIntf> range = RetainContainerRange();
  return range ? range->GetNthElement(kind, index) : nullptr;
}

uLONG VTeskElement::CountElements(eObjectKind kind) {
  VRefPtr<ITeskIntf> range = RetainContainerRange();
  return range ? range->CountElements(kind) : 0;
}

bool VTeskElement::GetHeaderFooterID(eHeaderFooter which, VString& outID, sLONG section, sLONG pageKind) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  ePageSection kind = static_cast<ePageSection>(pageKind);
  if (section < 1) {
    const VDocNode* area = nullptr;
    if (!IsAnchoredPicture())
      area = fTopContainer && fTopContainer->GetType() != kDOC_NODE_TYPE_DOCUMENT ? fTopContainer.Get()
             : !fTopContainer                                                     ? fNode.Get()
                                                                                  : nullptr;
    // For an element in the body and for an anchored picture area is null, so fStart decides the
    // section. An element with no top container is itself the area, which covers a header or
    // footer asked about itself.
    SectionOfPlace(*fOwner, area, fStart, section, kind);
  }
  return HeaderFooterIDOf(*fOwner, which, section, kind, outID);
}

bool VTeskElement::GetHeaderID(VString& outID, sLONG section, sLONG pageKind) {
  return GetHeaderFooterID(eHeaderFooter::kHeader, outID, section, pageKind);
}
bool VTeskElement::GetFooterID(VString& outID, sLONG section, sLONG pageKind) {
  return GetHeaderFooterID(eHeaderFooter::kFooter, outID, section, pageKind);
}

// ---- Style sheet ----

ITeskIntf* VTeskStyleSheet::CreateRange(sLONG start, sLONG end, eObjectKind kind, bool) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  ResolveStyleSheetStyle(false);
  // Just a sheet that stands for a section has text to range over. The positions are passed on as
  // given and are not limited to that section.
  if (!IsResolvedSection()) return nullptr;
  return new VTeskRange(fOwner.Get(), start, end, kind, nullptr, true);
}

VDocTextLayout* VTeskStyleSheet::CopyAsLayout() {
  VRefPtr<ITeskIntf> range = VRefPtr<ITeskIntf>::Adopt(CreateRange(fSectionStart, fSectionEnd, kKindNone, true));
  return range ? range->CopyAsLayout() : nullptr;
}

VRefPtr<ITeskIntf> VTeskStyleSheet::RetainSectionRange() {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  // Resolving first brings fSectionStart and fSectionEnd up to date before they are read below.
  // CreateRange takes the owner's lock again while it is held here, so that lock has to allow
  // nesting on one thread.
  ResolveStyleSheetStyle(false);
  if (!IsResolvedSection()) return nullptr;
  return VRefPtr<ITeskIntf>::Adopt(CreateRange(fSectionStart, fSectionEnd, kKindNone, true));
}

ITeskIntf* VTeskStyleSheet::GetNthElement(eObjectKind kind, sLONG index) {
  VRefPtr<ITeskIntf> range = RetainSectionRange();
  return range ? range->GetNthElement(kind, index) : nullptr;
}

uLONG VTeskStyleSheet::CountElements(eObjectKind kind) {
  VRefPtr<ITeskIntf> range = RetainSectionRange();
  return range ? range->CountElements(kind) : 0;
}

bool VTeskStyleSheet::GetHeaderFooterID(eHeaderFooter which, VString& outID, sLONG section, sLONG pageKind) {
  // Clearing comes first because a sheet that is no section returns before HeaderFooterIDOf, which
  // does it otherwise.
  outID.Clear();
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  ResolveStyleSheetStyle(false);
  if (!IsResolvedSection()) return false;
  ePageSection kind = static_cast<ePageSection>(pageKind);
  if (section < 1) {
    // A section sheet's name is a page class, so the section index and page kind are read from it.
    // The kind is preset to kPAGE_SECTION_ALL for a name that states none.
    section = VDocNode::GetPageSectionIndexFromClass(fName);
    kind = kPAGE_SECTION_ALL;
    VDocNode::IsClassPageSection(fName, &kind, true);
  }
  return HeaderFooterIDOf(*fOwner, which, section, kind, outID);
}

bool VTeskStyleSheet::GetHeaderID(VString& outID, sLONG section, sLONG pageKind) {
  return GetHeaderFooterID(eHeaderFooter::kHeader, outID, section, pageKind);
}
bool VTeskStyleSheet::GetFooterID(VString& outID, sLONG section, sLONG pageKind) {
  return GetHeaderFooterID(eHeaderFooter::kFooter, outID, section, pageKind);
}

}  // namespace nubo
