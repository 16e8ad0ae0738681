// What the host's programs, `tesk` and `tesk-edit`, do around their own work: the exit
// statuses, the component loaded with a message that names the program, and a last stop for
// exceptions.
#pragma once

#include "host/HostLoader.h"

namespace nubo::host {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Loads the default component library into `loader` and creates a component; null, with a
// message naming `program` on standard error, when either fails.
VRefPtr<CTesk> LoadComponent(HostLoader& loader, const char* program);

// `run`'s status; an exception that escapes it is reported on standard error, naming
// `program`, and is a failure.
int RunReportingExceptions(const char* program, int (*run)(int, char**), int argc, char** argv);

}  // namespace nubo::host
