// A source of localized texts: the component's localization files, or the process's.
#pragma once

#include "toolbox/core/Types.h"
#include "toolbox/core/VString.h"

namespace nubo {

class ILocalizer {
 public:
  virtual ~ILocalizer() = default;
  // The text for the key; false, with outText left as it was, when the key is unknown.
  virtual bool LocalizeStringWithKey(const VString& key, VString& outText) const = 0;
  // The message for an error code (signature and number); false when there is none.
  virtual bool LocalizeErrorMessage(VError error, VString& outMessage) const = 0;
  // The language of the texts, as a BCP 47 tag ("en", "fr-CA").
  virtual VString GetLanguage() const = 0;
};

}  // namespace nubo
