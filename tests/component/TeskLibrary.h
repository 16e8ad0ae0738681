// Opens the built component library as a host does and hands out its entry points.
#pragma once

#include <gtest/gtest.h>

#include "component/CTesk.h"
#include "toolbox/core/VComponentManager.h"

namespace nubo::testing {

constexpr OsType kRegs = FourCC("regs");
constexpr OsType kLeav = FourCC("leav");

// The library, loaded once per process; each test under ctest runs in a process of its own.
inline VLibrary* TeskLibrary() {
  static VLibrary* library = [] {
    VString message;
    VLibrary* lib = VLibrary::Load(VString(TESK_LIBRARY_PATH), &message);
    if (!lib) ADD_FAILURE() << "cannot load " << TESK_LIBRARY_PATH << ": " << message.ToUTF8();
    return lib;
  }();
  return library;
}

inline const VComponentLibraryEntryPoints& Entry() { return TeskLibrary()->GetEntryPoints(); }

// Registers the library without a host library object, as a minimal host would.
inline void RegisterBare() { ASSERT_EQ(Entry().main(kRegs, nullptr), VE_OK); }

template <class T = CTesk>
T* Create(OsType type, OsType group = kComponentGroupExtended) {
  return static_cast<T*>(Entry().createComponent(type, group));
}

}  // namespace nubo::testing
