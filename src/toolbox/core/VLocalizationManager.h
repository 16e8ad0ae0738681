// The localized texts of a component or plug-in, in one language.
//
// Folder layout: a resources folder holds one folder per language, named by its BCP 47 tag,
// and each of those holds any number of XLIFF 1.2 files ending in ".xlf":
//
//     resources/en/tesk.xlf
//     resources/fr/tesk.xlf
//     resources/fr-CA/tesk.xlf
//
// Folder names match a tag without regard to case, and '_' stands for '-'.
//
// Keys: a string's key is its trans-unit's `resname` (else its `id`). The messages of errors
// are trans-units inside a group of restype "x-nubo-errors" whose `resname` is the errors'
// four-character signature; there the key is the error number in decimal:
//
//     <group id="errors-tes1" restype="x-nubo-errors" resname="tes1">
//       <trans-unit id="tes1-205" resname="205"><source>…</source></trans-unit>
//     </group>
//
// A message may hold the placeholders that the error mechanism fills in: "{name}" for an entry
// of the error's parameter bag and "{1}" to "{3}" for its plain parameters.
//
// Fallback: a manager made for "fr-CA" loads the folders "fr-CA", "fr" and "en", in that
// order, and a key takes its text from the first of them that has it. So a partial
// translation still shows every text, in English where it has none.
//
// Concurrency: any number of tasks may read at once, also while another one loads.
#pragma once

#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "toolbox/core/ILocalizer.h"
#include "toolbox/core/VFile.h"
#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"

namespace nubo {

// The language every chain of fallbacks ends in; its folder is expected to hold every text.
constexpr char kLocalizationBaseLanguage[] = "en";
constexpr char kLocalizationFileExtension[] = "xlf";

// A localization file that could not be loaded, and why.
struct VLocalizationLoadProblem {
  VFilePath file;  // the file, or the resources folder when no language folder was found
  VError error = VE_OK;
  sLONG line = 0;  // 1-based; 0 when the problem has no line
  VString message;
};

class VLocalizationManager : public VObject, public IRefCountable, public ILocalizer {
 public:
  // For a BCP 47 tag such as "en" or "fr-CA"; an empty tag means English.
  explicit VLocalizationManager(const VString& language);

  // Loads every localization file of the language's folders inside the resources folder,
  // most specific language first (see Fallback above). A file that cannot be read or parsed
  // adds nothing, is recorded in GetLoadProblems() and does not stop the others. Returns the
  // first file's failure, kToolboxErrorFileNotFound when none of the language folders exists
  // (or the folder is null), else VE_OK. May be called again for further folders; texts
  // already loaded keep precedence over those loaded later.
  VError LoadDefaultLocalizationFoldersForComponentOrPlugin(const VFolder* resourcesFolder);

  // The localizer of these texts; it lives as long as this manager.
  ILocalizer* GetLocalizer() { return this; }
  const ILocalizer* GetLocalizer() const { return this; }

  // ILocalizer. `outText` may be the very string passed as the key.
  bool LocalizeStringWithKey(const VString& key, VString& outText) const override;
  bool LocalizeErrorMessage(VError error, VString& outMessage) const override;
  // The language this manager was made for, whichever folders supplied its texts.
  VString GetLanguage() const override;

  // Every problem met by the loads so far, oldest first.
  std::vector<VLocalizationLoadProblem> GetLoadProblems() const;

  // The languages whose folders are searched for a tag, most specific first:
  // "fr-CA" gives "fr-CA", "fr", "en". Also accepts POSIX locale names ("fr_CA.UTF-8").
  static std::vector<VString> GetFallbackLanguages(const VString& language);

 private:
  VString fLanguage;
  mutable std::shared_mutex fMutex;
  std::unordered_map<VString, VString> fStrings;
  std::unordered_map<VError, VString> fErrors;
  std::vector<VLocalizationLoadProblem> fProblems;
};

}  // namespace nubo
