// Kinds and markers of the document model.
#pragma once

#include "toolbox/core/Types.h"

namespace nubo {

// The kind of a document node. Character runs and character style sheets share kind 7.
enum eDocNodeType : sLONG {
  kDOC_NODE_TYPE_DOCUMENT = 0,
  kDOC_NODE_TYPE_DIV = 1,  // a container: page section class, header, footer or text box
  kDOC_NODE_TYPE_PARAGRAPH = 2,
  kDOC_NODE_TYPE_IMAGE = 3,
  kDOC_NODE_TYPE_TABLE = 4,
  kDOC_NODE_TYPE_TABLEROW = 5,
  kDOC_NODE_TYPE_TABLECELL = 6,
  kDOC_NODE_TYPE_CLASS_STYLE = 7,
  kDOC_NODE_TYPE_COUNT = 8,
  kDOC_NODE_TYPE_UNKNOWN = 9,  // no node: what a query answers for one that is gone
};

// Which pages a section's header, footer or page settings apply to.
enum ePageSection : sLONG {
  kPAGE_SECTION_ALL = 0,
  kPAGE_SECTION_FIRST = 1,
  kPAGE_SECTION_LEFT = 2,
  kPAGE_SECTION_RIGHT = 3,
};

// The character that ends a paragraph, a cell and a row; any other one inside a paragraph
// is a line break.
constexpr UniChar kParagraphEnd = 13;

// Markers of a value that differs over a range, and of a colour that a style leaves unset.
constexpr sLONG kMixedInteger = static_cast<sLONG>(0x80000000u);
constexpr uLONG kMixedColor = 0xBADBEE;
constexpr uLONG kUnsetColor = 0xBADBEF;
inline constexpr const char* kMixedText = "###";

// The prefix of node ids that the model generates; such ids are never saved.
inline constexpr const char* kGeneratedIDPrefix = "QZID_";

}  // namespace nubo
