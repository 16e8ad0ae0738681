/*
 * Keeps a process-wide list of module base addresses and turns the current call stack into text
 * lines. RegisterUser and IsRegistered both reduce an address to the base of the module that holds
 * it, so one address stands for the whole library. Capture consults the list for each frame it can
 * resolve and names the function only in registered modules; elsewhere the function reads as "?".
 */
#include "toolbox/core/VStackCrawl.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace nubo {

namespace {

struct Modules {
  std::mutex mutex;
  std::vector<const void*> bases;
};

// Allocated once and not deleted, so the mutex and the list stay usable during static destruction.
Modules& GetModules() {
  static Modules* modules = new Modules;
  return *modules;
}

const void* ModuleBase(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

}  // namespace

void VStackCrawl::RegisterUser(const void* addressInModule) {
  const void* base = ModuleBase(addressInModule);
  if (!base) return;
  Modules& modules = GetModules();
  std::lock_guard lock(modules.mutex);
  if (std::find(modules.bases.begin(), modules.bases.end(), base) == modules.bases.end()) modules.bases.push_back(base);
}

bool VStackCrawl::IsRegistered(const void* addressInModule) {
  const void* base = ModuleBase(addressInModule);
  Modules& modules = GetModules();
  std::lock_guard lock(modules.mutex);
  return base && std::find(modules.bases.begin(), modules.bases.end(), base) != modules.bases.end();
}

std::vector<std::string> VStackCrawl::Capture(int maxFrames) {
  // The skipped frame counts toward the limit: a maxFrames of 64 gives at most 63 lines, and 1 or
  // less gives none.
  std::vector<void*> frames(static_cast<size_t>(std::max(1, maxFrames)));
  int count = backtrace(frames.data(), static_cast<int>(frames.size()));
  std::vector<std::string> lines;
  for (int i = 1; i < count; ++i) {  // frame 0 is this function
    Dl_info info{};
    std::string line = "?";
    if (dladdr(frames[static_cast<size_t>(i)], &info)) {
      std::string module = info.dli_fname ? info.dli_fname : "?";
      std::string function = "?";
      if (info.dli_sname && IsRegistered(frames[static_cast<size_t>(i)])) {
        int status = 0;
        // __cxa_demangle returns malloc'ed memory, hence free as the deleter. If it fails, the raw
        // symbol is used.
        std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), &std::free);
        function = status == 0 && demangled ? demangled.get() : info.dli_sname;
      }
      line = module;
      line += ": ";
      line += function;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace nubo
