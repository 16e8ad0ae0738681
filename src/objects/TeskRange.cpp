// Ranges: bounds in the text of the body or of a header, footer or text box.
#include "objects/VTeskRange.h"

#include "toolbox/layout/IDocText.h"

namespace nubo {

// The container is refreshed before the clamp, because the clamp measures the text of the area
// that the container is bound to. Only with `adjust` do the clamped bounds then go through
// NormalizeRangeBounds, which may move them.
VTeskRange::VTeskRange(VTeskObject* owner, sLONG start, sLONG end, eObjectKind kind, VTeskElement* container,
                       bool adjust)
    : VTeskTarget(owner), fContainer(container), fKind(kind) {
  StLocker lock(owner->GetLock());
  owner->CheckTask();
  RefreshRange(false);
  ClampBounds(start, end);
  if (adjust) NormalizeRangeBounds(fStart, fEnd);
}

VTeskRange::~VTeskRange() = default;

void VTeskRange::ClampBounds(sLONG start, sLONG end) {
  sLONG length = GetRangeTextLength();
  // With a text length of 10, bounds 12 and 5 give 10 and 10: the start is cut to the length, then
  // the end is raised to the start. An end of -1 means the end of the text; any other negative end
  // becomes 0 before it is raised.
  fStart = std::clamp<sLONG>(start, 0, length);
  fEnd = end == -1 ? length : std::clamp<sLONG>(end, 0, length);
  fEnd = std::max(fEnd, fStart);
}

VTeskTarget* VTeskRange::Clone() {
  // The bounds were settled when this range was made, so the copy is built without `adjust` and
  // keeps them.
  auto* copy = new VTeskRange(fOwner.Get(), fStart, fEnd, fKind, fContainer.Get(), false);
  CopyCustomPropertiesTo(*copy);
  return copy;
}

void VTeskRange::RefreshRange(bool checkTask) {
  StLocker lock(fOwner->GetLock());
  if (checkTask) fOwner->CheckTask();
  if (fContainer) fContainer->RefreshElementRange(checkTask);
}

namespace {

// The document interface of the text a range lies in: its container's, or the body's.
IDocText* RangeTextInterface(VTeskObject& owner, VTeskElement* container) {
  if (container && container->GetNode()) return container->GetContainerInterface();
  return owner.GetDocumentInterfaceForRead();
}

}  // namespace

sLONG VTeskRange::GetRangeTextLength() {
  RefreshRange(true);
  IDocText* text = RangeTextInterface(*fOwner, fContainer.Get());
  if (!text) return 0;
  sLONG length = text->GetTextLength();
  // Bounds are kept in uniform positions, so the length is converted too before anything is
  // clamped against it.
  text->CharPosToUniform(length);
  return length;
}

void VTeskRange::NormalizeRangeBounds(sLONG& ioStart, sLONG& ioEnd) {
  RefreshRange(true);
  IDocText* text = RangeTextInterface(*fOwner, fContainer.Get());
  if (!text) return;
  // AdjustRange works in the text's own positions, hence the conversion before it and the one back
  // after it.
  text->RangeFromUniform(ioStart, ioEnd);
  text->AdjustRange(ioStart, ioEnd);
  text->RangeToUniform(ioStart, ioEnd);
}

void VTeskRange::GetContainerID(VString& outID) {
  outID.Clear();
  if (fContainer) fContainer->GetID(outID);
}

void VTeskRange::SetBounds(sLONG start, sLONG end) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  ClampBounds(start, end);
}

void VTeskRange::GetBounds(sLONG& outStart, sLONG& outEnd) {
  StLocker lock(fOwner->GetLock());
  outStart = fStart;
  outEnd = fEnd;
}

IDocText* VTeskRange::BeginDocumentAccess(bool readOnly, bool) {
  // The access is opened before the null return below, so a caller that gets null still has to
  // call EndDocumentAccess.
  fOwner->LockForAccess();  // released by EndDocumentAccess
  RefreshRange(true);
  if (fContainer && !fContainer->GetNode()) return nullptr;
  if (fOwner->GetView())
    return AttachedContainerInterface(*fOwner, fContainer ? fContainer->GetNode() : nullptr, readOnly);
  return RangeTextInterface(*fOwner, fContainer.Get());
}

}  // namespace nubo
