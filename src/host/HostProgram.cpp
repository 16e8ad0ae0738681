/*
 * Frames a program's work: a loading failure becomes a message and a null reference, an escaping
 * exception a message and kExitFailure.
 */
#include "host/HostProgram.h"

#include <exception>
#include <iostream>

namespace nubo::host {

VRefPtr<CTesk> LoadComponent(HostLoader& loader, const char* program) {
  VString message;
  if (!loader.Load(DefaultComponentLibraryPath(), message)) {
    std::cerr << program << ": cannot load the component: " << message.ToUTF8() << "\n";
    return {};
  }
  // CreateTesk's result carries one reference for the caller; Adopt takes it over without adding
  // another.
  auto tesk = VRefPtr<CTesk>::Adopt(loader.CreateTesk());
  if (!tesk) std::cerr << program << ": the component library made no component\n";
  return tesk;
}

int RunReportingExceptions(const char* program, int (*run)(int, char**), int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << program << ": " << error.what() << "\n";
  } catch (...) {
    std::cerr << program << ": unexpected failure\n";
  }
  return kExitFailure;
}

}  // namespace nubo::host
