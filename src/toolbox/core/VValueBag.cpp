/*
 * Keeps named values and named lists of nested bags in two vectors, each searched from the front
 * by exact name. SetValue and AddElement look a name up before adding it, so a name occurs at most
 * once in each vector, and operator== relies on that. The typed getters share one path: GetValue
 * finds the stored variant, a visitor converts it, and the caller's variable is written only on
 * success.
 */
#include "toolbox/core/VValueBag.h"

#include <algorithm>
#include <cmath>

namespace nubo {
namespace {

// The reals that convert to a 64-bit integer without loss: whole, and in [-2^63, 2^63).
constexpr Real kLongRangeBound = 9223372036854775808.0;

bool RealToLong(Real value, sLONG8& outValue) {
  if (!(value >= -kLongRangeBound && value < kLongRangeBound) || std::trunc(value) != value) return false;
  outValue = static_cast<sLONG8>(value);
  return true;
}

struct ToText {
  VString operator()(const VString& text) const { return text; }
  VString operator()(sLONG8 value) const { return VString::FromLong(value); }
  VString operator()(Real value) const { return VString::FromReal(value); }
  VString operator()(bool value) const { return VString(value ? "true" : "false"); }
};

// Visitors with an `out` reference return whether the value converted; after false, `out` holds
// nothing to rely on.
struct ToLong {
  sLONG8& out;
  bool operator()(const VString& text) const { return text.GetLong(out); }
  bool operator()(sLONG8 value) const {
    out = value;
    return true;
  }
  bool operator()(Real value) const { return RealToLong(value, out); }
  bool operator()(bool value) const {
    out = value ? 1 : 0;
    return true;
  }
};

struct ToReal {
  Real& out;
  bool operator()(const VString& text) const { return text.GetReal(out); }
  // An integer with more digits than a Real can hold comes out as a neighbouring real; it is not
  // refused.
  bool operator()(sLONG8 value) const {
    out = static_cast<Real>(value);
    return true;
  }
  bool operator()(Real value) const {
    out = value;
    return true;
  }
  bool operator()(bool value) const {
    out = value ? 1 : 0;
    return true;
  }
};

struct ToBool {
  bool& out;
  // Integers come through here as reals too. Rounding a large one cannot bring it to 0 or 1, so
  // the test stays exact for them.
  bool FromNumber(Real value) const {
    if (value != 0 && value != 1) return false;
    out = value == 1;
    return true;
  }
  // Works on a trimmed copy, so the stored text keeps its spaces. Other spellings of a number,
  // such as "1.0", do not convert.
  bool operator()(const VString& text) const {
    VString trimmed = text;
    trimmed.TrimSpaces();
    if (trimmed.EqualToUSASCIICString("true", true) || trimmed.EqualToUSASCIICString("1", true)) {
      out = true;
      return true;
    }
    if (trimmed.EqualToUSASCIICString("false", true) || trimmed.EqualToUSASCIICString("0", true)) {
      out = false;
      return true;
    }
    return false;
  }
  bool operator()(sLONG8 value) const { return FromNumber(static_cast<Real>(value)); }
  bool operator()(Real value) const { return FromNumber(value); }
  bool operator()(bool value) const {
    out = value;
    return true;
  }
};

}  // namespace

VValueBag::VValueBag(const VValueBag& other) : VObject(other), IRefCountable(other) { *this = other; }

// Nested bags are copied into a local first, level by level through the copy constructor, and only
// then are the members replaced. A copy that throws there leaves this bag as it was. The order
// also allows assigning from a bag nested in this one: replacing fElements may destroy `other`,
// which is not read afterwards.
VValueBag& VValueBag::operator=(const VValueBag& other) {
  if (this == &other) return *this;
  std::vector<ElementList> elements;
  elements.reserve(other.fElements.size());
  for (const ElementList& list : other.fElements) {
    ElementList copy{list.name, {}};
    copy.bags.reserve(list.bags.size());
    for (const VRefPtr<VValueBag>& bag : list.bags) copy.bags.push_back(MakeRef<VValueBag>(*bag));
    elements.push_back(std::move(copy));
  }
  fAttributes = other.fAttributes;
  fElements = std::move(elements);
  return *this;
}

// The new value may be of another kind: SetLong on a name that held a text leaves an integer
// there.
void VValueBag::SetValue(const StPackedDictionaryKey& key, Value value) {
  for (Attribute& attribute : fAttributes) {
    if (attribute.name == key.GetString()) {
      attribute.value = std::move(value);
      return;
    }
  }
  fAttributes.push_back({key.GetString(), std::move(value)});
}

// The pointer leads into fAttributes, so adding or removing attributes can invalidate it.
const VValueBag::Value* VValueBag::GetValue(const StPackedDictionaryKey& key) const {
  for (const Attribute& attribute : fAttributes) {
    if (attribute.name == key.GetString()) return &attribute.value;
  }
  return nullptr;
}

bool VValueBag::GetString(const StPackedDictionaryKey& key, VString& outValue) const {
  const Value* value = GetValue(key);
  if (!value) return false;
  outValue = std::visit(ToText{}, *value);
  return true;
}

bool VValueBag::GetLong(const StPackedDictionaryKey& key, sLONG8& outValue) const {
  const Value* value = GetValue(key);
  // The visitor writes to this local, so a failed conversion cannot disturb outValue.
  sLONG8 converted = 0;
  if (!value || !std::visit(ToLong{converted}, *value)) return false;
  outValue = converted;
  return true;
}

bool VValueBag::GetReal(const StPackedDictionaryKey& key, Real& outValue) const {
  const Value* value = GetValue(key);
  Real converted = 0;
  if (!value || !std::visit(ToReal{converted}, *value)) return false;
  outValue = converted;
  return true;
}

bool VValueBag::GetBool(const StPackedDictionaryKey& key, bool& outValue) const {
  const Value* value = GetValue(key);
  bool converted = false;
  if (!value || !std::visit(ToBool{converted}, *value)) return false;
  outValue = converted;
  return true;
}

bool VValueBag::RemoveAttribute(const StPackedDictionaryKey& key) {
  auto found = std::find_if(fAttributes.begin(), fAttributes.end(),
                            [&](const Attribute& attribute) { return attribute.name == key.GetString(); });
  if (found == fAttributes.end()) return false;
  // Later attributes move up, so their indexes for GetNthAttributeName drop by one.
  fAttributes.erase(found);
  return true;
}

VString VValueBag::GetNthAttributeName(VIndex index) const {
  if (index < 0 || index >= GetAttributeCount()) return VString();
  return fAttributes[static_cast<size_t>(index)].name;
}

const VValueBag::ElementList* VValueBag::FindElements(const VString& name) const {
  for (const ElementList& list : fElements) {
    if (list.name == name) return &list;
  }
  return nullptr;
}

void VValueBag::AddElement(const StPackedDictionaryKey& key, VRefPtr<VValueBag> element) {
  // Null is dropped here because copying and comparing dereference each stored bag without a test.
  if (!element) return;
  // The cast is sound because the list belongs to this bag, which is not const here.
  if (auto* list = const_cast<ElementList*>(FindElements(key.GetString()))) {
    list->bags.push_back(std::move(element));
    return;
  }
  fElements.push_back({key.GetString(), {std::move(element)}});
}

VIndex VValueBag::GetElementCount(const StPackedDictionaryKey& key) const {
  const ElementList* list = FindElements(key.GetString());
  return list ? static_cast<VIndex>(list->bags.size()) : 0;
}

// The list keeps its reference; the plain pointer adds none, so it lasts only while something
// still holds the bag.
VValueBag* VValueBag::GetNthElement(const StPackedDictionaryKey& key, VIndex index) const {
  const ElementList* list = FindElements(key.GetString());
  if (!list || index < 0 || index >= static_cast<VIndex>(list->bags.size())) return nullptr;
  return list->bags[static_cast<size_t>(index)].Get();
}

VValueBag* VValueBag::GetOrAddUniqueElement(const StPackedDictionaryKey& key) {
  if (VValueBag* first = GetNthElement(key, 0)) return first;
  auto element = MakeRef<VValueBag>();
  // Taken before the move below, which gives the reference away.
  VValueBag* result = element.Get();
  AddElement(key, std::move(element));
  return result;
}

void VValueBag::RemoveElements(const StPackedDictionaryKey& key) {
  // Removes the entry with its name, not just its bags, so that no empty list stays behind.
  std::erase_if(fElements, [&](const ElementList& list) { return list.name == key.GetString(); });
}

void VValueBag::Clear() {
  fAttributes.clear();
  fElements.clear();
}

// With equal counts and unique names, finding each name of this bag in the other proves the sets
// equal. Values must agree in kind too: the integer 1 differs from the real 1.0. Bags within a
// list are compared in order.
bool VValueBag::operator==(const VValueBag& other) const {
  if (fAttributes.size() != other.fAttributes.size()) return false;
  for (const Attribute& attribute : fAttributes) {
    const Value* theirs = other.GetValue(attribute.name);
    if (!theirs || *theirs != attribute.value) return false;
  }
  // Empty lists are never stored, so equal name counts mean equal sets of names.
  if (fElements.size() != other.fElements.size()) return false;
  for (const ElementList& list : fElements) {
    const ElementList* theirs = other.FindElements(list.name);
    if (!theirs || theirs->bags.size() != list.bags.size()) return false;
    for (size_t i = 0; i < list.bags.size(); ++i) {
      if (!(*list.bags[i] == *theirs->bags[i])) return false;
    }
  }
  return true;
}

}  // namespace nubo
