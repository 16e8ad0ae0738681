// The attribute writer's working state, shared by the frame (AttributeWriter.cpp) and the
// handlers of each family of attributes (Write*.cpp).
//
// One write collects the attributes of a list level by level: consecutive attributes of one
// level gather in a pending class style, a pending character style and pending rectangles, and
// reach the document in one application whenever the level (or the class-style options)
// changes, and at the end. A handler checks the level it is given, converts its value and
// writes into the pending state, or applies at once through the document interface.
#pragma once

#include <optional>
#include <span>

#include "attributes/AttributeTarget.h"
#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VTextStyle.h"

namespace nubo {

class IDocText;
class VTeskObject;
class VTeskElement;
class VTeskStyleSheet;

// What the write is aimed at: the target as the reader sees it too, and what only writing needs.
struct WriteTarget {
  AttributeTarget shared;
  ITeskIntf* object = nullptr;           // the scripting target; null for the document and a definition
  sLONG kind = kKindDocument;            // the working level the target's kind folds into
  sLONG targetLevel = kLevelCharacters;  // the target's own kind
  bool element = false;                  // an element (paragraph, picture, table, container...)
  bool range = false;                    // a range, or a table element narrowed to rows, cells or columns
  bool tablePart = false;                // a table element narrowed to rows, cells or columns
  bool tableSelection = false;           // a range of rows, cells or columns
  bool rowOrCell = false;                // a row or cell element
  bool section = false;
  bool sectionPageKind = false;  // the section stands for one page kind of it
  bool anchored = false;         // a picture anchored to the page or section
  bool headerFooter = false;     // the container of a header or footer
  bool definition = false;       // the definition of a named style sheet
  VTeskElement* elementObject = nullptr;
  VTeskStyleSheet* styleSheet = nullptr;
  VRefPtr<VDocClassStyle> sectionStyle;
};

// The unset markers of the accumulators. Dimension sides of rectangles are unset while empty:
// that is how the document's edits tell a side that leaves the node's own as it is.
constexpr uLONG kShadowColorUnset = 0xABCDEF;
constexpr sLONG kShadowOffsetUnsetTWIPS = -1234567;
constexpr sLONG kBackgroundPositionUnset = -1;
constexpr sLONG kBackgroundSizeUnsetTWIPS = -20000;
constexpr sLONG kDefinitionBorderWidthTWIPS = 40;
constexpr uLONG kDefinitionBorderColor = 0xFF000000;
constexpr sLONG kDefinitionShadowOffsetTWIPS = 20;

// The rectangles that several attributes fill side by side.
struct PendingRectangles {
  sRectDimensionCSS pageMargin;
  sRectDimensionCSS margin;
  sRectDimensionCSS padding;
  sRectCSS borderStyle;
  sRectDimensionCSS borderWidth;
  sRectCSS borderColor = sRectCSS::All(kRectCSSUnsetColor);
};

// The values that are always written in pairs or threes.
struct PendingCombined {
  uLONG shadowColor = kShadowColorUnset;
  VDimensionCSS shadowH{kShadowOffsetUnsetTWIPS};
  VDimensionCSS shadowV{kShadowOffsetUnsetTWIPS};
  sLONG positionH = kBackgroundPositionUnset;
  sLONG positionV = kBackgroundPositionUnset;
  VDimensionCSS sizeWidth{kBackgroundSizeUnsetTWIPS};
  VDimensionCSS sizeHeight{kBackgroundSizeUnsetTWIPS};
};

bool IsUnsetSide(const VDimensionCSS& side);
bool IsUnsetOffset(const VDimensionCSS& offset);
bool IsUnsetSize(const VDimensionCSS& size);

class AttributeWriter {
 public:
  AttributeWriter(VTeskObject* document, IDocText* text, WriteTarget& target);

  VTeskObject* const document;
  IDocText* const text;
  WriteTarget& target;

  sLONG start = 0, end = 0;    // the characters the write concerns
  sLONG start2 = 0, end2 = 0;  // the characters the pending character style covers
  bool applyCharacters = true;
  // The empty range is the caret of the view the document is attached to: character
  // attributes become the view's typing style there.
  bool atViewCaret = false;
  bool result = true;
  bool renamed = false;  // "name" renamed the style sheet: a lone rename writes nothing back
  sLONG level = kLevelDocument;
  VRefPtr<VDocClassStyle> pending;
  PendingRectangles rects;
  PendingCombined combined;

  bool IsDefinition() const { return target.definition; }
  // The pending character style (made on first use over [start2, end2)) and its extension.
  VTextStyle& CharacterStyle();
  VTextStyleExt& CharacterStyleExt();
  bool HasCharacterStyle() const { return fCharacters.has_value(); }

  // Applies the pending character style and the pending class style for the current level,
  // then clears them; the combined accumulators return to their markers.
  void Flush();
  // Writes the pending rectangles into the pending class style and applies it to the document
  // for the level (by id for an anchored picture); the character style stays pending.
  void FlushPendingAttributes(sLONG flushLevel);
  // At the section level of a target in the body: applies the pending class style to each
  // section that [start, end) lies in. False (nothing done) for any other write.
  bool ApplyToSections(sLONG flushLevel);
  void ApplyCharacterStyle();
  // The element id of an anchored picture, which is written by id rather than by range.
  VString AnchoredPictureID() const;
  void SetPendingClassForLevel(sLONG newLevel);

  // The cells of a table element narrowed to a block of cells or columns, which is no run of
  // the text; empty for any other target.
  std::vector<VDocNode*> BlockCells() const;

  // Error 205 naming the attribute; false.
  static bool Refuse(uLONG number);

 private:
  void WriteRectangles(PendingRectangles& from);
  std::optional<VTextStyle> fCharacters;
};

// A handler writes one attribute at a level; false after it pushed its error.
using WriteHandler = bool (*)(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value);
struct WriterEntry {
  uLONG number;
  WriteHandler handler;
};

// The handlers of each family.
std::span<const WriterEntry> BoxWriters();
std::span<const WriterEntry> BackgroundWriters();
std::span<const WriterEntry> AnchorWriters();
std::span<const WriterEntry> ParagraphWriters();
std::span<const WriterEntry> TabWriters();
std::span<const WriterEntry> CharacterWriters();
std::span<const WriterEntry> SectionWriters();
std::span<const WriterEntry> DocumentWriters();
std::span<const WriterEntry> TargetInfoWriters();

}  // namespace nubo
