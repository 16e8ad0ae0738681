// The reference counting, registration and description that every component of this
// library shares, over the interface that the host holds.
#pragma once

#include <atomic>
#include <cstring>

#include "component/VComponentLibrary.h"
#include "toolbox/core/VMemory.h"

namespace nubo {

// The block that describes a component to the host.
struct VComponentInfo {
  static constexpr uLONG kVersion = 0x10000;
  static constexpr uLONG kSize = 52;
  static constexpr OsType kMemoryTag = FourCC("comp");
};

template <class Interface>
class VComponentImp : public VObject, public Interface {
 public:
  explicit VComponentImp(OsType type) : fType(type) {
    if (sComponentLibrary) fInstanceSerial = sComponentLibrary->RegisterInstance(type);
    fLibrary = sComponentLibrary;
  }
  ~VComponentImp() override {
    if (fLibrary) fLibrary->UnRegisterInstance(fType);
  }

  sLONG Retain() override { return fRefCount.fetch_add(1) + 1; }

  sLONG Release() override {
    if (fRefCount.load() == 1) {
      DoOnLastRelease();
      if (fRefCount.load() == 1) VComponentManager::UnRegisterComponentInstance(this);
    }
    sLONG count = fRefCount.fetch_sub(1) - 1;
    if (count == 0) delete this;
    return count;
  }

  sLONG GetRefCount() override { return fRefCount.load(); }

  void* CreateComponentInfo() override {
    auto* block = static_cast<uint8_t*>(VMemory::NewPtr(VComponentInfo::kSize, VComponentInfo::kMemoryTag));
    if (!block) return nullptr;
    // Every byte the host may read is defined, the reserved ones included.
    std::memset(block, 0, VComponentInfo::kSize);
    auto put = [block](size_t offset, uLONG value) { std::memcpy(block + offset, &value, sizeof value); };
    put(0, VComponentInfo::kVersion);
    put(4, VComponentInfo::kSize);
    put(8, fType);
    put(12, GetHostSignature());
    put(16, kComponentGroupExtended);
    put(20, GetInfoFlags());
    return block;
  }

  OsType GetComponentType() override { return fType; }
  OsType GetComponentGroup() override { return kComponentGroupExtended; }

  VFile* RetainResourceFile() override {
    VLibrary* library = sComponentLibrary ? sComponentLibrary->GetHostLibrary() : nullptr;
    return library ? library->RetainResourceFile() : nullptr;
  }

  sLONG GetInstanceSerial() const { return fInstanceSerial; }

 protected:
  virtual void DoOnLastRelease() {}
  virtual OsType GetHostSignature() const { return FourCC(" ov "); }
  // The word at offset 20 of the information block.
  virtual uLONG GetInfoFlags() const { return 0; }

 private:
  std::atomic<sLONG> fRefCount{1};
  sLONG fInstanceSerial = 0;
  OsType fType;
  VComponentLibrary* fLibrary = nullptr;
};

}  // namespace nubo
