// The document tree. Every node has a kind, a unique id, properties and children, and
// covers a run of the text of its text space (a body, a header, a footer or a text box).
//
// Text positions count UTF-16 units. A paragraph covers its characters and, unless it is the
// last node of its text space, one end mark (13). A cell covers its paragraphs, the last end
// mark being the cell's own; a row covers its cells and one more end mark; a table covers its
// rows, or one end mark when it has none.
#pragma once

#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/document/DocPropertyAccessors.h"
#include "toolbox/document/DocTypes.h"
#include "toolbox/document/VChildLengthIndex.h"
#include "toolbox/document/VDocNodeArena.h"
#include "toolbox/document/VDocProperty.h"

namespace nubo {

class VDocText;
class VDocPropertyReader;

// Defines how a node class copies one node: its copy constructor, in the arena of the copy
// when there is one (see Clone).
#define NUBO_DOC_NODE_CLONE(Class)                                                 \
  VDocNode* CopyNode(VDocNodeArena* arena) const override {                        \
    if (!arena) return new Class(*this);                                           \
    return HeldByArena(new (arena->Allocate(sizeof(Class))) Class(*this), *arena); \
  }

class VDocNode : public IRefCountable {
 public:
  explicit VDocNode(eDocNodeType type);
  ~VDocNode() override;

  eDocNodeType GetType() const { return fType; }

  // The node's id; a new node gets a generated one, which a copy keeps.
  const VString& GetID() const;
  void SetID(const VString& id);
  // True when the node's id is `id`; unlike GetID, it writes no generated id out.
  bool HasID(const VString& id) const;
  // The one of `ids` that is the node's id, or null; it writes no generated id out either.
  const VString* FindIDAmong(const std::unordered_set<VString>& ids) const;
  // True when the node's id is a generated one (as IsGeneratedID tells of its text).
  bool HasGeneratedID() const;
  static VString GenerateID();
  static bool IsGeneratedID(const VString& id);
  // An id as nodes take it: one line, its blanks single spaces, none at either end.
  static VString CleanID(const VString& text);

  // Tree. A node has at most one parent; adding a node that has one moves it.
  VDocNode* GetParent() const { return fParent; }
  // The document at the top of the tree, or null for a node outside any document. A header,
  // footer or floating node belongs to its document without being its child: the document
  // links it (GetOwnerDocument) while it holds it, so its text finds the style sheets too.
  VDocText* GetDocumentNode() const;
  // The document that holds this node as a root container of its own (a header, a footer or
  // a floating node), or null; the link is not retained and only the document sets it.
  VDocText* GetOwnerDocument() const { return fOwnerDocument; }
  sLONG GetChildCount() const { return static_cast<sLONG>(fChildren.size()); }
  VDocNode* GetChild(sLONG index) const;
  // The position among the parent's children, -1 without a parent.
  sLONG GetChildIndex() const { return fParent ? fIndexInParent : -1; }
  VDocNode* GetPrevSibling() const;
  VDocNode* GetNextSibling() const;
  // Whether the node is its parent's last child; with `throughAncestors`, whether its parent and
  // every container above it are last too, as for the last paragraph of a body that ends in a
  // table.
  bool IsLastChild(bool throughAncestors = false) const;

  // Appends a child. With `toFront`, the child goes before the first one instead.
  void AddChild(VDocNode* child, bool toFront = false);
  // Inserts a child before the index (clamped to the children); the node it holds is moved.
  void InsertChild(VDocNode* child, sLONG index);
  // Inserts nodes without a parent before the index (clamped), in their order, moving the
  // children after them once: a paste of many paragraphs costs their number, not their number
  // times the children's. Nodes that have a parent are moved one at a time, as InsertChild does.
  void InsertChildren(std::span<const VRefPtr<VDocNode>> children, sLONG index);
  // Takes a child out and hands its reference to the caller.
  VRefPtr<VDocNode> RemoveChild(sLONG index);
  // Takes the children [index, index + count) (clamped) out at once.
  void RemoveChildren(sLONG index, sLONG count);
  void RemoveAllChildren();

  // A deep copy: properties, children and ids. Shared data (paragraph text and runs, pictures)
  // stays shared until one side writes. The nodes of a copy with children are made together,
  // in an arena of their own.
  VRefPtr<VDocNode> Clone() const;

  // Text. Lengths are cached and refreshed after changes, from the changed node on.
  sLONG GetTextLength() const;
  // The start in the node's text space.
  sLONG GetTextStart() const;
  // The child that holds the position (relative to this node): the last child whose start is
  // at or before it; -1 without children. A search, not a walk.
  sLONG FindChildAt(sLONG localPosition) const;
  // The start of a child relative to this node.
  sLONG GetChildStart(sLONG index) const;

  // Properties set on the node itself. GetProperty answers the inherited marker for one the
  // node does not set; SetProperty refuses (false) a value of another kind than the table's.
  const VDocProperty& GetProperty(eDocProperty id) const;
  bool SetProperty(eDocProperty id, const VDocProperty& value);
  // True when the node sets the property itself (or, with `orInherited`, when a node it
  // inherits from does).
  bool IsOverriden(eDocProperty id, bool orInherited = false) const;
  void RemovePropA(eDocProperty id);
  void ClearAllProps();
  bool HasProps() const { return fProps && !fProps->empty(); }
  // Every property the node sets, in property order.
  using PropertyList = std::vector<std::pair<eDocProperty, VDocProperty>>;
  const PropertyList& GetProps() const;

  // The value that applies to the node: its own; then, for a property that inherits, what the
  // parent gets; then the node's class style and the default paragraph style; last the default.
  VDocProperty GetPropertyValue(eDocProperty id) const;
  sLONG GetPropSLONG(eDocProperty id) const { return GetPropertyValue(id).GetSLONG(); }
  uLONG GetPropColor(eDocProperty id) const { return GetPropertyValue(id).GetULONG(); }
  VString GetPropString(eDocProperty id) const { return GetPropertyValue(id).GetString(); }
  VDimensionCSS GetPropDimension(eDocProperty id) const { return GetPropertyValue(id).GetDimension(); }

  // GetMargin, SetMargin, GetFontSize ... for every property of the table.
#define NUBO_DECLARE_ACCESSORS(name, property, type)                              \
  type Get##name() const { return PropertyAs<type>(GetPropertyValue(property)); } \
  bool Set##name(const type& value) { return SetProperty(property, MakeProperty(value)); }
  NUBO_DOC_PROPERTY_ACCESSORS(NUBO_DECLARE_ACCESSORS)
#undef NUBO_DECLARE_ACCESSORS

  // The class (style sheet) of the node; empty for none.
  const VString& GetClass() const { return fClass; }
  void SetClass(const VString& name) { fClass = name; }

  // Class names. A class name is a CSS identifier, so that it can be written as an HTML
  // class; its display name is what people read and type. A space shows as "_" and a "_" as
  // "__"; the default paragraph style shows as "Normal". DisplayNameToClassName is false for
  // a name that cannot be a class: empty (unless `allowNormal` maps "Normal" to it), starting
  // with a digit, or holding another character that CSS names do not allow.
  static VString ClassNameToDisplayName(const VString& className);
  static bool DisplayNameToClassName(VString& ioName, bool allowNormal);

  // Page-section classes: "section0" holds what every section inherits, "section<N>" (from 1)
  // a section's own settings, "-first", "-left" and "-right" refine a section for those
  // pages, and a further "-header" or "-footer" names a header or footer.
  static VString GetClassPageSection(ePageSection pageKind, sLONG sectionIndex);
  static VString GetClassPageHeader(ePageSection pageKind, sLONG sectionIndex);
  static VString GetClassPageFooter(ePageSection pageKind, sLONG sectionIndex);
  // True for any page-section class; with `excludeHeaderFooter`, not for header and footer
  // classes. The page kind comes out when asked.
  static bool IsClassPageSection(const VString& name, ePageSection* outPageKind = nullptr,
                                 bool excludeHeaderFooter = false);
  static bool IsClassPageHeader(const VString& name);
  static bool IsClassPageFooter(const VString& name);
  // The section index of a page-section class, -1 for another name.
  static sLONG GetPageSectionIndexFromClass(const VString& name);

  // True for the nodes at the top of a text space: the document body and the containers.
  bool IsTextRoot() const { return fType == kDOC_NODE_TYPE_DOCUMENT || fType == kDOC_NODE_TYPE_DIV; }

 protected:
  VDocNode(const VDocNode& other);  // copies the kind, id and (by subclasses) data, not the tree
  // The length of the node's own text, without children; only paragraphs and tables have one.
  virtual sLONG ComputeOwnTextLength() const;
  // Call after the node's own text changed.
  void TextLengthChanged();
  // Marks a node made in the arena's current chunk as held by that chunk.
  static VDocNode* HeldByArena(VDocNode* node, VDocNodeArena& arena);

 private:
  // A copy of the node alone (kind, id, properties and its own data, no children), made in
  // the arena when one is given and on the heap otherwise; NUBO_DOC_NODE_CLONE defines it.
  virtual VDocNode* CopyNode(VDocNodeArena* arena) const;
  VRefPtr<VDocNode> CopyTree(VDocNodeArena& arena) const;
  // A node made in an arena gives its memory back to its chunk.
  void DoOnRefCountZero() override;
  void AttachChild(VDocNode* child, sLONG index);
  void RenumberChildrenFrom(sLONG index);
  void ChildLengthChanged(VDocNode& child);
  void ChildrenChanged();
  const VChildLengthIndex& GetLengthIndex() const;
  void InvalidateUpward();
  // The class style that styles this node, or null.
  virtual const VDocNode* GetClassStyleNode() const;
  // Where inherited values come from: the parent, or for a root container the document
  // that holds it.
  const VDocNode* GetCascadeParent() const;

  friend class VDocPropertyReader;

  // A node is copied by the thousand with its document: what every node holds is kept small,
  // and what only some need (the lengths of many children) is made when first asked for.
  struct ChildLengthCache;
  ChildLengthCache& GetChildLengthCache() const;

  eDocNodeType fType;
  // The id. A generated one is kept as its number (fGeneratedID, 0 for an id that was set) and
  // written out only when asked for, so that making and copying nodes writes no text; fIDText
  // holds an id that was set, or a generated one once written out.
  uLONG8 fGeneratedID = 0;
  mutable std::shared_ptr<const VString> fIDText;
  VString fClass;
  // The properties, sorted by id; shared with copies until one side writes, null for none.
  std::shared_ptr<const PropertyList> fProps;
  PropertyList& WritableProps();
  VDocNode* fParent = nullptr;  // not retained: the parent holds the child
  // For a root container held by a document: that document, where a child has its parent.
  VDocText* fOwnerDocument = nullptr;
  friend class VDocText;
  sLONG fIndexInParent = 0;
  std::vector<VRefPtr<VDocNode>, VDocArenaAllocator<VRefPtr<VDocNode>>> fChildren;

  // Cached lengths: fTextLength < 0 when stale. The children's lengths are indexed (in
  // fChildLengths, made for a node whose children's lengths are asked for); after a change of
  // the children the index is built again, after a change of a child's length only that child
  // is read again (the cache's stale children, each flagged fStaleInParent).
  mutable sLONG fTextLength = -1;
  mutable bool fStaleInParent = false;
  mutable std::unique_ptr<ChildLengthCache> fChildLengths;
  // The chunk the node was made in, or null for a node of its own on the heap.
  VDocNodeArena::Chunk* fChunk = nullptr;
};

// Reads many properties of one node for the price of one walk: the styles a value may come
// from (the class style, the default paragraph style, the document) are found at the first
// read that needs them and kept for the next. The values are those GetPropertyValue gives;
// use a reader for a series of reads, while nothing changes the node or its document.
class VDocPropertyReader {
 public:
  explicit VDocPropertyReader(const VDocNode& node) : fNode(node) {}

  VDocProperty GetPropertyValue(eDocProperty id) const { return Read(id, true); }

#define NUBO_DECLARE_READ_ACCESSORS(name, property, type) \
  type Get##name() const { return PropertyAs<type>(GetPropertyValue(property)); }
  NUBO_DOC_PROPERTY_ACCESSORS(NUBO_DECLARE_READ_ACCESSORS)
#undef NUBO_DECLARE_READ_ACCESSORS

 private:
  friend class VDocNode;
  // With `keepParent`, what the node inherits is read through a reader of its parent, kept
  // for the next read; a single read asks the parent directly.
  VDocProperty Read(eDocProperty id, bool keepParent) const;
  void FindStyles() const;

  const VDocNode& fNode;
  mutable std::unique_ptr<VDocPropertyReader> fParent;
  mutable bool fStylesFound = false;
  mutable const VDocText* fDocument = nullptr;
  mutable const VDocNode* fClassStyle = nullptr;
  mutable const VDocNode* fDefaultStyle = nullptr;  // for a paragraph of another class
};

}  // namespace nubo
