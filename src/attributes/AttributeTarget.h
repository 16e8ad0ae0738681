// What the attribute reader and writer share: the target an attribute is read from or
// written to, its bounds, the level at which each attribute lives on it, and the class style
// of the nodes of a level over it.
//
// A call first resolves the target (ResolveAttributeTarget), opens a document access on
// target.accessObject, converts the bounds (ResolveTargetBounds), and then asks the level of
// each id (GetAttributeLevel) and the class style of each run of ids at one level
// (CreateTargetClassStyle).
#pragma once

#include "attributes/AttributeTables.h"
#include "objects/ITeskIntf.h"
#include "toolbox/document/VDocClassStyle.h"

namespace nubo {

class IDocText;
class VDocNode;
class VDocText;
class VTeskElement;
class VTeskObject;

struct AttributeTarget {
  VTeskObject* document = nullptr;
  ITeskIntf* object = nullptr;          // the scripting object; null for the document itself
  ITeskIntf* accessObject = nullptr;    // what the document access is opened on
  eObjectKind ownKind = kKindDocument;  // the kind the object has (columns read as cells)
  sLONG level = kLevelDocument;         // the working level the kind folds into
  bool isPlainStyleSheet = false;       // a style sheet that is no section
  bool isRange = false;                 // a range, or a table narrowed to rows, columns or cells
  bool isTableRange = false;            // a range of rows, columns or cells
  bool isTableSelection = false;        // a table element narrowed to rows, columns or cells
  bool isSection = false;
  bool isSubSection = false;  // a section's first, left or right pages
  bool isElement = false;
  bool isTableRangeElement = false;  // an element of rows, columns or cells
  bool isAnchoredPicture = false;
  bool isHeaderFooter = false;  // the container element of a page header or footer
  // A style sheet's own style: every attribute is read from and written to it.
  VRefPtr<VDocClassStyle> fixedClassStyle;
  VRefPtr<VDocNode> node;  // an element's node
  // A table element narrowed to a block of cells: those cells, which are all it covers of
  // the text between its bounds. Empty for every other target.
  std::vector<VDocNode*> blockCells;
  sLONG sectionIndex = 0;  // a section target's index
  ePageSection pageKind = kPAGE_SECTION_ALL;
  // Uniform positions once resolved; character positions after ResolveTargetBounds.
  sLONG start = 0;
  sLONG end = -1;
};

// The cells of a table element narrowed to cells or columns, row by row; empty for any other
// element.
std::vector<VDocNode*> GetBlockCells(VTeskElement& element);

// The working level of a kind: character style sheets and plain ranges work at the character
// level, columns at the cell level.
sLONG FoldKindToLevel(eObjectKind kind);

// Finds what the object (null: the document) is. False, with nothing pushed, when it lacks
// what it needs: a style sheet or section without style, an element without node.
bool ResolveAttributeTarget(VTeskObject& document, eObjectKind kind, ITeskIntf* object, bool jsonMode,
                            AttributeTarget& outTarget);

// Inside an open document access: the bounds become character positions of that text, an end
// of -1 the end of the text; an end below the start is raised to it.
void ResolveTargetBounds(AttributeTarget& target, IDocText& text);

// The level at which the attribute (its number) is read or written on the target; the
// working level for a plain style sheet.
sLONG GetAttributeLevel(const AttributeTarget& target, uLONG number);

// True when a section target has the level: rows and cells lie below what a section reaches.
constexpr bool SectionHasLevel(sLONG level) {
  return level <= kLevelTable || level == kLevelInfo || level == kLevelCharacters;
}

// True when the nodes of the level carry a style sheet: sections, paragraphs, pictures, tables,
// rows and cells, and the kind of character style sheets.
constexpr bool LevelHasStyleSheet(sLONG level) { return level >= kLevelSection && level <= kKindCharacters; }

// True when the level may take an "Inside" or "Outside" suffix: paragraphs, rows and cells.
bool LevelTakesSuffix(sLONG level);
// The suffix flags of an id that count on the target: none on an element.
uLONG GetTargetSuffixFlags(const AttributeTarget& target, uLONG id);
// The class-style options of suffix flags: kClassStyleOptionInside for "Inside",
// kClassStyleOptionOutside for "Outside".
constexpr uLONG SuffixOptions(uLONG suffix) { return (suffix & (kAttrFlagInside | kAttrFlagOutside)) >> 16; }
static_assert(SuffixOptions(kAttrFlagInside) == kClassStyleOptionInside &&
              SuffixOptions(kAttrFlagOutside) == kClassStyleOptionOutside);

// The style of the target's nodes of a level, with the toolbox's mixed markers where they
// differ: the fixed style of a style sheet; a section's page settings at the section level;
// the picture's own at any level but the document's for an anchored picture; else what the
// nodes of that level over the bounds hold. Characters (level 9) are read from the runs over
// the bounds. The suffix flags (kAttrFlagInside, kAttrFlagOutside) read the borders on the
// inner or outer sides of the nodes only. Null for the information level and when nothing
// answers.
VRefPtr<VDocClassStyle> CreateTargetClassStyle(const AttributeTarget& target, IDocText& text, sLONG level,
                                               uLONG suffix);

// The page settings of a section (from 1; 0 for what all sections inherit) for a page kind,
// with everything inherited filled in.
VRefPtr<VDocClassStyle> CreateSectionPageStyle(VTeskObject& document, sLONG sectionIndex, ePageSection pageKind);

// The sections (from 1) that the body's characters [start, end) lie in; an empty range lies in
// the section of its position.
void GetSectionsOfRange(const VDocText& document, sLONG start, sLONG end, sLONG& outFirst, sLONG& outLast);
// The page settings of the sections first to last for every page: one section's, or what they
// share with the mixed markers where they differ.
VRefPtr<VDocClassStyle> CreateSectionsPageStyle(VTeskObject& document, sLONG first, sLONG last);

}  // namespace nubo
