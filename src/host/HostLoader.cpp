/*
 * Finds the component library, registers it with the component manager and creates components from
 * it; Load must succeed before GetLibrary returns anything but null.
 */
#include "host/HostLoader.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "toolbox/core/VFile.h"

namespace nubo::host {

VString DefaultComponentLibraryPath() {
  if (const char* path = std::getenv("TESK_LIBRARY"); path && *path) return VString(path);
  std::string self(4096, '\0');
  // readlink adds no terminator and returns the length, to which the buffer is then cut. From
  // /opt/x/bin/tesk the path becomes /opt/x/lib/libtesk.so.
  ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (length <= 0) return VString("libtesk.so");
  self.resize(static_cast<size_t>(length));
  VFilePath bin = VFilePath(VString(self)).GetParent();
  return bin.GetParent().ToSubFolder("lib").ToSubFile("libtesk.so").GetPosixPath();
}

HostLoader::~HostLoader() {
  if (fLibrary) VComponentManager::UnRegisterComponentLibrary(fLibrary);
}

bool HostLoader::Load(const VString& libraryPath, VString& outMessage) {
  VRefPtr<VLibrary> library = VRefPtr<VLibrary>::Adopt(VLibrary::Load(libraryPath, &outMessage));
  if (!library) return false;
  if (!VComponentManager::RegisterComponentLibrary(library.Get())) {
    outMessage = VString("the library at ") + libraryPath + VString(" is not a component library");
    return false;
  }
  // Set only once registration has succeeded, so the destructor unregisters nothing after a failed
  // first Load.
  fLibrary = library.Get();
  return true;
}

CTesk* HostLoader::CreateTesk() const {
  return static_cast<CTesk*>(VComponentManager::RetainComponent(kTeskComponentType, kComponentGroupExtended));
}

}  // namespace nubo::host
