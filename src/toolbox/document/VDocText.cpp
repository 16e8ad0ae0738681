/*
 * Holds what a document has beyond its own tree of nodes: header and footer containers, fixed
 * nodes, bookmarks, pictures and user attributes. Containers and fixed nodes are separate roots:
 * they pass through LinkRoot when added, and UnlinkRoot clears their owner once no slot or list
 * entry holds them, so removal must come before unlinking. Searches by id visit the main tree
 * first, then headers, footers and fixed nodes. Bookmarks are character ranges kept apart from the
 * nodes, so an edit of the text has to be followed by AdjustBookmarks.
 */
#include "toolbox/document/VDocText.h"

#include <algorithm>
#include <unordered_map>

#include "toolbox/core/VURL.h"
#include "toolbox/core/json/VJSONCloner.h"
#include "toolbox/document/VDocImagePictureDataManager.h"

namespace nubo {

namespace {

// Finds the node with the id in a subtree; a search of the subtree, depth first.
VDocNode* FindInSubtree(VDocNode* node, const VString& id) {
  // A node is tested before its children, and children in order, so when an id occurs twice the
  // first one in document order is found.
  if (!node) return nullptr;
  if (node->HasID(id)) return node;
  for (sLONG i = 0; i < node->GetChildCount(); ++i) {
    if (VDocNode* found = FindInSubtree(node->GetChild(i), id)) return found;
  }
  return nullptr;
}

// Tests each node against the whole set in a single walk, rather than walking once per id. Results
// are added to outFound without clearing it, which lets FindNodeIDs gather several subtrees into
// one set.
void CollectIDsInSubtree(const VDocNode* node, const std::unordered_set<VString>& ids,
                         std::unordered_set<VString>& outFound) {
  if (!node) return;
  if (const VString* id = node->FindIDAmong(ids)) outFound.insert(*id);
  for (sLONG i = 0; i < node->GetChildCount(); ++i) CollectIDsInSubtree(node->GetChild(i), ids, outFound);
}

}  // namespace

VDocText::VDocText() : VDocNode(kDOC_NODE_TYPE_DOCUMENT), fClassStyles(MakeRef<VDocClassStyleManager>()) {}

// A null manager is replaced by a new one, because the copy constructor and GetPageSectionProperty
// dereference fClassStyles without a check. A given manager is used itself, not cloned.
VDocText::VDocText(VRefPtr<VDocClassStyleManager> styles)
    : VDocNode(kDOC_NODE_TYPE_DOCUMENT), fClassStyles(styles ? std::move(styles) : MakeRef<VDocClassStyleManager>()) {}

// An empty map is stored as null, which lets RetainHeldPicture return at once. The map is const
// and shared with copies of the document, so setting new pictures swaps this document's pointer
// and leaves the copies alone.
void VDocText::SetHeldPictures(HeldPictures pictures) {
  fHeldPictures = pictures.empty() ? nullptr : std::make_shared<const HeldPictures>(std::move(pictures));
}

VRefPtr<VPictureData> VDocText::RetainHeldPicture(const VString& url) const {
  if (!fHeldPictures) return nullptr;
  if (auto held = fHeldPictures->find(url); held != fHeldPictures->end()) return held->second;
  // Decoding and encoding again brings the URL to one spelling, so one escaped differently can
  // still match. The keys are not normalised here: this second look-up finds only a key already in
  // that encoded form.
  if (auto held = fHeldPictures->find(VURL::Encode(VURL::Decode(url), false, false, true));
      held != fHeldPictures->end())
    return held->second;
  return nullptr;
}

// Pictures held by the document take precedence over the manager. When one is found, outRefusal is
// left untouched.
VRefPtr<VPictureData> VDocText::RetainLinkedPicture(const VString& url, VString* outRefusal) const {
  if (VRefPtr<VPictureData> held = RetainHeldPicture(url)) return held;
  return VDocImagePictureDataManager::Get()->Retain(url, GetPictureFolder(), outRefusal);
}

// A repeated warning is kept once, at the place where it first appeared.
void VDocText::AddImportWarning(const VString& warning) {
  if (std::find(fImportWarnings.begin(), fImportWarnings.end(), warning) == fImportWarnings.end())
    fImportWarnings.push_back(warning);
}

// Class styles are cloned, so changing them in one document leaves the other alone, while the held
// pictures are shared because their map is const. Import warnings are not carried over.
VDocText::VDocText(const VDocText& other)
    : VDocNode(other),
      fBookmarks(other.fBookmarks),
      fClassStyles(other.fClassStyles->Clone()),
      fBaseFolder(other.fBaseFolder),
      fHeldPictures(other.fHeldPictures),
      fUseFontFullNames(other.fUseFontFullNames) {
  // Each container is cloned under its old key and linked to this document, not to the source. A
  // container that sits in two slots gives two separate clones.
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter}) {
    for (const auto& [key, container] : other.Slots(which)) {
      VRefPtr<VDocNode> copy = container->Clone();
      LinkRoot(copy.Get());
      Slots(which)[key] = std::move(copy);
    }
  }
  fFixedNodes.reserve(other.fFixedNodes.size());
  for (const auto& node : other.fFixedNodes) {
    fFixedNodes.push_back(node->Clone());
    LinkRoot(fFixedNodes.back().Get());
  }
  // The attributes are cloned so that the two documents don't share one object. If cloning fails,
  // the copy is still made, without user attributes.
  if (other.fUserAttributes) {
    VJSONCloner cloner;
    VRefPtr<VJSONObject> copy;
    if (cloner.CloneObject(other.fUserAttributes.Get(), copy) == VE_OK) fUserAttributes = copy;
  }
}

// Looks up the exact section and page kind with no fallback, and answers null for an empty slot.
// The pointer is borrowed from the slot.
VDocNode* VDocText::GetHeaderFooter(eHeaderFooter which, sLONG section, ePageSection pageKind) const {
  const auto& slots = Slots(which);
  auto it = slots.find({section, pageKind});
  return it == slots.end() ? nullptr : it->second.Get();
}

// Section 0 counts as well as the given one. For section 2 the look-ups are header 2, header 0,
// footer 2, footer 0, stopping at the first hit.
bool VDocText::HasFirstPageHeaderFooter(sLONG section) const {
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter})
    for (sLONG s : {section, sLONG(0)})
      if (GetHeaderFooter(which, s, kPAGE_SECTION_FIRST)) return true;
  return false;
}

VDocText::~VDocText() {
  // Containers that outlive the document (a layout may still hold one) forget it.
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter})
    for (const auto& [key, container] : Slots(which))
      if (container->fOwnerDocument == this) container->fOwnerDocument = nullptr;
  // The destructor's body runs before the members are destroyed, so the slots and the list still
  // keep these nodes alive. The owner test spares a root that has since been linked to another
  // document.
  for (const auto& node : fFixedNodes)
    if (node->fOwnerDocument == this) node->fOwnerDocument = nullptr;
}

bool VDocText::HoldsRoot(const VDocNode* node) const {
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter})
    for (const auto& [key, container] : Slots(which))
      if (container == node) return true;
  return std::any_of(fFixedNodes.begin(), fFixedNodes.end(), [node](const auto& n) { return n == node; });
}

// Leaves the owner in place when the node belongs to another document or is still held here. A
// container set for sections 1 and 2 keeps its link when section 1 is cleared and loses it when
// section 2 is. Call it after the removal, or HoldsRoot still finds the node.
void VDocText::UnlinkRoot(VDocNode* node) {
  if (node && node->fOwnerDocument == this && !HoldsRoot(node)) node->fOwnerDocument = nullptr;
}

// A null container empties the slot.
void VDocText::SetHeaderFooter(eHeaderFooter which, sLONG section, ePageSection pageKind, VDocNode* container) {
  auto& slots = Slots(which);
  // This reference keeps the old container alive after its slot is overwritten or erased, until
  // UnlinkRoot has looked at it.
  VRefPtr<VDocNode> previous;
  if (auto it = slots.find({section, pageKind}); it != slots.end()) previous = it->second;
  if (container) {
    slots[{section, pageKind}] = VRefPtr<VDocNode>(container);
    LinkRoot(container);
  } else {
    slots.erase({section, pageKind});
  }
  if (previous != container) UnlinkRoot(previous.Get());
}

// The list is a snapshot, so a caller can change slots while going through it, but the pointers
// hold no reference.
std::vector<std::pair<std::pair<sLONG, ePageSection>, VDocNode*>> VDocText::GetHeadersFooters(
    eHeaderFooter which) const {
  std::vector<std::pair<HeaderFooterKey, VDocNode*>> all;
  for (const auto& [key, container] : Slots(which)) all.emplace_back(key, container.Get());
  return all;
}

// Null and nodes already registered are ignored; a registered node keeps its place.
// InsertFixedNode is the one that moves it.
void VDocText::RegisterFixedNode(VDocNode* node) {
  if (!node || std::any_of(fFixedNodes.begin(), fFixedNodes.end(), [node](const auto& n) { return n == node; })) return;
  fFixedNodes.emplace_back(node);
  LinkRoot(node);
}

void VDocText::InsertFixedNode(VDocNode* node, size_t index) {
  if (!node) return;
  // Without this reference, erasing the old entry could destroy the node before it is inserted
  // again.
  VRefPtr<VDocNode> held(node);
  std::erase_if(fFixedNodes, [node](const auto& n) { return n == node; });
  // The index counts positions after the old entry is gone: in A, B, C, inserting A at 2 gives B,
  // C, A. A larger index appends.
  fFixedNodes.insert(fFixedNodes.begin() + static_cast<std::ptrdiff_t>(std::min(index, fFixedNodes.size())), held);
  LinkRoot(node);
}

// The local reference keeps the node alive until UnlinkRoot is done. If the list held the last
// other reference, the node is destroyed on return.
void VDocText::UnregisterFixedNode(VDocNode* node) {
  VRefPtr<VDocNode> held(node);
  std::erase_if(fFixedNodes, [node](const auto& n) { return n == node; });
  UnlinkRoot(node);
}

void VDocText::ClearFixedNodes() { ClearFixedNodesBut(VString()); }

void VDocText::ClearFixedNodesBut(const VString& id) {
  // Unlinking waits until the erase is complete, because HoldsRoot scans the same list and must
  // not see it half shifted. Until then these references keep the removed nodes alive.
  std::vector<VRefPtr<VDocNode>> removed;
  std::erase_if(fFixedNodes, [&](const auto& n) {
    if (n->HasID(id)) return false;
    removed.push_back(n);
    return true;
  });
  for (const auto& node : removed) UnlinkRoot(node.Get());
}

std::unordered_set<VString> VDocText::FindNodeIDs(const std::unordered_set<VString>& ids) const {
  std::unordered_set<VString> found;
  if (ids.empty()) return found;
  CollectIDsInSubtree(this, ids, found);
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter}) {
    for (const auto& [key, container] : Slots(which)) CollectIDsInSubtree(container.Get(), ids, found);
  }
  for (const auto& node : fFixedNodes) CollectIDsInSubtree(node.Get(), ids, found);
  return found;
}

// The document itself can be the answer, since the search starts at its own node. The result holds
// a reference, so it outlasts a later removal from the tree.
VRefPtr<VDocNode> VDocText::RetainNode(const VString& id) const {
  auto* self = const_cast<VDocText*>(this);
  if (VDocNode* found = FindInSubtree(self, id)) return VRefPtr<VDocNode>(found);
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter}) {
    for (const auto& [key, container] : Slots(which)) {
      if (VDocNode* found = FindInSubtree(container.Get(), id)) return VRefPtr<VDocNode>(found);
    }
  }
  for (const auto& node : fFixedNodes) {
    if (VDocNode* found = FindInSubtree(node.Get(), id)) return VRefPtr<VDocNode>(found);
  }
  return nullptr;
}

// Takes the first value set by a class, from the most specific to the most general, then the
// document's own. For the first page of section 2 the order is: section 2 first page, section 2
// all pages, section 0 all pages, document.
VDocProperty VDocText::GetPageSectionProperty(eDocProperty id, sLONG section, ePageSection pageKind) const {
  const VDocClassStyleManager& styles = *fClassStyles;
  auto fromClass = [&](const VString& name) -> VDocProperty {
    VRefPtr<VDocClassStyle> style = styles.RetainClassStyle(kDOC_NODE_TYPE_DIV, name);
    // A class name without a style counts as unset, so the loop goes on to the next name.
    return style ? style->GetProperty(id) : VDocProperty();
  };
  // Blank names stand for candidates that would repeat a later one: the general page kind in the
  // first place, section 0 in the second.
  for (const VString& name : {pageKind != kPAGE_SECTION_ALL ? GetClassPageSection(pageKind, section) : VString(),
                              section > 0 ? GetClassPageSection(kPAGE_SECTION_ALL, section) : VString(),
                              GetClassPageSection(kPAGE_SECTION_ALL, 0)}) {
    if (name.IsEmpty()) continue;
    if (VDocProperty value = fromClass(name); !value.IsInherited()) return value;
  }
  return GetPropertyValue(id);
}

// Start is clamped first because it is the lower bound for end. In a text of 10 characters, 12 to
// 5 becomes 10 to 10. A known name keeps its place in the list.
void VDocText::AddOrReplaceBookmark(const VString& name, sLONG start, sLONG end) {
  sLONG length = GetTextLength();
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  auto it = std::find_if(fBookmarks.begin(), fBookmarks.end(), [&](const auto& b) { return b.name == name; });
  if (it != fBookmarks.end()) {
    it->start = start;
    it->end = end;
  } else {
    fBookmarks.push_back({name, start, end});
  }
}

// Gives the same list as adding the bookmarks one by one, but finds names through a map instead of
// scanning the list each time. The map holds indexes, which stay valid when push_back moves the
// elements.
void VDocText::AddOrReplaceBookmarks(const std::vector<VDocBookmark>& bookmarks) {
  const sLONG length = GetTextLength();
  std::unordered_map<VString, size_t> places;
  places.reserve(fBookmarks.size() + bookmarks.size());
  for (size_t i = 0; i < fBookmarks.size(); ++i) places.try_emplace(fBookmarks[i].name, i);
  for (const VDocBookmark& bookmark : bookmarks) {
    const sLONG start = std::clamp(bookmark.start, 0, length);
    const sLONG end = std::clamp(bookmark.end, start, length);
    // The size is the index that push_back is about to fill. For a known name try_emplace keeps
    // the old index, so of two bookmarks with one name the later range wins, in the earlier one's
    // place.
    const auto [place, added] = places.try_emplace(bookmark.name, fBookmarks.size());
    if (added) {
      fBookmarks.push_back({bookmark.name, start, end});
    } else {
      fBookmarks[place->second].start = start;
      fBookmarks[place->second].end = end;
    }
  }
}

// The argument must not be this document's own list, which is cleared before it is read.
void VDocText::SetBookmarkList(const std::vector<VDocBookmark>& bookmarks) {
  fBookmarks.clear();
  AddOrReplaceBookmarks(bookmarks);
}

bool VDocText::RemoveBookmark(const VString& name) {
  return std::erase_if(fBookmarks, [&](const auto& b) { return b.name == name; }) > 0;
}

// The pointer leads into the list and is good only until bookmarks are added or removed.
const VDocBookmark* VDocText::FindBookmark(const VString& name) const {
  auto it = std::find_if(fBookmarks.begin(), fBookmarks.end(), [&](const auto& b) { return b.name == name; });
  return it == fBookmarks.end() ? nullptr : &*it;
}

// Start and end are positions before the edit. Replacing 5 to 8 by one character gives a delta of
// -2: a bookmark at 10 to 12 becomes 8 to 10, and one at 6 to 7 becomes 5 to 6.
void VDocText::AdjustBookmarks(sLONG start, sLONG end, sLONG insertedLength) {
  sLONG delta = insertedLength - (end - start);
  // A position before the edit stays; one inside the replaced text goes to the edit's start
  // (or its end, for a range's end); one after it moves with the text.
  auto move = [&](sLONG position, bool isEnd) {
    // Tested first, so an insertion exactly at a position leaves it there: text inserted at a
    // bookmark's start falls inside it, text inserted at its end stays outside.
    if (position <= start) return position;
    if (position >= end) return position + delta;
    return isEnd ? start + insertedLength : start;
  };
  for (VDocBookmark& bookmark : fBookmarks) {
    bookmark.start = move(bookmark.start, false);
    bookmark.end = std::max(bookmark.start, move(bookmark.end, true));
  }
}

}  // namespace nubo
