// How the stand-in host loads the component: it opens the library at run time, registers
// it with the component manager and creates a component through the entry points.
#pragma once

#include "component/CTesk.h"
#include "toolbox/core/VComponentManager.h"
#include "toolbox/core/VObject.h"

namespace nubo::host {

// The component library that ships beside the host's programs (../lib/libtesk.so relative
// to the running executable), unless TESK_LIBRARY names another.
VString DefaultComponentLibraryPath();

class HostLoader {
 public:
  HostLoader() = default;
  ~HostLoader();
  HostLoader(const HostLoader&) = delete;
  HostLoader& operator=(const HostLoader&) = delete;

  // Loads and registers the library; false with a message when it cannot.
  bool Load(const VString& libraryPath, VString& outMessage);
  VLibrary* GetLibrary() const { return fLibrary; }
  // A new 'tes1' component, one reference for the caller; null when the library refuses.
  CTesk* CreateTesk() const;

 private:
  // Held by the component manager, one reference per component type; the host keeps none
  // of its own, so that the library can tell when no component is alive.
  VLibrary* fLibrary = nullptr;
};

}  // namespace nubo::host
