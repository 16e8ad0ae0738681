// The library object and the six entry points through which a host registers this
// library, learns its component types and creates components.
#pragma once

#include <atomic>
#include <mutex>

#include "toolbox/core/VComponentManager.h"
#include "toolbox/core/VObject.h"

namespace nubo {

#define TESK_EXPORT __attribute__((visibility("default")))

constexpr OsType kLibraryMessageRegister = FourCC("regs");
constexpr OsType kLibraryMessageLeave = FourCC("leav");

struct VComponentTypeEntry {
  OsType type;
  CComponent* (*creator)(OsType group);
};

class VComponentLibrary : public VObject {
 public:
  VComponentLibrary(const VComponentTypeEntry* types, sLONG typeCount);
  ~VComponentLibrary() override;

  // The exported entry points.
  static VError Main(OsType message, VLibrary* library);
  static CComponent* CreateComponent(OsType type, OsType group);
  static bool GetNthComponentType(sLONG n, OsType& type);
  static bool CanUnloadLibrary();
  static void Lock();
  static void Unlock();

  // Called by every component's constructor and destructor.
  sLONG RegisterInstance(OsType type);
  void UnRegisterInstance(OsType type);

  VLibrary* GetHostLibrary() const { return fHostLibrary; }
  sLONG GetLiveInstances() const { return fLiveInstances.load(); }

 protected:
  virtual void DoRegister() {}
  virtual void DoUnregister() {}

 private:
  void Init();
  void Register() { DoRegister(); }
  void Unregister() { DoUnregister(); }

  VLibrary* fHostLibrary = nullptr;  // not retained by the recording
  sLONG fLockCount = 0;
  std::atomic<sLONG> fInstanceSerial{0};
  sLONG fTypeCount = 0;
  // Components are made and destroyed on any thread: the count is atomic.
  std::atomic<sLONG> fLiveInstances{0};
  const VComponentTypeEntry* fTypeList = nullptr;
  std::recursive_mutex fLock;
};

// The component's own library object.
class TeskComponentLibrary final : public VComponentLibrary {
 public:
  TeskComponentLibrary();

 protected:
  void DoRegister() override {}
  void DoUnregister() override {}
};

// The one library object of the process, and the component's.
extern VComponentLibrary* sComponentLibrary;
extern TeskComponentLibrary* sTeskComponentLibrary;

// Makes a new TeskComponentLibrary, which becomes the library object.
void xDllMain();

}  // namespace nubo
