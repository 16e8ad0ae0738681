#include "toolbox/core/VProcess.h"

namespace nubo {

VProcess& VProcess::Get() {
  // Never destroyed: tasks that outlive static destruction may still ask for it.
  static VProcess* process = new VProcess();
  return *process;
}

}  // namespace nubo
