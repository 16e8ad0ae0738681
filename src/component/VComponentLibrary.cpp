/*
 * Keeps one current library object and answers the host's entry points through it. A register
 * message makes that object and records the host's library in it, so until then creation fails and
 * type queries find nothing. Creation looks the type up in a constant table and calls its creator,
 * whose constructor reports back through RegisterInstance. The references taken there decide
 * whether the library can be unloaded.
 */
#include "component/VComponentLibrary.h"

#include <new>

#include "component/VTesk.h"
#include "toolbox/core/VStackCrawl.h"

namespace nubo {

VComponentLibrary* sComponentLibrary = nullptr;
TeskComponentLibrary* sTeskComponentLibrary = nullptr;

namespace {

constexpr VComponentTypeEntry sComponentTypes[] = {
    {kTeskComponentType10, &VTesk_10::Create},
    {kTeskComponentType, &VTesk::Create},
};
constexpr sLONG kComponentTypeCount = sizeof sComponentTypes / sizeof sComponentTypes[0];

}  // namespace

VComponentLibrary::VComponentLibrary(const VComponentTypeEntry* types, sLONG typeCount) {
  Init();
  // Init clears the table and its count, so both are set after it.
  fTypeList = types;
  fTypeCount = typeCount;
}

VComponentLibrary::~VComponentLibrary() {
  // A newer library object may have taken the place already; destroying an older one must leave it
  // there.
  if (sComponentLibrary == this) sComponentLibrary = nullptr;
}

void VComponentLibrary::Init() {
  fHostLibrary = nullptr;
  fLockCount = 0;
  fInstanceSerial = 0;
  fTypeCount = 0;
  fLiveInstances = 0;
  fTypeList = nullptr;
  sComponentLibrary = this;
}

VError VComponentLibrary::Main(OsType message, VLibrary* library) {
  // The object has to exist before sComponentLibrary is read below. If the very first allocation
  // fails, the pointer stays null and the message is answered with an error.
  if (message == kLibraryMessageRegister) xDllMain();
  VComponentLibrary* self = sComponentLibrary;
  if (!self) return kToolboxErrorLibraryMessage;
  switch (message) {
    case kLibraryMessageLeave:
      self->Unregister();
      return VE_OK;
    case kLibraryMessageRegister:
      self->fHostLibrary = library;
      self->Register();
      return VE_OK;
    default:
      return kToolboxErrorLibraryMessage;
  }
}

CComponent* VComponentLibrary::CreateComponent(OsType type, OsType group) {
  VComponentLibrary* self = sComponentLibrary;
  if (!self || !self->fTypeList) return nullptr;
  const VComponentTypeEntry* entry = nullptr;
  for (sLONG i = 0; i < self->fTypeCount && !entry; ++i) {
    if (self->fTypeList[i].type == type) entry = &self->fTypeList[i];
  }
  if (!entry) return nullptr;
  // The creator runs under the lock, so no component is made once Lock has returned.
  std::lock_guard lock(self->fLock);
  // Any outstanding Lock refuses creation with null. The mutex is recursive, so a creator may
  // itself ask for another component on the same thread.
  return self->fLockCount == 0 ? entry->creator(group) : nullptr;
}

bool VComponentLibrary::GetNthComponentType(sLONG n, OsType& type) {
  VComponentLibrary* self = sComponentLibrary;
  // Positions count from 1: with the two entries above, 1 gives tes0, 2 gives tes1, and 0 or 3
  // returns false with type untouched.
  if (!self || !self->fTypeList || n < 1 || n > self->fTypeCount) return false;
  type = self->fTypeList[n - 1].type;
  return true;
}

bool VComponentLibrary::CanUnloadLibrary() {
  VComponentLibrary* self = sComponentLibrary;
  if (!self) return false;
  if (!self->fHostLibrary) return true;
  // Each component registered with a host library holds one reference to it, so the count must be
  // back to one per table entry: with two types, 2 allows unloading and 3 does not.
  return self->fHostLibrary->GetRefCount() == self->fTypeCount;
}

void VComponentLibrary::Lock() {
  if (VComponentLibrary* self = sComponentLibrary) {
    std::lock_guard lock(self->fLock);
    // Locks nest: after two calls, creation resumes only at the second Unlock.
    ++self->fLockCount;
  }
}

void VComponentLibrary::Unlock() {
  if (VComponentLibrary* self = sComponentLibrary) {
    std::lock_guard lock(self->fLock);
    --self->fLockCount;
  }
}

sLONG VComponentLibrary::RegisterInstance(OsType) {
  if (fHostLibrary) fHostLibrary->Retain();
  fLiveInstances.fetch_add(1);
  // fetch_add returns the old value, so serials start at 1. Unlike the live count they never go
  // down when a component is destroyed.
  return fInstanceSerial.fetch_add(1) + 1;
}

void VComponentLibrary::UnRegisterInstance(OsType) {
  if (fHostLibrary) fHostLibrary->Release();
  fLiveInstances.fetch_sub(1);
}

TeskComponentLibrary::TeskComponentLibrary() : VComponentLibrary(sComponentTypes, kComponentTypeCount) {}

void xDllMain() {
  // Each registration makes a new library object; an earlier one stays alive, since
  // components made under it may still point at it.
  sTeskComponentLibrary = new (std::nothrow) TeskComponentLibrary;
}

namespace {
// The loader's attach hook: the library registers itself for stack traces.
__attribute__((constructor)) void OnLibraryAttach() {
  VStackCrawl::RegisterUser(reinterpret_cast<const void*>(&OnLibraryAttach));
}
}  // namespace

}  // namespace nubo

// The entry points as the host finds them by name. No exception leaves them: a failure
// becomes the entry point's failure value.
extern "C" {
TESK_EXPORT nubo::VError Main(nubo::OsType message, nubo::VLibrary* library) {
  try {
    return nubo::VComponentLibrary::Main(message, library);
  } catch (...) {
    return nubo::kToolboxErrorMemory;
  }
}
TESK_EXPORT nubo::CComponent* CreateComponent(nubo::OsType type, nubo::OsType group) {
  try {
    return nubo::VComponentLibrary::CreateComponent(type, group);
  } catch (...) {
    return nullptr;
  }
}
TESK_EXPORT bool GetNthComponentType(nubo::sLONG n, nubo::OsType& type) {
  return nubo::VComponentLibrary::GetNthComponentType(n, type);
}
TESK_EXPORT bool CanUnloadLibrary() { return nubo::VComponentLibrary::CanUnloadLibrary(); }
TESK_EXPORT void Lock() { nubo::VComponentLibrary::Lock(); }
TESK_EXPORT void Unlock() { nubo::VComponentLibrary::Unlock(); }
}
