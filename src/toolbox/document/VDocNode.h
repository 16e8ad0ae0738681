// The document tree. Every node has a kind, a unique id, properties and children, and
// covers a run of the text of its text space (a body, a header, a footer or a text box).
//
// Text positions count UTF-16 units. A paragraph covers its characters and, unless it is the
// last node of its text space, one end mark (13). A cell covers its paragraphs, the last end
// mark being the cell's own; a row covers its cells and one more end mark; a table covers its
// rows, or one end mark when it has none.
#pragma once

#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/document/DocTypes.h"

namespace nubo {

class VDocText;

class VDocNode : public IRefCountable {
 public:
  explicit VDocNode(eDocNodeType type);
  ~VDocNode() override;

  eDocNodeType GetType() const { return fType; }

  // The node's id; a new node gets a generated one, which a copy keeps.
  const VString& GetID() const { return fID; }
  void SetID(const VString& id);
  static VString GenerateID();
  static bool IsGeneratedID(const VString& id);

  // Tree. A node has at most one parent; adding a node that has one moves it.
  VDocNode* GetParent() const { return fParent; }
  // The document at the top of the tree, or null for a node outside any document.
  VDocText* GetDocumentNode() const;
  sLONG GetChildCount() const { return static_cast<sLONG>(fChildren.size()); }
  VDocNode* GetChild(sLONG index) const;
  // The position among the parent's children, -1 without a parent.
  sLONG GetChildIndex() const { return fParent ? fIndexInParent : -1; }
  VDocNode* GetPrevSibling() const;
  VDocNode* GetNextSibling() const;
  bool IsLastChild() const;

  // Appends a child. With `toFront`, the child goes before the first one instead.
  void AddChild(VDocNode* child, bool toFront = false);
  // Inserts a child before the index (clamped to the children); the node it holds is moved.
  void InsertChild(VDocNode* child, sLONG index);
  // Takes a child out and hands its reference to the caller.
  VRefPtr<VDocNode> RemoveChild(sLONG index);
  void RemoveAllChildren();

  // A deep copy: properties, children and ids. Shared data (paragraph text and runs, pictures)
  // stays shared until one side writes.
  virtual VRefPtr<VDocNode> Clone() const;

  // Text. Lengths are cached and refreshed after changes, from the changed node on.
  sLONG GetTextLength() const;
  // The start in the node's text space.
  sLONG GetTextStart() const;
  // A position inside this node made absolute in its text space.
  sLONG LocalToAbsoluteCharIndex(sLONG local) const { return GetTextStart() + local; }
  // The child that holds the position (relative to this node): the last child whose start is
  // at or before it; -1 without children. A search, not a walk.
  sLONG FindChildAt(sLONG localPosition) const;
  // The start of a child relative to this node.
  sLONG GetChildStart(sLONG index) const;

  // True for the nodes at the top of a text space: the document body and the containers.
  bool IsTextRoot() const { return fType == kDOC_NODE_TYPE_DOCUMENT || fType == kDOC_NODE_TYPE_DIV; }

 protected:
  VDocNode(const VDocNode& other);  // copies the kind, id and (by subclasses) data, not the tree
  // The length of the node's own text, without children; only paragraphs and tables have one.
  virtual sLONG ComputeOwnTextLength() const;
  // Call after the node's own text changed.
  void TextLengthChanged();
  // Copies the children of `source` into this node.
  void CloneChildrenFrom(const VDocNode& source);

 private:
  void AttachChild(VDocNode* child, sLONG index);
  void RenumberChildrenFrom(sLONG index);
  void InvalidateChildStartsFrom(sLONG index) const;
  void InvalidateUpward();

  eDocNodeType fType;
  VString fID;
  VDocNode* fParent = nullptr;  // not retained: the parent holds the child
  sLONG fIndexInParent = 0;
  std::vector<VRefPtr<VDocNode>> fChildren;

  // Cached lengths: fTextLength < 0 when stale; fChildEnds[i] is valid for i < fValidChildEnds.
  mutable sLONG fTextLength = -1;
  mutable std::vector<sLONG> fChildEnds;
  mutable sLONG fValidChildEnds = 0;
};

}  // namespace nubo
