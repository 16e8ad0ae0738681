// Stack traces for diagnostics. Libraries register themselves when they are loaded, so
// that traces name their functions.
#pragma once

#include <string>
#include <vector>

namespace nubo {

class VStackCrawl {
 public:
  // Registers the module that holds `addressInModule` (any function or object of it).
  static void RegisterUser(const void* addressInModule);
  static bool IsRegistered(const void* addressInModule);
  // The calling thread's stack, one line per frame: "module: function+offset".
  static std::vector<std::string> Capture(int maxFrames = 64);
};

}  // namespace nubo
