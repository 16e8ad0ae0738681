// The document object: its layout, lock, task check and document access.
#include <new>

#include "component/CTesk.h"
#include "objects/DocumentNodes.h"
#include "objects/TeskErrors.h"
#include "objects/TeskGuards.h"
#include "objects/VTeskElement.h"
#include "objects/VTeskRange.h"
#include "objects/VTeskStyleSheet.h"
#include "toolbox/core/VSystem.h"
#include "toolbox/core/VTask.h"
#include "toolbox/layout/IDocText.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

constexpr uLONG kOpaqueWhite = 0xFFFFFFFF;

}  // namespace

void GiveOwnBackground(VDocText& document) {
  if (!document.IsOverriden(kDOC_PROP_BACKGROUND_COLOR, false)) document.SetBackgroundColor(kOpaqueWhite);
}

VRefPtr<VDocText> NewEmptyDocument() {
  auto document = MakeRef<VDocText>();
  GiveOwnBackground(*document);
  return document;
}

VTeskObject::VTeskObject(VDocText* document) {
  VRefPtr<VDocText> content = document ? VRefPtr<VDocText>(document) : NewEmptyDocument();
  fLayout = MakeRef<VDocTextLayout>(content.Get());
}

VTeskObject::~VTeskObject() {
  // The view must not keep a document that no longer exists.
  if (fView) fView->RemoveAttachedDocument(this);
  if (fComponent) fComponent->Release();
}

IDocText* VTeskObject::GetDocumentInterface() {
  // Attached, every change goes through the view: it records it for undo and shows it.
  if (fView) return fView->GetDocumentInterface();
  return fLayout ? fLayout->GetDocumentInterface() : nullptr;
}

IDocText* VTeskObject::GetDocumentInterfaceForRead() { return GetDocumentInterface(); }

VDocTextLayout* VTeskObject::GetTextLayout() { return fView ? fView->GetDocTextLayout() : fLayout.Get(); }

VDocTextLayout* VTeskObject::GetDocTextLayout() { return GetTextLayout(); }

sLONG VTeskObject::GetEnd() {
  IDocText* text = GetDocumentInterfaceForRead();
  VRefPtr<VDocTextLayout> layout = text ? text->RetainDocTextLayout() : nullptr;
  // The body's end, also while an attached view edits a header, footer or text box.
  IDocText* body = layout ? layout->GetDocumentInterface() : nullptr;
  if (!body) return 0;
  sLONG end = body->GetTextLength();
  body->CharPosToUniform(end);
  return end;
}

bool VTeskObject::CheckTask() {
  // The view belongs to its own task: the document leaves it, with its content, for the caller.
  if (GetView() && fViewTaskID != VTask::GetCurrentID()) return DetachWithContent();
  return true;
}

VDocText* VTeskObject::GetDocText() {
  VDocTextLayout* layout = GetDocTextLayout();
  return layout ? layout->GetDocument() : nullptr;
}

VRefPtr<VDocNode> VTeskObject::RetainNodeByID(const VString& id) {
  StLocker lock(fLock);
  VDocText* document = GetDocText();
  if (!document) return nullptr;
  auto held = [&](const VDocNode& node) {
    return node.GetID() == id && (IsNodeOfDocument(*document, node) || FindPictureParagraph(*document, node));
  };
  if (fIndexedDocument == document) {
    auto found = fNodesByID.find(id);
    if (found != fNodesByID.end() && held(*found->second)) return found->second;
  }
  // A miss builds the index again: new nodes, and a document whose content was replaced.
  fNodesByID.clear();
  fIndexedDocument = document;
  ForEachNode(*document, [&](VDocNode& node) { fNodesByID.emplace(node.GetID(), VRefPtr<VDocNode>(&node)); });
  auto found = fNodesByID.find(id);
  return found != fNodesByID.end() && held(*found->second) ? found->second : nullptr;
}

CComponent* VTeskObject::GetComponent() {
  StLocker lock(fLock);
  if (!fComponent) fComponent = VComponentManager::RetainComponent(kTeskComponentType, kComponentGroupBasic);
  return fComponent;
}

void VTeskObject::LocalizeString(VString& ioText) {
  if (CComponent* component = GetComponent()) static_cast<CTesk*>(component)->LocalizeString(ioText);
}

void VTeskObject::SyncDateModified() {
  // The view stamps the changes it made since its last stamp into the settings' date.
  if (fView) fView->StampDateModified();
  VDocText* document = GetDocText();
  if (!document) return;
  VTime settingsDate = document->IsOverriden(kDOC_PROP_DATETIME_MODIFIED) ? document->GetDateTimeModified() : VTime();
  if (!settingsDate.IsNull() && (fModificationTime.IsNull() || settingsDate > fModificationTime)) {
    fModificationTime = settingsDate;
  } else if (!fModificationTime.IsNull() && (settingsDate.IsNull() || fModificationTime > settingsDate)) {
    document->SetDateTimeModified(fModificationTime);
  }
}

VRefPtr<VJSONObject> VTeskObject::RetainUserAttributes() {
  VDocText* document = GetDocText();
  return document ? VRefPtr<VJSONObject>(document->GetUserAttributes()) : nullptr;
}

void VTeskObject::SetAndRetainUserAttributes(VJSONObject* attributes) {
  if (VDocText* document = GetDocText()) document->SetUserAttributes(attributes);
}

VTeskObject* VTeskObject::Clone() {
  StLocker lock(fLock);
  CheckTask();
  SyncDateModified();
  // The copy is of the whole document: a view editing a header leaves it meanwhile.
  stNoFocusTextArea noFocus(fView, true);
  IDocText* text = GetDocumentInterfaceForRead();
  VRefPtr<VDocText> copy = text ? text->CreateDocument(0, -1) : nullptr;
  auto* clone = new VTeskObject(copy.Get());  // an empty white document when there is no copy
  clone->SetHostContext(fHostContext);
  return clone;
}

void VTeskObject::TouchStamp() {
  StLocker lock(fLock);
  if (fStamp) fStamp->Touch();
}

void VTeskObject::GetBounds(sLONG& outStart, sLONG& outEnd) {
  StLocker lock(fLock);
  CheckTask();
  outStart = 0;
  outEnd = GetEnd();
}

void VTeskObject::LockForAccess() {
  fLock.Lock();  // held until EndDocumentAccess
  ++fOpenAccesses;
  fSwitchedAreas.emplace_back();
}

VTeskObject::SwitchedArea::SwitchedArea() = default;
VTeskObject::SwitchedArea::SwitchedArea(SwitchedArea&& other) noexcept = default;
VTeskObject::SwitchedArea::~SwitchedArea() = default;

bool VTeskObject::IsViewEditing(const VDocNode* area) { return fView && fView->GetFocusedDIVLayout(true) == area; }

void VTeskObject::SwitchViewFocusLayout(VDocNode* from, VDocNode* to, sLONG pageIndex) {
  if (!fView || from == to) return;
  if (to) {
    fView->SetFocusedDIVLayout(to, true, pageIndex);
  } else {
    fView->LeaveFocusedDIVLayout(true);
  }
}

void VTeskObject::SwitchViewAreaForAccess(VDocNode* area) {
  if (!fView || fSwitchedAreas.empty()) return;
  VDocNode* current = fView->GetFocusedDIVLayout(true);
  if (current == area) return;
  SwitchedArea& saved = fSwitchedAreas.back();
  if (!saved.switched) {
    // The first switch of the access remembers where the user was.
    saved.switched = true;
    saved.area = VRefPtr<VDocNode>(current);
    saved.pageIndex = fView->GetFocusedPageIndex();
    saved.noScroll = std::make_unique<VNoAutoScrollStyledTextEdit>(fView);
  }
  SwitchViewFocusLayout(current, area, -1);
}

IDocText* VTeskObject::BeginDocumentAccess(bool readOnly, bool keepEditedArea) {
  LockForAccess();
  if (readOnly && !keepEditedArea) {
    // Reads go straight to the document's layout, whatever the view edits.
    VDocTextLayout* layout = GetDocTextLayout();
    return layout ? layout->GetDocumentInterface() : nullptr;
  }
  // A change of the whole document goes to the body; the edited area comes back at the end.
  if (!readOnly && !keepEditedArea) SwitchViewAreaForAccess(nullptr);
  return GetDocumentInterface();
}

void VTeskObject::EndDocumentAccess() {
  if (!fLock.IsLockedByCurrentThread()) return;
  if (!fSwitchedAreas.empty()) {
    SwitchedArea saved = std::move(fSwitchedAreas.back());
    fSwitchedAreas.pop_back();
    if (saved.switched && fView) {
      SwitchViewFocusLayout(fView->GetFocusedDIVLayout(true), saved.area.Get(), saved.pageIndex);
    }
  }
  // The view laid out nothing while the host's access changed the document: once, now.
  if (--fOpenAccesses == 0 && fView) fView->_UpdateLayoutDeferred();
  fLock.Unlock();
}

void VTeskObject::PushValueError(VError error, const VJSONValue& value) { PushJSONValueError(error, value); }

VTeskObject::stGroupUndo::stGroupUndo(VTeskObject* document) : fView(document->GetView()) {
  if (fView) fView->BeginUndoGroup(false);
}

VTeskObject::stGroupUndo::~stGroupUndo() {
  // The group closes on the view it was opened on, also if the document left it meanwhile.
  if (fView) fView->EndUndoGroup(false);
}

ITeskIntf* GetScriptingObject(const VJSONObject* object) {
  return object ? dynamic_cast<ITeskIntf*>(object->GetImplementation()) : nullptr;
}

VRefPtr<VJSONObject> WrapScriptingObject(ITeskIntf* object, bool stamped) {
  if (!object) return nullptr;
  auto* wrapper = new (std::nothrow) VJSONObject(object, false, nullptr);
  if (!wrapper) return nullptr;
  auto result = VRefPtr<VJSONObject>::Adopt(wrapper);
  if (stamped) {
    auto stamp = MakeRef<VJSONStamp>(static_cast<uLONG>(VSystem::GetCurrentTicks()));
    result->SetJSONStamp(stamp.Get());
  }
  return result;
}

EJSONStatus AnswerClonedScriptingObject(ITeskIntf* copy, const VJSONObject* wrapper, VJSONCloner& cloner,
                                        VJSONValue& outValue, VError* outError) {
  VRefPtr<VJSONObject> copyWrapper = WrapScriptingObject(copy, false);
  VError error = kToolboxErrorMemory;
  EJSONStatus status = kJSONStatusFailed;
  if (copyWrapper) {
    error = wrapper ? wrapper->CloneProperties(cloner, copyWrapper.Get()) : VE_OK;
    if (error == VE_OK) {
      outValue = VJSONValue(copyWrapper.Get());
      status = kJSONStatusDone;
    }
  }
  if (outError) *outError = error;
  return status;
}

}  // namespace nubo
