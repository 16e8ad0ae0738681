// VJSONStamp: a counted change stamp that a host gives to a JSON object. Whoever changes the
// object touches the stamp; whoever watches it compares the values it read.
#pragma once

#include <atomic>

#include "toolbox/core/VObject.h"

namespace nubo {

class VJSONStamp : public IRefCountable {
 public:
  explicit VJSONStamp(uLONG stamp = 0) : fStamp(stamp) {}

  uLONG GetStamp() const { return fStamp.load(std::memory_order_acquire); }
  void SetStamp(uLONG stamp) { fStamp.store(stamp, std::memory_order_release); }
  // Advances the stamp by one and answers the new value. It wraps past 0, which stands for
  // "never changed", so a touched stamp is never 0.
  uLONG Touch();

 private:
  std::atomic<uLONG> fStamp;
};

}  // namespace nubo
