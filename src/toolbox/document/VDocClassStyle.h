// Class styles (style sheets): named sets of properties for one kind of node, kept per
// document by the class-style manager.
#pragma once

#include <unordered_map>
#include <vector>

#include "toolbox/document/VDocNode.h"
#include "toolbox/document/VTreeTextStyle.h"

namespace nubo {

// Options of a class style, as edits apply it.
constexpr uLONG kClassStyleOptionInside = 0x1;   // borders apply to the inner sides only
constexpr uLONG kClassStyleOptionOutside = 0x2;  // borders apply to the outer sides only
constexpr uLONG kClassStyleOptionAnchor = 0x2000;
constexpr uLONG kClassStyleOptionAllTabStops = 0x4000;
constexpr uLONG kClassStyleOptionDefaultTab = 0x8000;
// Replacing a style sheet changes the sheet only, not the nodes that use it: an undo puts the
// sheet back rather than the whole document.
constexpr uLONG kClassStyleOptionStyleOnly = 0x10000;

class VDocClassStyle : public VDocNode {
 public:
  explicit VDocClassStyle(eDocNodeType elementType = kDOC_NODE_TYPE_PARAGRAPH, const VString& name = VString());

  // The kind of node the style applies to.
  eDocNodeType GetElementType() const { return fElementType; }
  void SetElementName(eDocNodeType elementType) { fElementType = elementType; }
  uLONG GetOptions() const { return fOptions; }
  void SetOptions(uLONG options) { fOptions = options; }

  NUBO_DOC_NODE_CLONE(VDocClassStyle)
  VRefPtr<VDocClassStyle> CloneStyle() const;
  // Same kind, name and properties.
  bool operator==(const VDocClassStyle& other) const;

 protected:
  VDocClassStyle(const VDocClassStyle& other) = default;

 private:
  eDocNodeType fElementType;
  uLONG fOptions = 0;
};

// The names "" and "Normal" both mean the default paragraph style, which always exists.
inline constexpr const char* kNormalStyleName = "Normal";

// Character style sheets are class styles of kind kDOC_NODE_TYPE_CLASS_STYLE; runs name them.
class VDocClassStyleManager : public IRefCountable, public ICharacterStyleSheets {
 public:
  VDocClassStyleManager();
  bool GetCharacterStyleSheet(const VString& name, VTextStyle& outStyle) const override;
  VRefPtr<VDocClassStyleManager> Clone() const;

  // The style of that kind and name; with `createIfAbsent`, a new empty one is added when
  // there is none. "Normal" finds the default paragraph style.
  VRefPtr<VDocClassStyle> RetainClassStyle(eDocNodeType type, const VString& name, bool createIfAbsent = false);
  VRefPtr<VDocClassStyle> RetainClassStyle(eDocNodeType type, const VString& name) const;
  // Puts the style under the name (it is renamed to it), replacing one that has the name.
  void AddOrReplaceClassStyle(eDocNodeType type, const VString& name, VDocClassStyle* style, bool keepOrder = true);
  bool RemoveClassStyle(eDocNodeType type, const VString& name);
  // The place of a style among all (-1 for none), and a style moved to a place (clamped), so
  // that a style removed and added back takes its former place.
  sLONG IndexOfClassStyle(eDocNodeType type, const VString& name) const { return Find(type, name); }
  void MoveClassStyle(eDocNodeType type, const VString& name, sLONG index);
  // The default paragraph style, made when there is none; a style named "Normal" becomes it.
  VDocClassStyle* GetDefaultParagraphStyle();
  void NormalizeNormalAsDefaultParagraphStyle();
  // Removes every style; the default paragraph style is made again, empty, unless
  // `keepDefault` keeps it as it is.
  void Clear(bool keepDefault = false);

  // The named styles of a kind, in the order they were added; the default style is not one.
  sLONG GetUserClassStyleCount(eDocNodeType type) const;
  VRefPtr<VDocClassStyle> RetainUserClassStyle(eDocNodeType type, sLONG index) const;
  // All the named styles of a kind at once, in that order: a walk over them costs one pass.
  std::vector<VRefPtr<VDocClassStyle>> GetUserClassStyles(eDocNodeType type) const;
  // Every style, the default paragraph style first.
  const std::vector<VRefPtr<VDocClassStyle>>& GetClassStyles() const { return fStyles; }

 private:
  struct StyleKey {
    eDocNodeType type;
    VString name;
    bool operator==(const StyleKey& other) const { return type == other.type && name == other.name; }
  };
  struct StyleKeyHash {
    size_t operator()(const StyleKey& key) const {
      return key.name.GetHashValue() ^ (static_cast<size_t>(key.type) * 0x9E3779B97F4A7C15ULL);
    }
  };

  static bool IsDefaultName(eDocNodeType type, const VString& name);
  static bool Matches(const VDocClassStyle& style, eDocNodeType type, const VString& name, bool isDefault);
  sLONG Find(eDocNodeType type, const VString& name) const;
  sLONG FindByWalk(eDocNodeType type, const VString& name, bool isDefault) const;
  // The index is rebuilt by every change of the list, so that finding a style only reads it:
  // documents that share the manager may read it on several threads.
  void Reindex();
  void IndexAppended();

  std::vector<VRefPtr<VDocClassStyle>> fStyles;
  // Where each kind and name stands first in fStyles. Styles it holds are renamed through it
  // (AddOrReplaceClassStyle); one renamed behind its back is still found under its old name.
  std::unordered_map<StyleKey, sLONG, StyleKeyHash> fIndex;
};

}  // namespace nubo
