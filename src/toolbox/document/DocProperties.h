// The numbered properties of document nodes and class styles, and the one table that says,
// for each, what it holds, how it inherits and how it is written in CSS or in our own
// attributes. The numbers are stored in documents and used by callers: they never change.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "toolbox/core/Types.h"

namespace nubo {

// The numbering has gaps (1 to 4, 10, 13, 15 to 20, 63, 65, 99 and 100), and a number in a gap has
// no table row. Position matters as well as identity: the paragraph and character tests compare
// numbers against a range, so a property's number decides which group it falls in.
enum eDocProperty : uint16_t {
  kDOC_PROP_VERSION = 0,
  kDOC_PROP_USER_UNIT = 5,
  kDOC_PROP_FONT_DEFAULT = 6,
  kDOC_PROP_HEADER_FOOTER_AUTOFIT = 7,
  // The one property held as a real; a reader that switches on the value type needs its kReal case
  // for this alone.
  kDOC_PROP_DPI = 8,
  kDOC_PROP_LAYOUT_MODE = 9,        // how a view shows the document; not part of its content
  // This and the next property have neither a CSS name nor an attribute name in the table, so
  // there is no name to write them under.
  kDOC_PROP_NUMBERING_ID = 11,      // scratch of exports: the numbering of an adapted paragraph style
  kDOC_PROP_LIST_MARKER_LEFT = 12,  // scratch of exports: the list marker is left-aligned
  kDOC_PROP_SHOW_OPTIONS = 14,      // what a view shows besides the text; not part of its content
  // The two dates are the table's only kTime values.
  kDOC_PROP_DATETIME_CREATION = 21,
  kDOC_PROP_DATETIME_MODIFIED = 22,
  kDOC_PROP_TITLE = 23,
  kDOC_PROP_SUBJECT = 24,
  kDOC_PROP_AUTHOR = 25,
  kDOC_PROP_COMPANY = 26,
  kDOC_PROP_NOTES = 27,
  // Page settings 28 to 33 pass down through sections and are written as our own attributes,
  // whereas the column settings 35 to 39 pass down the same way but have CSS names.
  kDOC_PROP_PAGE_WIDTH = 28,
  kDOC_PROP_PAGE_HEIGHT = 29,
  kDOC_PROP_PAGE_MARGIN = 30,
  kDOC_PROP_PAGE_FIRST_RIGHT = 31,
  kDOC_PROP_PAGE_FIRST_NUMBER = 32,
  kDOC_PROP_PAGE_ORIENTATION = 33,
  // Sits among section settings yet does not inherit: a section's name stays with the node that
  // sets it.
  kDOC_PROP_SECTION_NAME = 34,
  kDOC_PROP_COLUMN_COUNT = 35,
  kDOC_PROP_COLUMN_SPACING = 36,
  kDOC_PROP_COLUMN_RULE_STYLE = 37,
  kDOC_PROP_COLUMN_RULE_WIDTH = 38,
  kDOC_PROP_COLUMN_RULE_COLOR = 39,
  // Opens the paragraph range, so kFirstParagraphProperty must follow if a lower number ever joins
  // the group. It inherits, while the horizontal and vertical alignments after it do not.
  kDOC_PROP_TEXT_ALIGN = 40,
  kDOC_PROP_HORIZONTAL_ALIGN = 41,
  // Shares the CSS name vertical-align with kDOC_PROP_CHAR_VERTICAL_ALIGN, so the CSS name alone
  // does not identify the property; whether a character property is meant must be known too.
  kDOC_PROP_VERTICAL_ALIGN = 42,
  kDOC_PROP_MARGIN = 43,
  kDOC_PROP_PADDING = 44,
  // Shares the CSS name background-color with kDOC_PROP_TEXT_BACKGROUND_COLOR, which colours
  // characters; here too the name alone is ambiguous.
  kDOC_PROP_BACKGROUND_COLOR = 45,
  kDOC_PROP_BACKGROUND_IMAGE = 46,
  // A list of integers, whereas the background size is a list of dimensions, so the two cannot
  // share one reading path.
  kDOC_PROP_BACKGROUND_POSITION = 47,
  kDOC_PROP_BACKGROUND_REPEAT = 48,
  kDOC_PROP_BACKGROUND_CLIP = 49,
  kDOC_PROP_BACKGROUND_ORIGIN = 50,
  kDOC_PROP_BACKGROUND_SIZE = 51,
  kDOC_PROP_WIDTH = 52,
  kDOC_PROP_HEIGHT = 53,
  kDOC_PROP_MIN_WIDTH = 54,
  kDOC_PROP_MIN_HEIGHT = 55,
  // Style, width and colour each hold four values, one per side, but the radius is a single
  // dimension for the whole box.
  kDOC_PROP_BORDER_STYLE = 56,
  kDOC_PROP_BORDER_WIDTH = 57,
  kDOC_PROP_BORDER_COLOR = 58,
  kDOC_PROP_BORDER_RADIUS = 59,
  // Section and column breaks are written as our own attributes, while the two page break
  // properties between them use CSS names.
  kDOC_PROP_SECTION_BREAK_AFTER = 60,
  kDOC_PROP_PAGE_BREAK_AFTER = 61,
  kDOC_PROP_PAGE_BREAK_INSIDE = 62,
  kDOC_PROP_COLUMN_BREAK_AFTER = 64,
  // The anchor settings 66 to 73 lie inside the paragraph range, so IsParagraphProperty answers
  // true for them as well.
  kDOC_PROP_ANCHOR_SECTION = 66,
  kDOC_PROP_ANCHOR_PAGE = 67,
  kDOC_PROP_ANCHOR_ORIGIN = 68,
  kDOC_PROP_ANCHOR_HOFFSET = 69,
  kDOC_PROP_ANCHOR_HALIGN = 70,
  kDOC_PROP_ANCHOR_VOFFSET = 71,
  kDOC_PROP_ANCHOR_VALIGN = 72,
  kDOC_PROP_ANCHOR_LAYOUT = 73,
  kDOC_PROP_DIRECTION = 74,
  kDOC_PROP_LINE_HEIGHT = 75,
  kDOC_PROP_TEXT_INDENT = 76,
  // Each of the three lists inherits separately, so a node that sets one without the others pairs
  // it with lists from its parent. Set all three together to keep the entries matched.
  kDOC_PROP_TAB_STOP_OFFSETS = 77,  // 77 to 79 are parallel lists; the last entry is the default tab
  kDOC_PROP_TAB_STOP_TYPES = 78,
  kDOC_PROP_TAB_STOP_LEADINGS = 79,
  kDOC_PROP_LIST_STYLE_TYPE = 80,
  kDOC_PROP_LIST_STRING_FORMAT_LTR = 81,
  kDOC_PROP_LIST_STRING_FORMAT_RTL = 82,
  kDOC_PROP_LIST_FONT_NAME = 83,
  // Inherited, unlike the other two picture URLs, the image source and the background image. Its
  // height is a separate property with an attribute of our own.
  kDOC_PROP_LIST_STYLE_IMAGE = 84,
  kDOC_PROP_LIST_STYLE_IMAGE_HEIGHT = 85,
  // Does not inherit, unlike the list type, formats, font and bullet picture: a start number
  // belongs to the one node that sets it and is not repeated by its children.
  kDOC_PROP_LIST_START = 86,  // kListStartContinue continues the numbering
  kDOC_PROP_NEW_PARA_CLASS = 87,
  kDOC_PROP_WIDOWS_AND_ORPHANS = 88,
  // The picture properties 89 to 91 fall between the paragraph and the character range, so both
  // range tests answer false for them.
  kDOC_PROP_IMG_SOURCE = 89,
  kDOC_PROP_IMG_ALT_TEXT = 90,
  kDOC_PROP_IMG_EXPRESSION = 91,
  kDOC_PROP_FONT_FULL_NAME = 92,  // 92 to 109 are the character properties
  kDOC_PROP_FONT_FAMILY = 93,
  kDOC_PROP_FONT_SIZE = 94,
  kDOC_PROP_COLOR = 95,
  kDOC_PROP_FONT_STYLE = 96,
  kDOC_PROP_FONT_WEIGHT = 97,
  // A set of the kTextDecoration bits, not an enumeration. It does not inherit, and neither do the
  // line styles and colours that go with it.
  kDOC_PROP_TEXT_DECORATION = 98,
  kDOC_PROP_TEXT_BACKGROUND_COLOR = 101,
  kDOC_PROP_TEXT_UNDERLINE_STYLE = 102,
  kDOC_PROP_TEXT_LINETHROUGH_STYLE = 103,
  kDOC_PROP_TEXT_UNDERLINE_COLOR = 104,
  kDOC_PROP_TEXT_LINETHROUGH_COLOR = 105,
  // The shadow's colour and offset inherit, in contrast to the underline and line-through settings
  // before them.
  kDOC_PROP_TEXT_SHADOW_COLOR = 106,
  kDOC_PROP_TEXT_SHADOW_OFFSET = 107,
  kDOC_PROP_CHAR_VERTICAL_ALIGN = 108,
  kDOC_PROP_TEXT_TRANSFORM = 109,
  // One past the highest number, not how many properties exist, since the numbering has gaps. It
  // sizes kDocPropertyIndex and bounds FindDocPropertyInfo, so a new property numbered 110 needs
  // this raised to 111.
  kDOC_PROP_COUNT = 110,
};

// Both ends of each range are inclusive: characters run from 92 to 109 and paragraphs from 40 to
// 88. A property added at either edge must move the matching constant, or the range tests will
// miss it.
constexpr eDocProperty kFirstCharacterProperty = kDOC_PROP_FONT_FULL_NAME;
constexpr eDocProperty kLastCharacterProperty = kDOC_PROP_TEXT_TRANSFORM;
constexpr eDocProperty kFirstParagraphProperty = kDOC_PROP_TEXT_ALIGN;
constexpr eDocProperty kLastParagraphProperty = kDOC_PROP_WIDOWS_AND_ORPHANS;
// The largest 32-bit signed value, reserved as a marker; code that does arithmetic on a list start
// must test for it first, because adding one would overflow.
constexpr sLONG kListStartContinue = 2147483647;

// Text decoration bits.
constexpr sLONG kTextDecorationUnderline = 1;
// Bits combine, so 5 means underlined and struck through, and 0 means neither. Test with a mask
// rather than by equality.
constexpr sLONG kTextDecorationLineThrough = 4;

// What a property's value is.
enum class ePropValueType : uint8_t {
  kInteger,        // sLONG, also enumerations and flags
  // Alpha is the top byte: 0xFF0000FF is opaque blue, while 0x000000FF is the same blue fully
  // transparent.
  kColor,          // 0xAARRGGBB
  kReal,           // double
  kText,           // VString
  kTime,           // VTime
  kDimension,      // VDimensionCSS; empty means auto
  // The order starts at the left, unlike the CSS shorthand, which goes top, right, bottom, left.
  // The CSS text "1pt 2pt 3pt 4pt" is therefore held as 4, 1, 2, 3.
  kRectDimension,  // four dimensions: left, top, right, bottom
  kRectInteger,    // four integers: left, top, right, bottom
  kRectColor,      // four colours
  kDimensionList,  // a list of dimensions
  kIntegerList,    // a list of integers
};

// How a value reaches nodes that do not set it.
enum class ePropInheritance : uint8_t {
  kNone,       // the node's own, or the default
  // The lookup climbs the node tree, so changing such a value on a container can alter every
  // descendant that does not set its own.
  kInherited,  // from the parent node, as CSS inherits
  kSection,    // from section0 through sectionN to its page kinds
  kDocument,   // document settings: only the document node holds them
};

// One row of the table. Each row fills at most one of the two names, and the scratch properties
// leave both empty, so code that writes a property must allow for having no name at all.
struct DocPropertyInfo {
  eDocProperty id;
  ePropValueType type;
  ePropInheritance inheritance;
  // The CSS property that writes it, or empty when CSS cannot say it and our own attribute
  // (qzName) does.
  std::string_view cssName;
  // Empty when cssName is filled, so an empty value here does not by itself mean that the property
  // goes unwritten.
  std::string_view qzName;
};

// The table, in property order. A property that is not listed does not exist.
inline constexpr DocPropertyInfo kDocPropertyTable[] = {
    {kDOC_PROP_VERSION, ePropValueType::kInteger, ePropInheritance::kDocument, "", "version"},
    {kDOC_PROP_USER_UNIT, ePropValueType::kInteger, ePropInheritance::kDocument, "", "unit"},
    {kDOC_PROP_FONT_DEFAULT, ePropValueType::kText, ePropInheritance::kDocument, "", "font-default"},
    {kDOC_PROP_HEADER_FOOTER_AUTOFIT, ePropValueType::kInteger, ePropInheritance::kDocument, "",
     "header-footer-autofit"},
    {kDOC_PROP_DPI, ePropValueType::kReal, ePropInheritance::kDocument, "", "dpi"},
    {kDOC_PROP_LAYOUT_MODE, ePropValueType::kInteger, ePropInheritance::kDocument, "", "layout-mode"},
    {kDOC_PROP_NUMBERING_ID, ePropValueType::kInteger, ePropInheritance::kNone, "", ""},
    {kDOC_PROP_LIST_MARKER_LEFT, ePropValueType::kInteger, ePropInheritance::kNone, "", ""},
    {kDOC_PROP_SHOW_OPTIONS, ePropValueType::kInteger, ePropInheritance::kDocument, "", "show"},
    {kDOC_PROP_DATETIME_CREATION, ePropValueType::kTime, ePropInheritance::kDocument, "", "created"},
    {kDOC_PROP_DATETIME_MODIFIED, ePropValueType::kTime, ePropInheritance::kDocument, "", "modified"},
    {kDOC_PROP_TITLE, ePropValueType::kText, ePropInheritance::kDocument, "", "title"},
    {kDOC_PROP_SUBJECT, ePropValueType::kText, ePropInheritance::kDocument, "", "subject"},
    {kDOC_PROP_AUTHOR, ePropValueType::kText, ePropInheritance::kDocument, "", "author"},
    {kDOC_PROP_COMPANY, ePropValueType::kText, ePropInheritance::kDocument, "", "company"},
    {kDOC_PROP_NOTES, ePropValueType::kText, ePropInheritance::kDocument, "", "notes"},
    {kDOC_PROP_PAGE_WIDTH, ePropValueType::kDimension, ePropInheritance::kSection, "", "page-width"},
    {kDOC_PROP_PAGE_HEIGHT, ePropValueType::kDimension, ePropInheritance::kSection, "", "page-height"},
    {kDOC_PROP_PAGE_MARGIN, ePropValueType::kRectDimension, ePropInheritance::kSection, "", "page-margin"},
    {kDOC_PROP_PAGE_FIRST_RIGHT, ePropValueType::kInteger, ePropInheritance::kSection, "", "page-first-right"},
    {kDOC_PROP_PAGE_FIRST_NUMBER, ePropValueType::kInteger, ePropInheritance::kSection, "", "page-first-number"},
    {kDOC_PROP_PAGE_ORIENTATION, ePropValueType::kInteger, ePropInheritance::kSection, "", "page-orientation"},
    {kDOC_PROP_SECTION_NAME, ePropValueType::kText, ePropInheritance::kNone, "", "section-name"},
    {kDOC_PROP_COLUMN_COUNT, ePropValueType::kInteger, ePropInheritance::kSection, "column-count", ""},
    {kDOC_PROP_COLUMN_SPACING, ePropValueType::kDimension, ePropInheritance::kSection, "column-gap", ""},
    {kDOC_PROP_COLUMN_RULE_STYLE, ePropValueType::kInteger, ePropInheritance::kSection, "column-rule-style", ""},
    {kDOC_PROP_COLUMN_RULE_WIDTH, ePropValueType::kDimension, ePropInheritance::kSection, "column-rule-width", ""},
    {kDOC_PROP_COLUMN_RULE_COLOR, ePropValueType::kColor, ePropInheritance::kSection, "column-rule-color", ""},
    {kDOC_PROP_TEXT_ALIGN, ePropValueType::kInteger, ePropInheritance::kInherited, "text-align", ""},
    {kDOC_PROP_HORIZONTAL_ALIGN, ePropValueType::kInteger, ePropInheritance::kNone, "", "align"},
    {kDOC_PROP_VERTICAL_ALIGN, ePropValueType::kInteger, ePropInheritance::kNone, "vertical-align", ""},
    {kDOC_PROP_MARGIN, ePropValueType::kRectDimension, ePropInheritance::kNone, "margin", ""},
    {kDOC_PROP_PADDING, ePropValueType::kRectDimension, ePropInheritance::kNone, "padding", ""},
    {kDOC_PROP_BACKGROUND_COLOR, ePropValueType::kColor, ePropInheritance::kNone, "background-color", ""},
    {kDOC_PROP_BACKGROUND_IMAGE, ePropValueType::kText, ePropInheritance::kNone, "background-image", ""},
    {kDOC_PROP_BACKGROUND_POSITION, ePropValueType::kIntegerList, ePropInheritance::kNone, "background-position", ""},
    {kDOC_PROP_BACKGROUND_REPEAT, ePropValueType::kInteger, ePropInheritance::kNone, "background-repeat", ""},
    {kDOC_PROP_BACKGROUND_CLIP, ePropValueType::kInteger, ePropInheritance::kNone, "background-clip", ""},
    {kDOC_PROP_BACKGROUND_ORIGIN, ePropValueType::kInteger, ePropInheritance::kNone, "background-origin", ""},
    {kDOC_PROP_BACKGROUND_SIZE, ePropValueType::kDimensionList, ePropInheritance::kNone, "background-size", ""},
    {kDOC_PROP_WIDTH, ePropValueType::kDimension, ePropInheritance::kNone, "width", ""},
    {kDOC_PROP_HEIGHT, ePropValueType::kDimension, ePropInheritance::kNone, "height", ""},
    {kDOC_PROP_MIN_WIDTH, ePropValueType::kDimension, ePropInheritance::kNone, "min-width", ""},
    {kDOC_PROP_MIN_HEIGHT, ePropValueType::kDimension, ePropInheritance::kNone, "min-height", ""},
    {kDOC_PROP_BORDER_STYLE, ePropValueType::kRectInteger, ePropInheritance::kNone, "border-style", ""},
    {kDOC_PROP_BORDER_WIDTH, ePropValueType::kRectDimension, ePropInheritance::kNone, "border-width", ""},
    {kDOC_PROP_BORDER_COLOR, ePropValueType::kRectColor, ePropInheritance::kNone, "border-color", ""},
    {kDOC_PROP_BORDER_RADIUS, ePropValueType::kDimension, ePropInheritance::kNone, "border-radius", ""},
    {kDOC_PROP_SECTION_BREAK_AFTER, ePropValueType::kInteger, ePropInheritance::kNone, "", "section-break-after"},
    {kDOC_PROP_PAGE_BREAK_AFTER, ePropValueType::kInteger, ePropInheritance::kNone, "page-break-after", ""},
    {kDOC_PROP_PAGE_BREAK_INSIDE, ePropValueType::kInteger, ePropInheritance::kNone, "page-break-inside", ""},
    {kDOC_PROP_COLUMN_BREAK_AFTER, ePropValueType::kInteger, ePropInheritance::kNone, "", "column-break-after"},
    {kDOC_PROP_ANCHOR_SECTION, ePropValueType::kInteger, ePropInheritance::kNone, "", "anchor-section"},
    {kDOC_PROP_ANCHOR_PAGE, ePropValueType::kInteger, ePropInheritance::kNone, "", "anchor-page"},
    {kDOC_PROP_ANCHOR_ORIGIN, ePropValueType::kInteger, ePropInheritance::kNone, "", "anchor-origin"},
    {kDOC_PROP_ANCHOR_HOFFSET, ePropValueType::kDimension, ePropInheritance::kNone, "", "anchor-hoffset"},
    {kDOC_PROP_ANCHOR_HALIGN, ePropValueType::kInteger, ePropInheritance::kNone, "", "anchor-halign"},
    {kDOC_PROP_ANCHOR_VOFFSET, ePropValueType::kDimension, ePropInheritance::kNone, "", "anchor-voffset"},
    {kDOC_PROP_ANCHOR_VALIGN, ePropValueType::kInteger, ePropInheritance::kNone, "", "anchor-valign"},
    {kDOC_PROP_ANCHOR_LAYOUT, ePropValueType::kInteger, ePropInheritance::kNone, "", "anchor-layout"},
    {kDOC_PROP_DIRECTION, ePropValueType::kInteger, ePropInheritance::kInherited, "direction", ""},
    {kDOC_PROP_LINE_HEIGHT, ePropValueType::kDimension, ePropInheritance::kInherited, "line-height", ""},
    {kDOC_PROP_TEXT_INDENT, ePropValueType::kDimension, ePropInheritance::kInherited, "text-indent", ""},
    {kDOC_PROP_TAB_STOP_OFFSETS, ePropValueType::kDimensionList, ePropInheritance::kInherited, "", "tab-stop-offsets"},
    {kDOC_PROP_TAB_STOP_TYPES, ePropValueType::kIntegerList, ePropInheritance::kInherited, "", "tab-stop-types"},
    {kDOC_PROP_TAB_STOP_LEADINGS, ePropValueType::kIntegerList, ePropInheritance::kInherited, "", "tab-stop-leadings"},
    {kDOC_PROP_LIST_STYLE_TYPE, ePropValueType::kInteger, ePropInheritance::kInherited, "list-style-type", ""},
    {kDOC_PROP_LIST_STRING_FORMAT_LTR, ePropValueType::kText, ePropInheritance::kInherited, "", "list-format-ltr"},
    {kDOC_PROP_LIST_STRING_FORMAT_RTL, ePropValueType::kText, ePropInheritance::kInherited, "", "list-format-rtl"},
    {kDOC_PROP_LIST_FONT_NAME, ePropValueType::kText, ePropInheritance::kInherited, "", "list-font"},
    {kDOC_PROP_LIST_STYLE_IMAGE, ePropValueType::kText, ePropInheritance::kInherited, "list-style-image", ""},
    {kDOC_PROP_LIST_STYLE_IMAGE_HEIGHT, ePropValueType::kDimension, ePropInheritance::kInherited, "",
     "list-image-height"},
    {kDOC_PROP_LIST_START, ePropValueType::kInteger, ePropInheritance::kNone, "", "list-start"},
    {kDOC_PROP_NEW_PARA_CLASS, ePropValueType::kText, ePropInheritance::kNone, "", "next-class"},
    {kDOC_PROP_WIDOWS_AND_ORPHANS, ePropValueType::kInteger, ePropInheritance::kInherited, "", "widows-orphans"},
    {kDOC_PROP_IMG_SOURCE, ePropValueType::kText, ePropInheritance::kNone, "", "src"},
    {kDOC_PROP_IMG_ALT_TEXT, ePropValueType::kText, ePropInheritance::kNone, "", "alt"},
    {kDOC_PROP_IMG_EXPRESSION, ePropValueType::kText, ePropInheritance::kNone, "", "expression"},
    {kDOC_PROP_FONT_FULL_NAME, ePropValueType::kText, ePropInheritance::kInherited, "", "font"},
    {kDOC_PROP_FONT_FAMILY, ePropValueType::kText, ePropInheritance::kInherited, "font-family", ""},
    {kDOC_PROP_FONT_SIZE, ePropValueType::kDimension, ePropInheritance::kInherited, "font-size", ""},
    {kDOC_PROP_COLOR, ePropValueType::kColor, ePropInheritance::kInherited, "color", ""},
    {kDOC_PROP_FONT_STYLE, ePropValueType::kInteger, ePropInheritance::kInherited, "font-style", ""},
    {kDOC_PROP_FONT_WEIGHT, ePropValueType::kInteger, ePropInheritance::kInherited, "font-weight", ""},
    {kDOC_PROP_TEXT_DECORATION, ePropValueType::kInteger, ePropInheritance::kNone, "text-decoration", ""},
    {kDOC_PROP_TEXT_BACKGROUND_COLOR, ePropValueType::kColor, ePropInheritance::kNone, "background-color", ""},
    {kDOC_PROP_TEXT_UNDERLINE_STYLE, ePropValueType::kInteger, ePropInheritance::kNone, "", "underline-style"},
    {kDOC_PROP_TEXT_LINETHROUGH_STYLE, ePropValueType::kInteger, ePropInheritance::kNone, "", "linethrough-style"},
    {kDOC_PROP_TEXT_UNDERLINE_COLOR, ePropValueType::kColor, ePropInheritance::kNone, "", "underline-color"},
    {kDOC_PROP_TEXT_LINETHROUGH_COLOR, ePropValueType::kColor, ePropInheritance::kNone, "", "linethrough-color"},
    {kDOC_PROP_TEXT_SHADOW_COLOR, ePropValueType::kColor, ePropInheritance::kInherited, "", "shadow-color"},
    {kDOC_PROP_TEXT_SHADOW_OFFSET, ePropValueType::kDimensionList, ePropInheritance::kInherited, "", "shadow-offset"},
    {kDOC_PROP_CHAR_VERTICAL_ALIGN, ePropValueType::kInteger, ePropInheritance::kNone, "vertical-align", ""},
    {kDOC_PROP_TEXT_TRANSFORM, ePropValueType::kInteger, ePropInheritance::kInherited, "text-transform", ""},
};

// The table's position of each property number, -1 for a number that names none: every
// property read goes through it, so it is an index, not a search.
inline constexpr auto kDocPropertyIndex = [] {
  std::array<int16_t, kDOC_PROP_COUNT> index{};
  // Position 0 is a real row, that of kDOC_PROP_VERSION, so the zeros of the initializer could not
  // mark an unused number; -1 can.
  index.fill(-1);
  // Maps number to row: kDOC_PROP_DPI, number 8, is the fifth row and gets 4. If two rows named
  // the same property, the later one would win. A row numbered kDOC_PROP_COUNT or above would
  // index past the array, which fails to compile as this runs at compile time.
  for (size_t i = 0; i < std::size(kDocPropertyTable); ++i) index[kDocPropertyTable[i].id] = static_cast<int16_t>(i);
  return index;
}();

// The entry of a property, or null for a number that names no property.
constexpr const DocPropertyInfo* FindDocPropertyInfo(uLONG id) {
  // The bound is tested first, so that the index is not read out of range. Number 110 stops there,
  // while 10 passes it, finds -1 and also gives null. A negative number converted to uLONG becomes
  // huge and is refused too.
  if (id >= kDOC_PROP_COUNT || kDocPropertyIndex[id] < 0) return nullptr;
  // For example, 21 maps to row 9, the creation date. The row is static, so the pointer stays
  // valid for the whole program.
  return &kDocPropertyTable[static_cast<size_t>(kDocPropertyIndex[id])];
}

// Tests the range alone, not existence: 99 and 100 answer true although FindDocPropertyInfo
// returns null for them.
constexpr bool IsCharacterProperty(uLONG id) { return id >= kFirstCharacterProperty && id <= kLastCharacterProperty; }
// The range goes beyond text layout to margins, backgrounds, sizes, borders, breaks and anchors.
// The unused 63 and 65 also answer true, so check FindDocPropertyInfo when the number comes from
// outside.
constexpr bool IsParagraphProperty(uLONG id) { return id >= kFirstParagraphProperty && id <= kLastParagraphProperty; }

}  // namespace nubo
