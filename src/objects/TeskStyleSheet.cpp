// Style sheets and page sections.
#include "objects/VTeskStyleSheet.h"

#include "objects/DocumentNodes.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

// Relies on the style kinds being consecutive values of eObjectKind, from container to characters.
bool IsStyleKind(eObjectKind kind) { return kind >= kKindContainer && kind <= kKindCharacters; }

// "Normal" is the default paragraph style, stored under the empty name.
bool IsNormalName(const VString& name) { return name == VString(kNormalStyleName); }

}  // namespace

VTeskStyleSheet::VTeskStyleSheet(VTeskObject* owner, const VString& name, eObjectKind kind)
    : VTeskTarget(owner), fName(name), fKind(kind) {
  StLocker lock(owner->GetLock());
  owner->CheckTask();
  if (fKind == kKindNone) {
    VDocText* document = owner->GetDocText();
    VDocClassStyleManager* styles = document ? document->GetClassStyleManager() : nullptr;
    // Without a kind from the caller, the first node type that holds a style of this name decides
    // it; if none does, the kind stays kKindNone. The casts between eDocNodeType and eObjectKind
    // need both enumerations to number these types alike.
    for (sLONG type = kDOC_NODE_TYPE_DIV; styles && type <= kDOC_NODE_TYPE_CLASS_STYLE; ++type) {
      if (const_cast<const VDocClassStyleManager*>(styles)->RetainClassStyle(static_cast<eDocNodeType>(type), name)) {
        fKind = static_cast<eObjectKind>(type);
        break;
      }
    }
  }
  // The section flags must be set before ResolveStyleSheetStyle, which reads them to decide
  // whether a missing style is acceptable.
  if (fKind == kKindContainer) fIsSection = VDocNode::IsClassPageSection(name, &fPageKind, true);
  fIsSubSection = fIsSection && fPageKind != kPAGE_SECTION_ALL;
  ResolveStyleSheetStyle(false);
}

VTeskStyleSheet::~VTeskStyleSheet() = default;

VTeskTarget* VTeskStyleSheet::Clone() {
  auto* copy = new VTeskStyleSheet(fOwner.Get(), fName, fKind);
  CopyCustomPropertiesTo(*copy);
  return copy;
}

// Binds the sheet to the document's current style, and to its section's bounds if it has one. A
// failed lookup sets the kind to kKindNone, and later calls then return early: a sheet that has
// lost its style does not find it again, even if a style of that name is added.
void VTeskStyleSheet::ResolveStyleSheetStyle(bool checkTask) {
  StLocker lock(fOwner->GetLock());
  if (checkTask) fOwner->CheckTask();
  fSectionStart = fSectionEnd = 0;
  fClassStyle.Clear();
  if (fKind == kKindNone) return;
  VDocText* document = fOwner->GetDocText();
  if (!document || fName.IsEmpty() || !IsStyleKind(fKind)) {
    fKind = kKindNone;
    return;
  }
  const VDocClassStyleManager& styles = *document->GetClassStyleManager();
  eDocNodeType type = static_cast<eDocNodeType>(fKind);
  sLONG section = VDocNode::GetPageSectionIndexFromClass(fName);
  VRefPtr<VDocClassStyle> style;
  if (fKind == kKindParagraph && IsNormalName(fName)) {
    style = styles.RetainClassStyle(type, VString());
    // The default paragraph style resolves even when the document stores none; the empty style
    // made here is not added to the style manager.
    if (!style) style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
  } else {
    style = styles.RetainClassStyle(type, fName);
  }
  if (!style) {
    // A section without settings of its own stands as long as the section exists.
    if (!fIsSection || fIsSubSection || section < 1 || section > GetSectionCount(*document)) {
      fKind = kKindNone;
      return;
    }
    style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV);
    style->SetClass(fName);
  }
  fClassStyle = style;
  // Sheets that are not sections keep the bounds 0 and 0 set above.
  if (fIsSection && GetSectionRange(*document, section, fSectionStart, fSectionEnd)) {
    if (IDocText* text = fOwner->GetDocumentInterfaceForRead()) text->RangeToUniform(fSectionStart, fSectionEnd);
  }
}

// Asks the style manager again instead of handing out fClassStyle, which may be a style that
// ResolveStyleSheetStyle made and the document does not hold.
VRefPtr<VDocClassStyle> VTeskStyleSheet::RetainSectionClassStyle() {
  if (!IsResolvedSection()) return nullptr;
  VDocText* document = fOwner->GetDocText();
  if (!document) return nullptr;
  return const_cast<const VDocClassStyleManager*>(document->GetClassStyleManager())
      ->RetainClassStyle(kDOC_NODE_TYPE_DIV, fClassStyle->GetClass().IsEmpty() ? fName : fClassStyle->GetClass());
}

bool VTeskStyleSheet::IsPropertyOverridden(eDocProperty property) const {
  if (!fClassStyle) return false;
  // A style without a class name counts every property as overridden.
  return fClassStyle->GetClass().IsEmpty() || fClassStyle->IsOverriden(property, false);
}

void VTeskStyleSheet::GetBounds(sLONG& outStart, sLONG& outEnd) {
  StLocker lock(fOwner->GetLock());
  // Resolved again on each call, since edits to the document can move the section or remove it.
  ResolveStyleSheetStyle(true);
  outStart = fSectionStart;
  outEnd = fSectionEnd;
}

IDocText* VTeskStyleSheet::BeginDocumentAccess(bool readOnly, bool) {
  return fOwner->BeginDocumentAccess(readOnly, false);
}

eObjectKind VTeskStyleSheet::GetKind() {
  // What the last refresh found; read under the lock that every refresh holds.
  StLocker lock(fOwner->GetLock());
  return fKind;
}

}  // namespace nubo
