// tesk: the command-line host. It loads the component at run time and drives documents
// through the component's own operations only.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "host/HostLoader.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Run(int argc, char** argv) {
  CLI::App app{"tesk: convert, render and script Tesk documents", "tesk"};
  app.set_version_flag("--version", std::string("tesk ") + TESK_VERSION);
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    int code = app.exit(error);
    return code == 0 ? 0 : kExitUsage;
  }

  nubo::host::HostLoader loader;
  nubo::VString message;
  if (!loader.Load(nubo::host::DefaultComponentLibraryPath(), message)) {
    std::cerr << "tesk: cannot load the component: " << message.ToUTF8() << "\n";
    return kExitFailure;
  }
  nubo::CTesk* tesk = loader.CreateTesk();
  if (!tesk) {
    std::cerr << "tesk: the component library made no component\n";
    return kExitFailure;
  }
  std::cout << app.help();
  tesk->Release();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "tesk: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "tesk: unexpected failure\n";
  }
  return kExitFailure;
}
