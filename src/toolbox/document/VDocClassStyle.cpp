/*
 * Keeps a document's style sheets in one ordered list, with a hash index from kind and name to a
 * position in it. Look-ups go through Find, which checks the index's answer against the style
 * found there. Positions shift when a style is inserted, erased or moved, so such a change must
 * end in Reindex, while a push at the end needs only IndexAppended. The default paragraph style is
 * stored under the empty name; the constructor and Clear make sure it exists.
 */
#include "toolbox/document/VDocClassStyle.h"

#include <algorithm>

#include "toolbox/document/DocCharacterStyles.h"

namespace nubo {

// The node's own type is the class-style type whatever it styles; fElementType alone says which
// kind of node it applies to.
VDocClassStyle::VDocClassStyle(eDocNodeType elementType, const VString& name)
    : VDocNode(kDOC_NODE_TYPE_CLASS_STYLE), fElementType(elementType) {
  SetClass(name);
}

VRefPtr<VDocClassStyle> VDocClassStyle::CloneStyle() const {
  return VRefPtr<VDocClassStyle>::Adopt(new VDocClassStyle(*this));
}

// Options are not compared, so two styles that differ only in them are equal.
bool VDocClassStyle::operator==(const VDocClassStyle& other) const {
  return fElementType == other.fElementType && GetClass() == other.GetClass() && GetProps() == other.GetProps();
}

VDocClassStyleManager::VDocClassStyleManager() { GetDefaultParagraphStyle(); }

// Being const, this picks the overload that cannot create a style. When the name is unknown,
// outStyle is left as it was.
bool VDocClassStyleManager::GetCharacterStyleSheet(const VString& name, VTextStyle& outStyle) const {
  VRefPtr<VDocClassStyle> sheet = RetainClassStyle(kDOC_NODE_TYPE_CLASS_STYLE, name);
  if (!sheet) return false;
  CharPropsToTextStyle(*sheet, outStyle);
  return true;
}

VRefPtr<VDocClassStyleManager> VDocClassStyleManager::Clone() const {
  auto copy = MakeRef<VDocClassStyleManager>();
  // The new manager already made its own default style, which would otherwise stand beside the
  // copied one.
  copy->fStyles.clear();
  for (const auto& style : fStyles) copy->fStyles.push_back(style->CloneStyle());
  copy->Reindex();
  return copy;
}

bool VDocClassStyleManager::IsDefaultName(eDocNodeType type, const VString& name) {
  return type == kDOC_NODE_TYPE_PARAGRAPH && (name.IsEmpty() || name.EqualToUSASCIICString(kNormalStyleName, true));
}

// For the default style the given name is not compared: "Normal" must match the style stored under
// "". A paragraph style whose stored name is literally "Normal" is therefore not matched until
// NormalizeNormalAsDefaultParagraphStyle merges it.
bool VDocClassStyleManager::Matches(const VDocClassStyle& style, eDocNodeType type, const VString& name,
                                    bool isDefault) {
  return style.GetElementType() == type && (isDefault ? style.GetClass().IsEmpty() : style.GetClass() == name);
}

sLONG VDocClassStyleManager::Find(eDocNodeType type, const VString& name) const {
  // Every property read of a paragraph asks, so the index answers; what it gives is checked
  // against the style itself.
  const bool isDefault = IsDefaultName(type, name);
  const auto found = fIndex.find(StyleKey{type, isDefault ? VString() : name});
  if (found == fIndex.end()) return -1;
  const auto index = static_cast<size_t>(found->second);
  if (index < fStyles.size() && Matches(*fStyles[index], type, name, isDefault)) return found->second;
  return FindByWalk(type, name, isDefault);  // renamed behind the manager's back
}

sLONG VDocClassStyleManager::FindByWalk(eDocNodeType type, const VString& name, bool isDefault) const {
  for (size_t i = 0; i < fStyles.size(); ++i)
    if (Matches(*fStyles[i], type, name, isDefault)) return static_cast<sLONG>(i);
  return -1;
}

// try_emplace keeps the first position of a repeated kind and name, the same one FindByWalk would
// give.
void VDocClassStyleManager::Reindex() {
  fIndex.clear();
  for (size_t i = 0; i < fStyles.size(); ++i)
    fIndex.try_emplace(StyleKey{fStyles[i]->GetElementType(), fStyles[i]->GetClass()}, static_cast<sLONG>(i));
}

// Enough only after a push at the end, since no other position has moved.
void VDocClassStyleManager::IndexAppended() {
  const VDocClassStyle& last = *fStyles.back();
  fIndex.try_emplace(StyleKey{last.GetElementType(), last.GetClass()}, static_cast<sLONG>(fStyles.size() - 1));
}

VRefPtr<VDocClassStyle> VDocClassStyleManager::RetainClassStyle(eDocNodeType type, const VString& name) const {
  sLONG index = Find(type, name);
  return index < 0 ? nullptr : fStyles[static_cast<size_t>(index)];
}

VRefPtr<VDocClassStyle> VDocClassStyleManager::RetainClassStyle(eDocNodeType type, const VString& name,
                                                                bool createIfAbsent) {
  // The default paragraph style is made here if need be, even when createIfAbsent is false; the
  // const overload gives null instead.
  if (IsDefaultName(type, name)) return VRefPtr<VDocClassStyle>(GetDefaultParagraphStyle());
  sLONG index = Find(type, name);
  if (index >= 0) return fStyles[static_cast<size_t>(index)];
  if (!createIfAbsent) return nullptr;
  auto style = MakeRef<VDocClassStyle>(type, name);
  fStyles.push_back(style);
  IndexAppended();
  return style;
}

void VDocClassStyleManager::MoveClassStyle(eDocNodeType type, const VString& name, sLONG index) {
  const sLONG from = Find(type, name);
  if (from < 0 || index < 0) return;
  VRefPtr<VDocClassStyle> moved = fStyles[static_cast<size_t>(from)];
  fStyles.erase(fStyles.begin() + from);
  // The place counts in the list without the moved style. With four styles, moving the one at 1 to
  // 9 leaves three after the erase, so it is clamped to 3, the end.
  const auto to = std::min(static_cast<size_t>(index), fStyles.size());
  fStyles.insert(fStyles.begin() + static_cast<std::ptrdiff_t>(to), moved);
  Reindex();
}

void VDocClassStyleManager::AddOrReplaceClassStyle(eDocNodeType type, const VString& name, VDocClassStyle* style,
                                                   bool keepOrder) {
  if (!style) return;
  // Held before the list changes: the style passed in may be the very one erased below, and the
  // list's reference may be its last.
  VRefPtr<VDocClassStyle> kept(style);
  style->SetElementName(type);
  // Stored under the empty name so that Find, which turns "Normal" into "", meets it.
  style->SetClass(IsDefaultName(type, name) ? VString() : name);
  sLONG index = Find(type, name);
  if (index < 0) {
    fStyles.push_back(kept);
    IndexAppended();
  } else if (keepOrder) {
    fStyles[static_cast<size_t>(index)] = kept;
  } else {
    // Later styles move down by one. Replacing the style at 1 of four brings those at 2 and 3 to 1
    // and 2, and the new one stands at 3.
    fStyles.erase(fStyles.begin() + index);
    fStyles.push_back(kept);
    Reindex();
  }
}

bool VDocClassStyleManager::RemoveClassStyle(eDocNodeType type, const VString& name) {
  if (IsDefaultName(type, name)) return false;  // the default paragraph style always exists
  sLONG index = Find(type, name);
  if (index < 0) return false;
  fStyles.erase(fStyles.begin() + index);
  Reindex();
  return true;
}

// The pointer is not retained for the caller; the list owns the style. A new default goes to the
// front and shifts every position, hence the full Reindex.
VDocClassStyle* VDocClassStyleManager::GetDefaultParagraphStyle() {
  sLONG index = Find(kDOC_NODE_TYPE_PARAGRAPH, VString());
  if (index >= 0) return fStyles[static_cast<size_t>(index)].Get();
  fStyles.insert(fStyles.begin(), MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH, VString()));
  Reindex();
  return fStyles.front().Get();
}

void VDocClassStyleManager::NormalizeNormalAsDefaultParagraphStyle() {
  // A style read from elsewhere may be called "Normal" in any case; it becomes the default
  // style, whose properties it takes over.
  for (size_t i = 0; i < fStyles.size(); ++i) {
    VDocClassStyle* style = fStyles[i].Get();
    if (style->GetElementType() != kDOC_NODE_TYPE_PARAGRAPH || !style->GetClass().EqualToString(kNormalStyleName))
      continue;
    // Keeps the style alive past the erase, as its properties are still to be copied.
    VRefPtr<VDocClassStyle> normal = fStyles[i];
    fStyles.erase(fStyles.begin() + static_cast<std::ptrdiff_t>(i));
    Reindex();
    VDocClassStyle* current = GetDefaultParagraphStyle();
    // A property set in both takes the value from "Normal"; those only the default has stay.
    for (const auto& [id, value] : normal->GetProps()) current->SetProperty(id, value);
    return;
  }
}

void VDocClassStyleManager::Clear(bool keepDefault) {
  // Fetched before the list is emptied. The last call below then finds the kept style, or makes an
  // empty one when nothing was kept.
  VRefPtr<VDocClassStyle> kept = keepDefault ? VRefPtr<VDocClassStyle>(GetDefaultParagraphStyle()) : nullptr;
  fStyles.clear();
  if (kept) fStyles.push_back(kept);
  Reindex();
  GetDefaultParagraphStyle();
}

sLONG VDocClassStyleManager::GetUserClassStyleCount(eDocNodeType type) const {
  sLONG count = 0;
  for (const auto& style : fStyles) count += style->GetElementType() == type && !style->GetClass().IsEmpty();
  return count;
}

std::vector<VRefPtr<VDocClassStyle>> VDocClassStyleManager::GetUserClassStyles(eDocNodeType type) const {
  std::vector<VRefPtr<VDocClassStyle>> styles;
  for (const auto& style : fStyles)
    if (style->GetElementType() == type && !style->GetClass().IsEmpty()) styles.push_back(style);
  return styles;
}

// The index counts only named styles of the kind. With the default, "A" and "B" as paragraph
// styles, index 1 skips the default, drops to 0 at "A" and returns "B". A negative index or one
// past the end gives null.
VRefPtr<VDocClassStyle> VDocClassStyleManager::RetainUserClassStyle(eDocNodeType type, sLONG index) const {
  for (const auto& style : fStyles) {
    if (style->GetElementType() != type || style->GetClass().IsEmpty()) continue;
    if (index-- == 0) return style;
  }
  return nullptr;
}

}  // namespace nubo
