/*
 * Reads property values across their number kinds, checks a value against the kind a property's
 * table entry names, and keeps one table of defaults for the whole process. The table is built by
 * MakeDefaults when GetDefaults is first called, and a reader-writer lock guards it from then on.
 * GetDefaultPropValue hands out copies made under the shared lock; SetDefaultPropValue first
 * filters the value through Suits, then replaces the entry under the exclusive lock. A new default
 * therefore shows in later reads, not in copies already handed out.
 */
#include "toolbox/document/VDocProperty.h"

#include <array>
#include <mutex>
#include <shared_mutex>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/DocTypes.h"

namespace nubo {

// An unsigned word is cast to the signed type, and GetULONG casts this result back, so a colour
// survives the round trip. A real is not rounded to an integer: a value holding 96.0 answers 0
// here, as do the inherited marker and the other kinds.
sLONG VDocProperty::GetSLONG() const {
  if (const auto* value = std::get_if<sLONG>(&fValue)) return *value;
  if (const auto* value = std::get_if<uLONG>(&fValue)) return static_cast<sLONG>(*value);
  return 0;
}

// Integers are converted through GetSLONG, so a value made from sLONG 96 reads as 96.0. The
// remaining kinds and the inherited marker give 0, which a caller can't tell from a stored zero
// without asking for the kind.
double VDocProperty::GetReal() const {
  if (const auto* value = std::get_if<double>(&fValue)) return *value;
  if (IsSLONG() || IsULONG()) return GetSLONG();
  return 0;
}

// Compares kinds only, not ranges. The rules mirror the getters: signed and unsigned words both
// pass for an integer or a colour because GetSLONG reads either, and integers pass for a real
// because GetReal converts them, but a real does not pass for an integer. The inherited marker
// matches no case, so it suits no type.
bool VDocProperty::Suits(ePropValueType type) const {
  switch (type) {
    case ePropValueType::kInteger:
    case ePropValueType::kColor:
      return IsSLONG() || IsULONG();
    case ePropValueType::kReal:
      return IsReal() || IsSLONG() || IsULONG();
    case ePropValueType::kText:
      return IsString();
    case ePropValueType::kTime:
      return IsTime();
    case ePropValueType::kDimension:
      return IsDimension();
    case ePropValueType::kRectDimension:
      return IsRectDimension();
    // Both rectangles are stored as sRectCSS with signed sides; the default border colour below is
    // cast to sLONG for that reason.
    case ePropValueType::kRectInteger:
    case ePropValueType::kRectColor:
      return IsRectCSS();
    case ePropValueType::kDimensionList:
      return IsVectorDimension();
    case ePropValueType::kIntegerList:
      return IsVectorSLONG();
  }
  // Reached only for a type without a case above. As the switch has no default label, a compiler
  // can warn when an enumerator is added and not handled.
  return false;
}

namespace {

constexpr uLONG kOpaqueBlack = 0xFF000000;

VDimensionCSS Centimeters(double value) { return VDimensionCSS(value, kCSSUnitCentimeter); }
VDimensionCSS Points(double value) { return VDimensionCSS(value, kCSSUnitPoint); }

// The defaults of a new document: an A4 portrait page with 2.5 cm margins, one column with a
// 1 cm gap, the first page a right page numbered 1; Times New Roman 12 pt in black, a line
// height of 100 %, no margins, padding or border (2 pt black once a border style is given),
// a default tab every 1.25 cm, widow control on; centimetres as the user unit, 96 dpi.
std::array<VDocProperty, kDOC_PROP_COUNT> MakeDefaults() {
  // The elements start as inherited markers. A property that gets no set call below keeps that
  // marker, and GetDefaultPropValue then returns it as the default.
  std::array<VDocProperty, kDOC_PROP_COUNT> d;
  // The index is unchecked, so an id must be below kDOC_PROP_COUNT. Values convert implicitly to
  // VDocProperty, except unsigned words: a bare uLONG would convert equally well to sLONG and to
  // double, an ambiguous call, so colours go through VDocProperty::Unsigned.
  auto set = [&d](eDocProperty id, VDocProperty value) { d[id] = std::move(value); };
  set(kDOC_PROP_VERSION, sLONG(2));
  set(kDOC_PROP_USER_UNIT, sLONG(0));
  set(kDOC_PROP_FONT_DEFAULT, "Times New Roman");
  set(kDOC_PROP_HEADER_FOOTER_AUTOFIT, sLONG(1));
  set(kDOC_PROP_DPI, 96.0);
  set(kDOC_PROP_LAYOUT_MODE, sLONG(0));
  set(kDOC_PROP_NUMBERING_ID, sLONG(0));
  set(kDOC_PROP_LIST_MARKER_LEFT, sLONG(0));
  set(kDOC_PROP_SHOW_OPTIONS, sLONG(0));
  set(kDOC_PROP_DATETIME_CREATION, VTime());
  set(kDOC_PROP_DATETIME_MODIFIED, VTime());
  // These need an explicit string value; left out, they would hold the inherited marker and
  // IsString would answer false for their default.
  for (eDocProperty text :
       {kDOC_PROP_TITLE, kDOC_PROP_SUBJECT, kDOC_PROP_AUTHOR, kDOC_PROP_COMPANY, kDOC_PROP_NOTES,
        kDOC_PROP_SECTION_NAME, kDOC_PROP_BACKGROUND_IMAGE, kDOC_PROP_LIST_STRING_FORMAT_LTR,
        kDOC_PROP_LIST_STRING_FORMAT_RTL, kDOC_PROP_LIST_FONT_NAME, kDOC_PROP_LIST_STYLE_IMAGE,
        kDOC_PROP_NEW_PARA_CLASS, kDOC_PROP_IMG_SOURCE, kDOC_PROP_IMG_ALT_TEXT, kDOC_PROP_IMG_EXPRESSION})
    set(text, VString());
  set(kDOC_PROP_PAGE_WIDTH, Centimeters(21));
  set(kDOC_PROP_PAGE_HEIGHT, Centimeters(29.7));
  set(kDOC_PROP_PAGE_MARGIN, sRectDimensionCSS::All(Centimeters(2.5)));
  set(kDOC_PROP_PAGE_FIRST_RIGHT, sLONG(1));
  set(kDOC_PROP_PAGE_FIRST_NUMBER, sLONG(1));
  set(kDOC_PROP_PAGE_ORIENTATION, sLONG(0));
  set(kDOC_PROP_COLUMN_COUNT, sLONG(1));
  set(kDOC_PROP_COLUMN_SPACING, Centimeters(1));
  set(kDOC_PROP_COLUMN_RULE_STYLE, sLONG(kBorderStyleNone));
  set(kDOC_PROP_COLUMN_RULE_WIDTH, Points(1));
  set(kDOC_PROP_COLUMN_RULE_COLOR, VDocProperty::Unsigned(kOpaqueBlack));
  set(kDOC_PROP_TEXT_ALIGN, sLONG(kStyleJustNone));
  set(kDOC_PROP_HORIZONTAL_ALIGN, sLONG(kStyleJustNone));
  set(kDOC_PROP_VERTICAL_ALIGN, sLONG(kStyleJustNone));
  set(kDOC_PROP_MARGIN, sRectDimensionCSS::All(Points(0)));
  set(kDOC_PROP_PADDING, sRectDimensionCSS::All(Points(0)));
  set(kDOC_PROP_BACKGROUND_COLOR, VDocProperty::Unsigned(0));
  set(kDOC_PROP_BACKGROUND_POSITION, std::vector<sLONG>{kStyleJustLeft, kStyleJustTop});
  set(kDOC_PROP_BACKGROUND_REPEAT, sLONG(kBackgroundRepeat));
  set(kDOC_PROP_BACKGROUND_CLIP, sLONG(kBackgroundBoxBorder));
  set(kDOC_PROP_BACKGROUND_ORIGIN, sLONG(kBackgroundBoxPadding));
  set(kDOC_PROP_BACKGROUND_SIZE, std::vector<VDimensionCSS>{VDimensionCSS(), VDimensionCSS()});
  for (eDocProperty size : {kDOC_PROP_WIDTH, kDOC_PROP_HEIGHT, kDOC_PROP_MIN_WIDTH, kDOC_PROP_MIN_HEIGHT})
    set(size, VDimensionCSS());
  set(kDOC_PROP_BORDER_STYLE, sRectCSS::All(kBorderStyleNone));
  set(kDOC_PROP_BORDER_WIDTH, sRectDimensionCSS::All(Points(2)));
  set(kDOC_PROP_BORDER_COLOR, sRectCSS::All(static_cast<sLONG>(kOpaqueBlack)));
  set(kDOC_PROP_BORDER_RADIUS, Points(0));
  for (eDocProperty flag : {kDOC_PROP_SECTION_BREAK_AFTER, kDOC_PROP_PAGE_BREAK_AFTER, kDOC_PROP_COLUMN_BREAK_AFTER})
    set(flag, sLONG(0));
  set(kDOC_PROP_PAGE_BREAK_INSIDE, sLONG(1));
  set(kDOC_PROP_ANCHOR_SECTION, sLONG(-1));
  set(kDOC_PROP_ANCHOR_PAGE, sLONG(-1));
  set(kDOC_PROP_ANCHOR_ORIGIN, sLONG(3));
  set(kDOC_PROP_ANCHOR_HOFFSET, Points(0));
  set(kDOC_PROP_ANCHOR_VOFFSET, Points(0));
  set(kDOC_PROP_ANCHOR_HALIGN, sLONG(kStyleJustNone));
  set(kDOC_PROP_ANCHOR_VALIGN, sLONG(kStyleJustNone));
  set(kDOC_PROP_ANCHOR_LAYOUT, sLONG(kAnchorLayoutInline));
  set(kDOC_PROP_DIRECTION, sLONG(0));
  set(kDOC_PROP_LINE_HEIGHT, VDimensionCSS(100, kCSSUnitPercent));
  set(kDOC_PROP_TEXT_INDENT, Points(0));
  set(kDOC_PROP_TAB_STOP_OFFSETS, std::vector<VDimensionCSS>{Centimeters(1.25)});
  set(kDOC_PROP_TAB_STOP_TYPES, std::vector<sLONG>{0});
  set(kDOC_PROP_TAB_STOP_LEADINGS, std::vector<sLONG>{0});
  set(kDOC_PROP_LIST_STYLE_TYPE, sLONG(kListStyleNone));
  set(kDOC_PROP_LIST_STYLE_IMAGE_HEIGHT, VDimensionCSS());
  set(kDOC_PROP_LIST_START, sLONG(kListStartContinue));
  set(kDOC_PROP_WIDOWS_AND_ORPHANS, sLONG(1));
  set(kDOC_PROP_FONT_FULL_NAME, "Times New Roman");
  set(kDOC_PROP_FONT_FAMILY, "Times New Roman");
  set(kDOC_PROP_FONT_SIZE, Points(12));
  set(kDOC_PROP_COLOR, VDocProperty::Unsigned(kOpaqueBlack));
  set(kDOC_PROP_FONT_STYLE, sLONG(kFontStyleNormal));
  set(kDOC_PROP_FONT_WEIGHT, sLONG(kFontWeightNormal));
  set(kDOC_PROP_TEXT_DECORATION, sLONG(0));
  set(kDOC_PROP_TEXT_BACKGROUND_COLOR, VDocProperty::Unsigned(0));
  set(kDOC_PROP_TEXT_UNDERLINE_STYLE, sLONG(0));
  set(kDOC_PROP_TEXT_LINETHROUGH_STYLE, sLONG(0));
  set(kDOC_PROP_TEXT_UNDERLINE_COLOR, VDocProperty::Unsigned(kUnsetColor));
  set(kDOC_PROP_TEXT_LINETHROUGH_COLOR, VDocProperty::Unsigned(kUnsetColor));
  set(kDOC_PROP_TEXT_SHADOW_COLOR, VDocProperty::Unsigned(0));
  set(kDOC_PROP_TEXT_SHADOW_OFFSET, std::vector<VDimensionCSS>{Points(0), Points(0)});
  set(kDOC_PROP_CHAR_VERTICAL_ALIGN, sLONG(kStyleJustNone));
  set(kDOC_PROP_TEXT_TRANSFORM, sLONG(kTextTransformNone));
  return d;
}

// The table and its lock live together; code that reads or writes `values` must hold `mutex`. The
// table is filled while the object is constructed, before another thread can reach it.
struct Defaults {
  std::shared_mutex mutex;
  std::array<VDocProperty, kDOC_PROP_COUNT> values = MakeDefaults();
};

// The language runs the initialisation of a local static once, even when several threads make the
// first call together. The object is never deleted, so the table and its mutex stay usable while
// the process shuts down.
Defaults& GetDefaults() {
  static Defaults* defaults = new Defaults;  // read by static destructors of other objects
  return *defaults;
}

}  // namespace

// An id at or past the count answers the inherited marker instead of reading beyond the array.
VDocProperty GetDefaultPropValue(eDocProperty property) {
  if (property >= kDOC_PROP_COUNT) return VDocProperty();
  Defaults& defaults = GetDefaults();
  // Readers share this lock and don't block each other. The returned value is constructed before
  // the lock is released, so the copy can't mix with a write.
  std::shared_lock lock(defaults.mutex);
  return defaults.values[property];  // a copy: another thread may replace the default
}

// An unknown property or a value of the wrong kind is dropped silently, and the old default stays;
// text given for a real, for instance, changes nothing. Since Suits refuses the inherited marker,
// a default can't be unset this way. An integer given for a real is stored as it is and converted
// by GetReal when read.
void SetDefaultPropValue(eDocProperty property, const VDocProperty& value) {
  // This look-up also stands in for a bounds check: the index below relies on ids with a table
  // entry being less than kDOC_PROP_COUNT.
  const DocPropertyInfo* info = FindDocPropertyInfo(property);
  if (!info || !value.Suits(info->type)) return;
  Defaults& defaults = GetDefaults();
  std::unique_lock lock(defaults.mutex);
  defaults.values[property] = value;
}

}  // namespace nubo
