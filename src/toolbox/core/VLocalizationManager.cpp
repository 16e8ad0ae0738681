/*
 * Texts are gathered from the language folders into a local LoadedTexts, then merged into the
 * manager's maps under an exclusive lock, while lookups share the lock. Precedence rests on order
 * alone: every insertion is a try_emplace, so the first text for a key stays. The folders must
 * therefore be visited in the order that GetFallbackLanguages returns.
 */
#include "toolbox/core/VLocalizationManager.h"

#include <mutex>
#include <new>
#include <string>

#include "toolbox/core/VXliffReader.h"

namespace nubo {
namespace {

constexpr UniChar kSubtagSeparator = u'-';
constexpr UniChar kPosixSubtagSeparator = u'_';
constexpr UniChar kPosixCharsetMark = u'.';
constexpr UniChar kPosixModifierMark = u'@';

// A folder or tag name in the form tags are compared in: '_' read as '-'.
VString NormalizedTag(const VString& name) {
  VString tag = name;
  tag.ExchangeUniChar(kPosixSubtagSeparator, kSubtagSeparator);
  return tag;
}

// "fr_ca" and "fr-CA" are the same tag: separators are unified first, and case is then ignored.
bool SameTag(const VString& a, const VString& b) { return NormalizedTag(a).EqualToString(NormalizedTag(b), false); }

// The result of a single load, private to the call that fills it, so no lock is needed while files
// are read and parsed.
struct LoadedTexts {
  std::unordered_map<VString, VString> strings;
  std::unordered_map<VError, VString> errors;
  std::vector<VLocalizationLoadProblem> problems;
  VError firstError = VE_OK;

  void AddProblem(VLocalizationLoadProblem problem) {
    // Later problems are listed but do not replace the first error, which is what the load
    // returns.
    if (firstError == VE_OK) firstError = problem.error;
    problems.push_back(std::move(problem));
  }
};

VString FileProblemMessage(VError error) {
  if (error == kToolboxErrorLimit)
    return VString("the file is larger than " + std::to_string(kXliffMaxFileBytes) + " bytes");
  if (error == kToolboxErrorFileNotFound) return "the file could not be opened";
  return "the file could not be read";
}

void LoadFile(const VFilePath& path, LoadedTexts& texts) {
  std::string bytes;
  if (VError error = VFile(path).ReadAll(bytes, kXliffMaxFileBytes); error != VE_OK) {
    texts.AddProblem({path, error, 0, FileProblemMessage(error)});
    return;
  }
  VXliffContent content;
  VXliffProblem problem;
  // Parsing fills a local content, so a file that fails halfway leaves none of its texts behind.
  if (ReadXliff(bytes, content, &problem) != VE_OK) {
    texts.AddProblem({path, problem.error, problem.line, problem.message});
    return;
  }
  // Within one language the files come sorted by name, so for a key that two of them hold, the
  // file whose name sorts first wins.
  for (auto& [key, text] : content.strings) texts.strings.try_emplace(key, std::move(text));
  for (auto& [error, message] : content.errors) texts.errors.try_emplace(error, std::move(message));
}

void LoadLanguageFolder(const VFolder& folder, LoadedTexts& texts) {
  for (const VFilePath& file : folder.GetFiles()) {
    if (file.GetExtension().EqualToUSASCIICString(kLocalizationFileExtension, false)) LoadFile(file, texts);
  }
}

}  // namespace

VLocalizationManager::VLocalizationManager(const VString& language) : fLanguage(language) {}

std::vector<VString> VLocalizationManager::GetFallbackLanguages(const VString& language) {
  VString tag = language;
  // Cuts a POSIX name down to its tag: "fr_CA.UTF-8" becomes "fr_CA", and "de_DE@euro" becomes
  // "de_DE".
  for (UniChar mark : {kPosixCharsetMark, kPosixModifierMark}) {
    if (VIndex at = tag.FindUniChar(mark); at >= 0) tag.Truncate(at);
  }
  tag.TrimSpaces();
  std::vector<VString> subtags = NormalizedTag(tag).Split(kSubtagSeparator, false);

  std::vector<VString> languages;
  // Skips a tag already listed, so "en-US" gives "en-US" and "en", without a second "en" from the
  // base language.
  auto add = [&](const VString& candidate) {
    for (const VString& known : languages) {
      if (SameTag(known, candidate)) return;
    }
    languages.push_back(candidate);
  };
  // Drops one subtag from the end at each pass: "zh-Hant-TW" gives "zh-Hant-TW", "zh-Hant" and
  // "zh", and the base language follows.
  for (size_t count = subtags.size(); count > 0; --count) {
    VString prefix;
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) prefix.AppendUniChar(kSubtagSeparator);
      prefix.AppendString(subtags[i]);
    }
    add(prefix);
  }
  add(VString(kLocalizationBaseLanguage));
  return languages;
}

VError VLocalizationManager::LoadDefaultLocalizationFoldersForComponentOrPlugin(const VFolder* resourcesFolder) {
  try {
    LoadedTexts texts;
    if (resourcesFolder == nullptr) {
      texts.AddProblem({VFilePath(), kToolboxErrorFileNotFound, 0, "no resources folder"});
    } else {
      std::vector<VFilePath> languageFolders = resourcesFolder->GetSubFolders();
      bool foundAny = false;
      // The languages form the outer loop so that texts load in fallback order, whatever order the
      // folders are listed in.
      for (const VString& language : GetFallbackLanguages(fLanguage)) {
        for (const VFilePath& path : languageFolders) {
          if (!SameTag(path.GetName(), language)) continue;
          foundAny = true;
          LoadLanguageFolder(VFolder(path), texts);
          // One folder serves each language: if both "fr-CA" and "fr_CA" exist, only the first one
          // listed is loaded.
          break;
        }
      }
      if (!foundAny) {
        texts.AddProblem({resourcesFolder->GetPath(), kToolboxErrorFileNotFound, 0,
                          "no folder for the language \"" + fLanguage + "\" nor for its fallbacks"});
      }
    }

    // The lock is taken only now, after all disk work, so readers wait only for the merge. Here
    // too try_emplace keeps what is present, which gives earlier loads precedence over this one.
    std::unique_lock lock(fMutex);
    for (auto& [key, text] : texts.strings) fStrings.try_emplace(key, std::move(text));
    for (auto& [error, message] : texts.errors) fErrors.try_emplace(error, std::move(message));
    fProblems.insert(fProblems.end(), texts.problems.begin(), texts.problems.end());
    return texts.firstError;
  } catch (const std::bad_alloc&) {
    return kToolboxErrorMemory;
  }
}

bool VLocalizationManager::LocalizeStringWithKey(const VString& key, VString& outText) const {
  std::shared_lock lock(fMutex);
  auto found = fStrings.find(key);
  if (found == fStrings.end()) return false;
  // Running out of memory while copying is reported like a missing key, so no bad_alloc from the
  // copy reaches the caller.
  try {
    outText = found->second;  // key is not used again: it may be outText itself
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool VLocalizationManager::LocalizeErrorMessage(VError error, VString& outMessage) const {
  std::shared_lock lock(fMutex);
  auto found = fErrors.find(error);
  if (found == fErrors.end()) return false;
  try {
    outMessage = found->second;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Needs no lock, since fLanguage is set by the constructor and not changed afterwards.
VString VLocalizationManager::GetLanguage() const { return fLanguage; }

std::vector<VLocalizationLoadProblem> VLocalizationManager::GetLoadProblems() const {
  // Returns a copy made under the lock, so a later load does not alter the caller's list.
  std::shared_lock lock(fMutex);
  return fProblems;
}

}  // namespace nubo
