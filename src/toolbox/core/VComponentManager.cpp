/*
 * Finds and makes components by a four-character type, from creator functions or from libraries
 * loaded at run time, and picks the language folder for localized texts. Registration fills two
 * maps in one process-wide registry under its mutex; RetainComponent looks a type up there, then
 * makes the component after letting the mutex go. A library is loaded, has its entry points looked
 * up by name, and is then registered, which adds one reference to it for each type it serves.
 */
#include "toolbox/core/VComponentManager.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "toolbox/core/CZip.h"
#include "toolbox/core/VFile.h"

namespace nubo {

namespace {

constexpr OsType kMessageRegister = FourCC("regs");
constexpr OsType kMessageLeave = FourCC("leav");
// Ends the enumeration in RegisterComponentLibrary even when a library's GetNthComponentType never
// answers false.
constexpr sLONG kMaxComponentTypesPerLibrary = 256;

// The mutex guards both maps. A type may stand in both; its creator then wins, even if it returns
// null for the group asked for.
struct Registry {
  std::mutex mutex;
  std::map<OsType, VComponentManager::Creator> creators;
  std::map<OsType, VLibrary*> libraryTypes;  // each library also holds one reference of ours
};

// The components that the toolbox itself makes.
void RegisterBuiltInComponents(Registry& registry) {
  // Group 0 stands for no particular group; a group other than 0 or the component's own gets null.
  registry.creators[CZip::kComponentType] = [](OsType group) -> CComponent* {
    return group == 0 || group == CZip::kComponentGroup ? CreateZipComponent() : nullptr;
  };
}

Registry& GetRegistry() {
  // The initializer of a local static runs once even with several threads, so the built-in types
  // are entered without taking the mutex.
  static Registry* registry = [] {
    auto* made = new Registry;  // outlives every static destructor that may use it
    RegisterBuiltInComponents(*made);
    return made;
  }();
  return *registry;
}

template <class T>
T LookUp(void* handle, const char* name) {
  // dlsym gives null for a name the library does not export, so each entry point has to be tested
  // before it is called.
  return reinterpret_cast<T>(dlsym(handle, name));
}

}  // namespace

VLibrary::VLibrary(void* handle, VString path) : fHandle(handle), fPath(std::move(path)) {
  fEntryPoints.main = LookUp<decltype(fEntryPoints.main)>(handle, "Main");
  fEntryPoints.createComponent = LookUp<decltype(fEntryPoints.createComponent)>(handle, "CreateComponent");
  fEntryPoints.getNthComponentType = LookUp<decltype(fEntryPoints.getNthComponentType)>(handle, "GetNthComponentType");
  fEntryPoints.canUnloadLibrary = LookUp<decltype(fEntryPoints.canUnloadLibrary)>(handle, "CanUnloadLibrary");
  fEntryPoints.lock = LookUp<decltype(fEntryPoints.lock)>(handle, "Lock");
  fEntryPoints.unlock = LookUp<decltype(fEntryPoints.unlock)>(handle, "Unlock");
}

// A library that does not export CanUnloadLibrary counts as agreeing.
VLibrary::~VLibrary() {
  // A library is unloaded only when it agrees; otherwise its code stays mapped.
  if (fHandle && (!fEntryPoints.canUnloadLibrary || fEntryPoints.canUnloadLibrary())) dlclose(fHandle);
}

VLibrary* VLibrary::Load(const VString& path, VString* outMessage) {
  // RTLD_NOW resolves the functions the library needs at once, so a missing one fails here and not
  // in a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
  void* handle = dlopen(path.ToUTF8().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Read at once, because a later dl call may replace the message.
    if (outMessage) *outMessage = VString(dlerror());
    return nullptr;
  }
  return new VLibrary(handle, path);
}

// A kind other than kBundleResourcesFolder gives the folder that holds the library. The result is
// null when the folder does not exist; otherwise the caller releases it.
VFolder* VLibrary::RetainFolder(int kind) const {
  VFilePath folder = VFilePath(fPath).GetParent();
  if (kind == kBundleResourcesFolder) folder = folder.ToSubFolder("resources");
  auto* result = new VFolder(folder);
  if (!result->Exists()) {
    result->Release();
    return nullptr;
  }
  return result;
}

VFile* VLibrary::RetainResourceFile() const {
  VRefPtr<VFolder> resources = VRefPtr<VFolder>::Adopt(RetainFolder(kBundleResourcesFolder));
  if (!resources) return nullptr;
  VFolder english(resources->GetPath().ToSubFolder("en"));
  for (const VFilePath& file : english.GetFiles()) {
    // With several xlf files the order of GetFiles decides which one is returned.
    if (file.GetExtension().EqualToString("xlf")) return new VFile(file);
  }
  return nullptr;
}

CComponent* VComponentManager::RetainComponent(OsType type, OsType group) {
  Registry& registry = GetRegistry();
  Creator creator;
  VRefPtr<VLibrary> library;
  {
    std::lock_guard lock(registry.mutex);
    if (auto it = registry.creators.find(type); it != registry.creators.end()) {
      creator = it->second;
    } else if (auto lib = registry.libraryTypes.find(type); lib != registry.libraryTypes.end()) {
      // The reference is taken under the mutex, so the library stays loaded through the
      // createComponent call below even if another thread unregisters it meanwhile.
      library = VRefPtr<VLibrary>(lib->second);
    }
  }
  // Components are made outside the registry's lock: their constructors may ask for others.
  if (creator) return creator(group);
  if (library && library->GetEntryPoints().createComponent)
    return library->GetEntryPoints().createComponent(type, group);
  return nullptr;
}

void VComponentManager::RegisterComponentCreator(OsType type, Creator creator) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.creators[type] = std::move(creator);
}

void VComponentManager::UnRegisterComponentCreator(OsType type) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.creators.erase(type);
}

bool VComponentManager::RegisterComponentLibrary(VLibrary* library) {
  if (!library) return false;
  const VComponentLibraryEntryPoints& entry = library->GetEntryPoints();
  if (!entry.main || !entry.createComponent || !entry.getNthComponentType) return false;
  // Called before the mutex is taken, so the library may use the manager while it registers. If it
  // refuses, no type is entered.
  if (entry.main(kMessageRegister, library) != VE_OK) return false;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  OsType type = 0;
  // Types are numbered from 1 up to the first false answer. GetNthComponentType must not call the
  // manager: the mutex is held here and is not recursive.
  for (sLONG n = 1; n <= kMaxComponentTypesPerLibrary && entry.getNthComponentType(n, type); ++n) {
    // Keeps one reference per map entry. A new type adds one, a type held by another library moves
    // over and releases that library's reference, and registering the same library again changes
    // nothing. A library serving 3 types is thus held 3 times.
    auto [it, added] = registry.libraryTypes.try_emplace(type, library);
    if (added) {
      library->Retain();
    } else if (it->second != library) {
      it->second->Release();
      it->second = library;
      library->Retain();
    }
  }
  return true;
}

void VComponentManager::UnRegisterComponentLibrary(VLibrary* library) {
  if (!library) return;
  // The references are released last: the final one may destroy the library and unmap its code,
  // which the leave message still has to run. Erasing the entries first keeps new lookups from
  // finding it.
  std::vector<VLibrary*> released;
  {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    for (auto it = registry.libraryTypes.begin(); it != registry.libraryTypes.end();) {
      if (it->second == library) {
        released.push_back(it->second);
        it = registry.libraryTypes.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (library->GetEntryPoints().main) library->GetEntryPoints().main(kMessageLeave, library);
  for (VLibrary* lib : released) lib->Release();
}

void VComponentManager::UnRegisterComponentInstance(CComponent* component) {
  // The manager keeps no instances: each RetainComponent makes a new one, so there is
  // nothing to forget. The call stays part of the protocol for components that are cached.
  (void)component;
}

namespace {

// The user's preferred languages, most wanted first, from the usual environment variables.
std::vector<VString> PreferredLanguages() {
  std::vector<VString> languages;
  // All four variables contribute, in this order, so a later one serves only when no earlier
  // language has a folder. "fr_CA.UTF-8" is cut to "fr_CA" and becomes "fr-CA"; "C.UTF-8" is cut
  // to "C" and skipped.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    for (VString item : VString(value).Split(u':', false)) {
      VIndex cut = item.FindUniChar(u'.');
      if (cut >= 0) item.Truncate(cut);
      cut = item.FindUniChar(u'@');
      if (cut >= 0) item.Truncate(cut);
      item.ExchangeUniChar(u'_', u'-');
      if (item.IsEmpty() || item == VString("C") || item == VString("POSIX")) continue;
      languages.push_back(item);
    }
  }
  return languages;
}

}  // namespace

VString VComponentManager::GetLocalizationLanguage(const VFolder* resourcesFolder, bool lookInsideFolder,
                                                   sLONG reserved) {
  VString fallback("en");
  if (!resourcesFolder || !lookInsideFolder) return fallback;
  std::vector<VFilePath> folders = resourcesFolder->GetSubFolders();
  auto has = [&folders](const VString& language) {
    return std::any_of(folders.begin(), folders.end(),
                       [&](const VFilePath& f) { return f.GetName().EqualToString(language); });
  };
  // Each language is tried in full and then without its region before the next one: for "fr-CA"
  // followed by "de", folders "fr" and "de" give "fr". The fallback is returned without checking
  // that its folder exists.
  for (const VString& wanted : PreferredLanguages()) {
    if (has(wanted)) return wanted;
    VIndex dash = wanted.FindUniChar(u'-');
    if (dash > 0 && has(wanted.SubString(0, dash))) return wanted.SubString(0, dash);
  }
  return fallback;
}

}  // namespace nubo
