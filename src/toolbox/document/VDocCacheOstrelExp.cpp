/*
 * Caches expression values up to a capacity, and keeps the page variables that expressions ask
 * for. A map finds each value and a list orders the expressions by age, oldest first; every entry
 * holds its place in that list, so the two must change together.
 */
#include "toolbox/document/VDocCacheOstrelExp.h"

#include <algorithm>

#include "toolbox/document/VDocText.h"

namespace nubo {

// At least 1: with 0, the eviction loop in Set would spin forever on an empty cache.
VDocCacheOstrelExp::VDocCacheOstrelExp(void* hostContext, sLONG capacity)
    : fHostContext(hostContext), fCapacity(std::max<sLONG>(capacity, 1)) {}

VDocCacheOstrelExp::~VDocCacheOstrelExp() = default;

bool VDocCacheOstrelExp::Get(const VString& expression, VString& outValue, VTime* outTime) const {
  if (fEvalAlways) return false;
  auto found = fEntries.find(expression);
  if (found == fEntries.end()) return false;
  outValue = found->second.value;
  if (outTime) *outTime = found->second.time;
  return true;
}

void VDocCacheOstrelExp::Set(const VString& expression, const VString& value, const VTime& time) {
  auto found = fEntries.find(expression);
  if (found != fEntries.end()) {
    found->second.value = value;
    found->second.time = time;
    // Moves the entry to the newest end without invalidating its stored iterator. Get does not do
    // this, so age counts from the last Set, not the last read.
    fAges.splice(fAges.end(), fAges, found->second.age);
    return;
  }
  while (static_cast<sLONG>(fEntries.size()) >= fCapacity) ForgetOldest();
  fAges.push_back(expression);
  fEntries.emplace(expression, Entry{value, time, std::prev(fAges.end())});
}

void VDocCacheOstrelExp::Remove(const VString& expression) {
  auto found = fEntries.find(expression);
  if (found == fEntries.end()) return;
  fAges.erase(found->second.age);
  fEntries.erase(found);
}

void VDocCacheOstrelExp::Clear() {
  fEntries.clear();
  fAges.clear();
}

void VDocCacheOstrelExp::ForgetOldest() {
  if (fAges.empty()) return;
  fEntries.erase(fAges.front());
  fAges.pop_front();
}

void VDocCacheOstrelExp::AppendFromCache(const VDocCacheOstrelExp& other) {
  if (&other == this) return;
  // Oldest first, so that the other cache's recent values are the last to be forgotten.
  for (const VString& expression : other.fAges) {
    const Entry& theirs = other.fEntries.at(expression);
    auto mine = fEntries.find(expression);
    // On equal times the other cache's value wins.
    if (mine != fEntries.end() && mine->second.time > theirs.time) continue;
    Set(expression, theirs.value, theirs.time);
  }
}

void VDocCacheOstrelExp::SetAndRetainUserData(IRefCountable* data) { fUserData = VRefPtr<IRefCountable>(data); }

void VCacheOstrelVariables::SyncFromDoc(VDocText* document, VDocNode* node) {
  // Must precede the assignment below; page values of another document would otherwise survive the
  // switch.
  if (document != fDocument.Get()) {
    fPageNumber = kUnknown;
    fPageCount = kUnknown;
  }
  fDocument = VRefPtr<VDocText>(document);
  fNode = VRefPtr<VDocNode>(node);
}

void VCacheOstrelVariables::SyncFromDocLayout(const IDocLayoutVariables& layout) { fPageCount = layout.GetPageCount(); }

bool VCacheOstrelVariables::GetVariable(const VString& name, VString& outValue) const {
  sLONG value = kUnknown;
  if (name == VString(kPageNumberVariable))
    value = fPageNumber;
  else if (name == VString(kPageCountVariable))
    value = fPageCount;
  // An unrecognised name and a value not yet known both end here, with outValue untouched.
  if (value == kUnknown) return false;
  outValue = VString::FromLong(value);
  return true;
}

}  // namespace nubo
