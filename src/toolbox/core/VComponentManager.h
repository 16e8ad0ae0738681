// Components: objects made by libraries, found by a four-character type and group.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"

namespace nubo {

class VFile;
class VFolder;
class VLibrary;

// The interface every component offers first. The order of these operations is fixed:
// hosts call them by position.
class CComponent {
 public:
  virtual sLONG Retain() = 0;
  virtual sLONG Release() = 0;
  virtual sLONG GetRefCount() = 0;
  // A block describing the component, allocated with VMemory::NewPtr; the caller frees it.
  virtual void* CreateComponentInfo() = 0;
  virtual OsType GetComponentType() = 0;
  virtual OsType GetComponentGroup() = 0;
  // The resource file of the component's library; the caller releases it.
  virtual VFile* RetainResourceFile() = 0;

 protected:
  ~CComponent() = default;
};

// The exported entry points of a component library, as the host finds them.
struct VComponentLibraryEntryPoints {
  VError (*main)(uLONG message, VLibrary* library) = nullptr;
  CComponent* (*createComponent)(OsType type, OsType group) = nullptr;
  bool (*getNthComponentType)(sLONG n, OsType& type) = nullptr;
  bool (*canUnloadLibrary)() = nullptr;
  void (*lock)() = nullptr;
  void (*unlock)() = nullptr;
};

// A library loaded at run time. It is counted: each live component of the library holds
// one reference, which is how the library knows whether it may be unloaded.
class VLibrary : public IRefCountable {
 public:
  enum { kBundleFolder = 0, kBundleResourcesFolder = 1 };

  // Loads the shared library at the path; null, with the loader's message, when it fails.
  static VLibrary* Load(const VString& path, VString* outMessage = nullptr);
  ~VLibrary() override;

  const VString& GetPath() const { return fPath; }
  const VComponentLibraryEntryPoints& GetEntryPoints() const { return fEntryPoints; }

  // kBundleFolder: the folder holding the library; kBundleResourcesFolder: "resources" in it.
  // Null when the folder does not exist. The caller releases the folder.
  VFolder* RetainFolder(int kind) const;
  // The component's main localization file in its resources; null when there is none.
  VFile* RetainResourceFile() const;

 private:
  VLibrary(void* handle, VString path);
  void* fHandle;
  VString fPath;
  VComponentLibraryEntryPoints fEntryPoints;
};

// The process's registry of component types: built-in creators of the toolbox and the
// libraries that the host has registered.
class VComponentManager {
 public:
  using Creator = std::function<CComponent*(OsType group)>;

  // A component of the type, with one reference for the caller; null when no creator or
  // library makes it. A group of 0 accepts any.
  static CComponent* RetainComponent(OsType type, OsType group);
  template <class T>
  static T* RetainComponentOfType(OsType type, OsType group) {
    return static_cast<T*>(RetainComponent(type, group));
  }

  static void RegisterComponentCreator(OsType type, Creator creator);
  static void UnRegisterComponentCreator(OsType type);
  // Sends the library 'regs' and remembers its component types; false when it refuses.
  static bool RegisterComponentLibrary(VLibrary* library);
  // Sends 'leav' and forgets the library's types.
  static void UnRegisterComponentLibrary(VLibrary* library);
  // Called by a component whose last reference goes; the manager forgets any cached instance.
  static void UnRegisterComponentInstance(CComponent* component);

  // The language to localize a component in: the first of the user's languages (LANGUAGE,
  // LC_ALL, LC_MESSAGES, LANG) that the folder has files for, else English.
  static VString GetLocalizationLanguage(const VFolder* resourcesFolder, bool lookInsideFolder, sLONG reserved);
};

}  // namespace nubo
