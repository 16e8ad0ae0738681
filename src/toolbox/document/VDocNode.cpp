/*
 * Keeps a tree of document nodes, with ids written out on demand, cached text lengths and property
 * lists shared until written. A change of a node's children renumbers them, and then
 * ChildrenChanged drops the index of their lengths and marks lengths stale up to the root;
 * GetTextLength and GetLengthIndex work them out again when next asked. Text positions are sums of
 * those lengths, so they rely on the child numbers being current. Property reads go through
 * VDocPropertyReader, which looks at the node, its styles, its ancestors and the document. Copies
 * with children are built by CopyTree in an arena.
 */
#include "toolbox/document/VDocNode.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <iterator>
#include <limits>

#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocText.h"

namespace nubo {

namespace {

// Starts at 1 because an fGeneratedID of 0 means that the id was set. Relaxed order is enough: the
// numbers only have to differ.
std::atomic<uLONG8> sNextGeneratedID{1};

uLONG8 NextGeneratedNumber() { return sNextGeneratedID.fetch_add(1, std::memory_order_relaxed); }

// Room for a generated id: the prefix and the decimal number.
constexpr std::string_view kIDPrefix(kGeneratedIDPrefix);
using GeneratedIDBuffer = std::array<char16_t, kIDPrefix.size() + std::numeric_limits<uLONG8>::digits10 + 1>;

// Writes the generated id of the number into the buffer; the view is the id.
std::u16string_view WriteGeneratedID(uLONG8 number, GeneratedIDBuffer& buffer) {
  char16_t* end = std::copy(kIDPrefix.begin(), kIDPrefix.end(), buffer.data());
  // digits10 is one less than the digits the largest value can have (19 for 64 bits, whose maximum
  // has 20), hence the 1 added.
  char digits[std::numeric_limits<uLONG8>::digits10 + 1];
  const char* last = std::to_chars(digits, digits + sizeof digits, number).ptr;
  end = std::copy(static_cast<const char*>(digits), last, end);
  return std::u16string_view(buffer.data(), static_cast<size_t>(end - buffer.data()));
}

}  // namespace

// The lengths of a node's children, indexed, and the children whose length changed since.
struct VDocNode::ChildLengthCache {
  VChildLengthIndex index;
  // While this is false, the next question reads every child's length, so no child needs to be
  // listed as stale.
  bool built = false;
  std::vector<VDocNode*> stale;
};

VDocNode::VDocNode(eDocNodeType type) : fType(type), fGeneratedID(NextGeneratedNumber()) {}

// A copy keeps the id as it is held: a generated one as its number, a set one shared.
VDocNode::VDocNode(const VDocNode& other)
    : IRefCountable(other),
      fType(other.fType),
      fGeneratedID(other.fGeneratedID),
      fIDText(other.fGeneratedID ? nullptr : other.fIDText),
      fClass(other.fClass),
      fProps(other.fProps) {}

VDocNode::~VDocNode() {
  // A child may outlive this node through another reference, and its parent link is not retained.
  for (auto& child : fChildren) child->fParent = nullptr;
}

VString VDocNode::GenerateID() {
  GeneratedIDBuffer buffer;
  return VString(WriteGeneratedID(NextGeneratedNumber(), buffer));
}

bool VDocNode::IsGeneratedID(const VString& id) { return id.BeginsWith(kGeneratedIDPrefix, true); }

VString VDocNode::CleanID(const VString& text) {
  VString id = text;
  for (UniChar c : {UniChar(13), UniChar(10), UniChar(12), UniChar(9)}) id.ExchangeUniChar(c, ' ');
  id.TrimSpaces();
  // One pass is not enough for longer runs: of three blanks a pair becomes one, which leaves two,
  // and the next pass leaves one.
  while (id.Exchange(VString("  "), VString(" ")) > 0) {
  }
  return id;
}

const VString& VDocNode::GetID() const {
  if (!fIDText) {
    GeneratedIDBuffer buffer;
    fIDText = std::make_shared<const VString>(WriteGeneratedID(fGeneratedID, buffer));
  }
  return *fIDText;
}

// Keeps one of two forms in force: a number other than 0, or a text. An empty id asks for a new
// generated one; the old text is dropped then, or GetID would go on answering it.
void VDocNode::SetID(const VString& id) {
  if (id.IsEmpty()) {
    fGeneratedID = NextGeneratedNumber();
    fIDText.reset();
  } else {
    fGeneratedID = 0;
    fIDText = std::make_shared<const VString>(id);
  }
}

bool VDocNode::HasID(const VString& id) const {
  if (fIDText) return *fIDText == id;
  GeneratedIDBuffer buffer;
  return WriteGeneratedID(fGeneratedID, buffer) == id.view();
}

const VString* VDocNode::FindIDAmong(const std::unordered_set<VString>& ids) const {
  if (fIDText) {
    auto found = ids.find(*fIDText);
    // The pointer leads into the set, so it is valid only as long as that element is.
    return found != ids.end() ? &*found : nullptr;
  }
  GeneratedIDBuffer buffer;
  auto found = ids.find(VString(WriteGeneratedID(fGeneratedID, buffer)));
  return found != ids.end() ? &*found : nullptr;
}

// The text is read only when the number is 0, and in that case SetID, or the node copied from, has
// supplied one.
bool VDocNode::HasGeneratedID() const { return fGeneratedID != 0 || IsGeneratedID(*fIDText); }

VDocText* VDocNode::GetDocumentNode() const {
  // Only the top node's owner link counts: a paragraph in a header climbs to the header's
  // container and finds the document from there.
  const VDocNode* node = this;
  while (node->fParent) node = node->fParent;
  if (node->fType == kDOC_NODE_TYPE_DOCUMENT) return static_cast<VDocText*>(const_cast<VDocNode*>(node));
  return node->fOwnerDocument;
}

const VDocNode* VDocNode::GetCascadeParent() const {
  if (fParent) return fParent;
  return fOwnerDocument;
}

VDocNode* VDocNode::GetChild(sLONG index) const {
  return index >= 0 && index < GetChildCount() ? fChildren[static_cast<size_t>(index)].Get() : nullptr;
}

// For a first child this asks for index -1, which GetChild answers with null.
VDocNode* VDocNode::GetPrevSibling() const { return fParent ? fParent->GetChild(fIndexInParent - 1) : nullptr; }

VDocNode* VDocNode::GetNextSibling() const { return fParent ? fParent->GetChild(fIndexInParent + 1) : nullptr; }

bool VDocNode::IsLastChild(bool throughAncestors) const {
  if (!fParent || fIndexInParent != fParent->GetChildCount() - 1) return false;
  // The climb ends below the top node, which has no siblings to be last among.
  return !throughAncestors || !fParent->fParent || fParent->IsLastChild(true);
}

void VDocNode::AddChild(VDocNode* child, bool toFront) { InsertChild(child, toFront ? 0 : GetChildCount()); }

void VDocNode::InsertChild(VDocNode* child, sLONG index) {
  if (!child || child == this) return;
  VRefPtr<VDocNode> keep(child);  // the child may be held only by its old parent
  if (VDocNode* oldParent = child->fParent) {
    // Taking the child out moves its later siblings down by one. Moving A before index 3 in A B C
    // D: without A, D is at 2, and the result is B C A D.
    if (oldParent == this && child->fIndexInParent < index) --index;
    oldParent->RemoveChild(child->fIndexInParent);
  }
  AttachChild(child, std::clamp(index, 0, GetChildCount()));
}

void VDocNode::AttachChild(VDocNode* child, sLONG index) {
  // In a text space the last paragraph has no end mark: appending changes the old last one.
  if (IsTextRoot() && index == GetChildCount() && !fChildren.empty()) fChildren.back()->fTextLength = -1;
  fChildren.insert(fChildren.begin() + index, VRefPtr<VDocNode>(child));
  child->fParent = this;
  RenumberChildrenFrom(index);
  // Whether a paragraph has an end mark depends on its place, so a length cached elsewhere cannot
  // be kept.
  child->fTextLength = -1;
  ChildrenChanged();
}

void VDocNode::InsertChildren(std::span<const VRefPtr<VDocNode>> children, sLONG index) {
  index = std::clamp(index, 0, GetChildCount());
  // A single node that is null, has a parent or is this node itself sends the whole span through
  // InsertChild.
  const bool detached = std::all_of(children.begin(), children.end(), [this](const VRefPtr<VDocNode>& child) {
    return child && child.Get() != this && !child->fParent;
  });
  if (!detached) {
    for (const VRefPtr<VDocNode>& child : children) InsertChild(child.Get(), index++);
    return;
  }
  if (children.empty()) return;
  if (IsTextRoot() && index == GetChildCount() && !fChildren.empty()) fChildren.back()->fTextLength = -1;
  fChildren.insert(fChildren.begin() + index, children.begin(), children.end());
  for (const VRefPtr<VDocNode>& child : children) {
    child->fParent = this;
    child->fTextLength = -1;
  }
  RenumberChildrenFrom(index);
  ChildrenChanged();
}

VRefPtr<VDocNode> VDocNode::RemoveChild(sLONG index) {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  VRefPtr<VDocNode> child = fChildren[static_cast<size_t>(index)];
  RemoveChildren(index, 1);
  return child;
}

void VDocNode::RemoveChildren(sLONG index, sLONG count) {
  index = std::clamp(index, 0, GetChildCount());
  // Measured from the clamped index: with 5 children, index 3 and count 10 this gives 2.
  count = std::clamp(count, 0, GetChildCount() - index);
  if (count == 0) return;
  const auto first = fChildren.begin() + index;
  // Held until the lengths forget them: they may be among the stale ones.
  std::vector<VRefPtr<VDocNode>> removed(std::make_move_iterator(first), std::make_move_iterator(first + count));
  fChildren.erase(first, first + count);
  for (const VRefPtr<VDocNode>& child : removed) {
    child->fParent = nullptr;
    child->fTextLength = -1;
    child->fStaleInParent = false;
  }
  RenumberChildrenFrom(index);
  // When the tail was cut, the paragraph that is now last gives up its end mark, so its cached
  // length no longer holds.
  if (IsTextRoot() && index == GetChildCount() && !fChildren.empty()) fChildren.back()->fTextLength = -1;
  ChildrenChanged();
}

void VDocNode::RemoveAllChildren() {
  while (!fChildren.empty()) RemoveChild(GetChildCount() - 1);
}

VRefPtr<VDocNode> VDocNode::Clone() const {
  if (fChildren.empty()) return VRefPtr<VDocNode>::Adopt(CopyNode(nullptr));
  // The arena ends with this call; the copy stays, because its nodes hold the chunks they were
  // made in.
  VDocNodeArena arena;
  return CopyTree(arena);
}

VDocNode* VDocNode::CopyNode(VDocNodeArena* arena) const {
  if (!arena) return new VDocNode(*this);
  return HeldByArena(new (arena->Allocate(sizeof(VDocNode))) VDocNode(*this), *arena);
}

VDocNode* VDocNode::HeldByArena(VDocNode* node, VDocNodeArena& arena) {
  // Has to come before the arena allocates again: by then another chunk may be the current one.
  node->fChunk = arena.HoldCurrentChunk();
  return node;
}

VRefPtr<VDocNode> VDocNode::CopyTree(VDocNodeArena& arena) const {
  auto copy = VRefPtr<VDocNode>::Adopt(CopyNode(&arena));
  // The children lie all over the heap: each is asked for a few copies ahead, so that copying
  // one does not wait for its memory.
  constexpr size_t kAhead = 4;
  if (!fChildren.empty()) arena.Reserve(copy->fChildren, fChildren.size());
  for (size_t i = 0; i < fChildren.size(); ++i) {
    if (i + kAhead < fChildren.size()) __builtin_prefetch(fChildren[i + kAhead].Get());
    VRefPtr<VDocNode> child = fChildren[i]->CopyTree(arena);
    child->fParent = copy.Get();
    child->fIndexInParent = static_cast<sLONG>(copy->fChildren.size());
    copy->fChildren.push_back(std::move(child));
  }
  // A new node's lengths are not known yet, and it is not in a tree: nothing to invalidate.
  return copy;
}

void VDocNode::DoOnRefCountZero() {
  // Read before the destructor runs, since the node's members are gone after it. The chunk is
  // released last, because that may free the memory the node lies in.
  VDocNodeArena::Chunk* chunk = fChunk;
  if (!chunk) {
    delete this;
    return;
  }
  this->~VDocNode();  // the whole node, whatever its class
  chunk->Release();
}

void VDocNode::RenumberChildrenFrom(sLONG index) {
  for (sLONG i = index; i < GetChildCount(); ++i) fChildren[static_cast<size_t>(i)]->fIndexInParent = i;
}

void VDocNode::ChildLengthChanged(VDocNode& child) {
  // The flag keeps a child that changes many times between two reads from being listed more than
  // once.
  if (fChildLengths && fChildLengths->built && !child.fStaleInParent) {
    child.fStaleInParent = true;
    fChildLengths->stale.push_back(&child);
  }
}

void VDocNode::ChildrenChanged() {
  if (fChildLengths) {
    // Flags and list are emptied together, so that a flagged child is one the list still names.
    for (VDocNode* stale : fChildLengths->stale) stale->fStaleInParent = false;
    fChildLengths->stale.clear();
    fChildLengths->built = false;
  }
  InvalidateUpward();
}

void VDocNode::InvalidateUpward() {
  // Goes on to the top even when an ancestor is stale already; each level also tells its parent's
  // index which child to read again.
  for (VDocNode* node = this; node; node = node->fParent) {
    node->fTextLength = -1;
    if (node->fParent) node->fParent->ChildLengthChanged(*node);
  }
}

VDocNode::ChildLengthCache& VDocNode::GetChildLengthCache() const {
  if (!fChildLengths) fChildLengths = std::make_unique<ChildLengthCache>();
  return *fChildLengths;
}

// Brings the index up to date at the lowest cost. With child lengths 4, 1, 6 and the second
// growing to 3, only entry 1 is set again, and the third child's start moves from 5 to 7.
const VChildLengthIndex& VDocNode::GetLengthIndex() const {
  ChildLengthCache& cache = GetChildLengthCache();
  if (!cache.built) {
    std::vector<sLONG> lengths;
    lengths.reserve(fChildren.size());
    for (const auto& child : fChildren) {
      child->fStaleInParent = false;
      lengths.push_back(child->GetTextLength());
    }
    cache.index.Build(lengths);
    cache.stale.clear();
    cache.built = true;
  } else if (!cache.stale.empty()) {
    for (VDocNode* child : cache.stale) {
      child->fStaleInParent = false;
      if (child->fParent == this) cache.index.Set(static_cast<size_t>(child->fIndexInParent), child->GetTextLength());
    }
    cache.stale.clear();
  }
  return cache.index;
}

void VDocNode::TextLengthChanged() { InvalidateUpward(); }

sLONG VDocNode::ComputeOwnTextLength() const { return 0; }

sLONG VDocNode::GetChildStart(sLONG index) const {
  if (index <= 0) return 0;
  // Lengths 4, 1, 6 give the starts 0, 4, 5; index 3 gives 11, the length of all children, which
  // is how GetTextLength asks for it.
  return GetLengthIndex().PrefixSum(static_cast<size_t>(std::min(index, GetChildCount())));
}

sLONG VDocNode::GetTextLength() const {
  if (fTextLength >= 0) return fTextLength;
  sLONG children = GetChildStart(GetChildCount());
  sLONG length = children + ComputeOwnTextLength();
  // A body of the paragraphs "abc" and "de" has 4 + 2 = 6 units. A row of two cells, one holding
  // "abc" and one an empty paragraph, has 4 + 1 + 1 = 6.
  switch (fType) {
    case kDOC_NODE_TYPE_PARAGRAPH: {
      // The last paragraph of a cell keeps its mark, since its parent is no text root; the cell
      // then adds none of its own.
      bool lastOfTextSpace = fParent && fParent->IsTextRoot() && IsLastChild();
      if (!lastOfTextSpace) length += 1;
      break;
    }
    case kDOC_NODE_TYPE_TABLECELL:
      length = std::max<sLONG>(length, 1);  // an empty cell still has its end mark
      break;
    case kDOC_NODE_TYPE_TABLEROW:
      length += 1;
      break;
    case kDOC_NODE_TYPE_TABLE:
      if (fChildren.empty()) length = 1;
      break;
    default:
      break;
  }
  fTextLength = length;
  return length;
}

sLONG VDocNode::GetTextStart() const {
  // A container counts from 0 even where it has a parent, so the sum stops at the nearest text
  // root.
  if (!fParent || IsTextRoot()) return 0;
  return fParent->GetTextStart() + fParent->GetChildStart(fIndexInParent);
}

sLONG VDocNode::FindChildAt(sLONG localPosition) const {
  if (fChildren.empty()) return -1;
  // With the starts 0, 4, 5, position 4 gives child 1; a position past the end gives the last
  // child.
  size_t index = GetLengthIndex().FindIndex(localPosition);
  return static_cast<sLONG>(std::min(index, fChildren.size() - 1));
}

namespace {

template <class Props>
auto FindProp(Props& props, eDocProperty id) {
  // For an id that is absent this is the place to insert it, so a caller compares the id before it
  // uses the entry.
  return std::lower_bound(props.begin(), props.end(), id,
                          [](const auto& entry, eDocProperty key) { return entry.first < key; });
}

const VDocProperty& InheritedMarker() {
  static const VDocProperty marker;
  return marker;
}

}  // namespace

const VDocNode::PropertyList& VDocNode::GetProps() const {
  static const PropertyList kNone;
  return fProps ? *fProps : kNone;
}

VDocNode::PropertyList& VDocNode::WritableProps() {
  // A list that no copy shares is written in place: no other thread may hold this node.
  if (!fProps) {
    // Nodes that set properties mostly set a few: room for them is made at once.
    constexpr size_t kFirstRoom = 4;
    auto props = std::make_shared<PropertyList>();
    props->reserve(kFirstRoom);
    fProps = std::move(props);
  } else if (fProps.use_count() > 1) {
    // The node moves to a list of its own, so that the copies sharing the old one keep their
    // values.
    fProps = std::make_shared<PropertyList>(*fProps);
  }
  // The lists are made as non-const objects and the node is the sole holder by now, so the const
  // may be cast away.
  return const_cast<PropertyList&>(*fProps);
}

const VDocProperty& VDocNode::GetProperty(eDocProperty id) const {
  const PropertyList& props = GetProps();
  auto it = FindProp(props, id);
  return it != props.end() && it->first == id ? it->second : InheritedMarker();
}

bool VDocNode::SetProperty(eDocProperty id, const VDocProperty& value) {
  const DocPropertyInfo* info = FindDocPropertyInfo(id);
  if (!info) return false;
  // The marker is not stored: setting it takes the entry out, so that an inherited property is
  // simply one missing from the list.
  if (value.IsInherited()) {
    RemovePropA(id);
    return true;
  }
  // Checked before WritableProps, so that a refused value neither makes a list nor splits a shared
  // one.
  if (!value.Suits(info->type)) return false;
  PropertyList& props = WritableProps();
  // Searched only now, because WritableProps may have replaced the list.
  auto it = FindProp(props, id);
  if (it != props.end() && it->first == id) {
    it->second = value;
  } else {
    props.insert(it, {id, value});
  }
  return true;
}

bool VDocNode::IsOverriden(eDocProperty id, bool orInherited) const {
  if (!GetProperty(id).IsInherited()) return true;
  if (!orInherited) return false;
  const DocPropertyInfo* info = FindDocPropertyInfo(id);
  const VDocNode* parent = GetCascadeParent();
  // Climbs from parent to parent without asking class styles; a property that does not inherit
  // ends the search at the node itself.
  return info && info->inheritance == ePropInheritance::kInherited && parent && parent->IsOverriden(id, true);
}

void VDocNode::RemovePropA(eDocProperty id) {
  // Spares a shared list from being copied for nothing, and makes sure that the entry erased below
  // is the one of this id, not its neighbour.
  if (GetProperty(id).IsInherited()) return;
  PropertyList& props = WritableProps();
  props.erase(FindProp(props, id));
}

void VDocNode::ClearAllProps() { fProps.reset(); }

const VDocNode* VDocNode::GetClassStyleNode() const {
  if (fType == kDOC_NODE_TYPE_CLASS_STYLE || fType == kDOC_NODE_TYPE_DOCUMENT) return nullptr;
  // A paragraph without a class goes on: its empty name asks for the default paragraph style.
  if (fClass.IsEmpty() && fType != kDOC_NODE_TYPE_PARAGRAPH) return nullptr;
  const VDocText* document = GetDocumentNode();
  if (!document) return nullptr;
  return document->GetClassStyleManager()->RetainClassStyle(fType, fClass).Get();
}

VDocProperty VDocNode::GetPropertyValue(eDocProperty id) const { return VDocPropertyReader(*this).Read(id, false); }

void VDocPropertyReader::FindStyles() const {
  // Set even if no style turns up, so that a null result is not looked up again at every read.
  fStylesFound = true;
  fDocument = fNode.GetDocumentNode();
  fClassStyle = fNode.GetClassStyleNode();
  // A paragraph without a class needs no second lookup: its class style was already found under
  // the same empty name.
  if (fNode.fType == kDOC_NODE_TYPE_PARAGRAPH && !fNode.fClass.IsEmpty() && fDocument)
    fDefaultStyle = fDocument->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString()).Get();
}

// The node's own value; then, for a property that inherits, what the parent gets; then the
// node's class style and the default paragraph style; last the default.
VDocProperty VDocPropertyReader::Read(eDocProperty id, bool keepParent) const {
  const DocPropertyInfo* info = FindDocPropertyInfo(id);
  if (!info) return VDocProperty();
  if (const VDocProperty& own = fNode.GetProperty(id); !own.IsInherited()) return own;
  // A document setting skips the styles and the parents in between; a node outside any document
  // gets the table's default.
  if (info->inheritance == ePropInheritance::kDocument && fNode.fType != kDOC_NODE_TYPE_DOCUMENT) {
    // A style that holds document settings (a copy of them) answers its own, read above.
    const VDocText* document = fNode.GetDocumentNode();
    return document ? document->GetPropertyValue(id) : GetDefaultPropValue(id);
  }
  if (!fStylesFound) FindStyles();
  if (fClassStyle) {
    if (const VDocProperty& styled = fClassStyle->GetProperty(id); !styled.IsInherited()) return styled;
  }
  if (fDefaultStyle) {
    if (const VDocProperty& styled = fDefaultStyle->GetProperty(id); !styled.IsInherited()) return styled;
  }
  // Reached only when neither the node nor its styles set the property.
  if (info->inheritance == ePropInheritance::kInherited) {
    if (const VDocNode* parent = fNode.GetCascadeParent()) {
      if (!keepParent) return parent->GetPropertyValue(id);
      // The parent's reader keeps its own styles and its own parent's reader, so a series of reads
      // finds the styles of each ancestor once.
      if (!fParent) fParent = std::make_unique<VDocPropertyReader>(*parent);
      return fParent->Read(id, true);
    }
  }
  return GetDefaultPropValue(id);
}

}  // namespace nubo
