/*
 * Turns document property values into text and back, in two notations: CSS, and a Qz form with
 * plain numbers, eight-digit hex colours and its own side order. Each converter finds the
 * property's table entry and branches on its value type, so the writing and reading case of a type
 * have to change together. PropertyToCSS reads its own result back and gives nothing when the
 * value does not survive, while PropertyToQz writes without such a check. The name lookups at the
 * end lead from a CSS or Qz name to the table entry, through hash maps built once at first use.
 */
#include "toolbox/html/HTMLProperties.h"
#include <unordered_map>

#include <array>

#include "toolbox/document/css/CSSKeywords.h"
#include "toolbox/document/css/VCSSUtil.h"

namespace nubo::html {

namespace {

inline constexpr sCSSKeyword kDirectionKeywords[] = {{"ltr", 0}, {"rtl", 1}};
inline constexpr sCSSKeyword kPageBreakAfterKeywords[] = {{"auto", 0}, {"always", 1}};
// The numbers are the stored property values, and "auto" differs between the two page break
// tables: 0 for a break after, 1 for a break inside.
inline constexpr sCSSKeyword kPageBreakInsideKeywords[] = {{"avoid", 0}, {"auto", 1}};
// Background positions: horizontal, then vertical justification.
inline constexpr sCSSKeyword kHorizontalPositionKeywords[] = {
    {"left", kStyleJustLeft}, {"center", kStyleJustCenter}, {"right", kStyleJustRight}};
// The word "center" stands for kStyleJustMiddle here but for kStyleJustCenter in the horizontal
// table, so each axis must be looked up in its own table.
inline constexpr sCSSKeyword kVerticalPositionKeywords[] = {
    {"top", kStyleJustTop}, {"center", kStyleJustMiddle}, {"bottom", kStyleJustBottom}};

// The keywords of an integer property that CSS writes with keywords; empty for none.
CSSKeywordTable KeywordsOf(eDocProperty id) {
  switch (id) {
    case kDOC_PROP_TEXT_ALIGN:
      return kTextAlignKeywords;
    case kDOC_PROP_VERTICAL_ALIGN:
    case kDOC_PROP_CHAR_VERTICAL_ALIGN:
      return kVerticalAlignKeywords;
    case kDOC_PROP_LIST_STYLE_TYPE:
      return kListStyleTypeKeywords;
    case kDOC_PROP_BACKGROUND_REPEAT:
      return kBackgroundRepeatKeywords;
    case kDOC_PROP_BACKGROUND_CLIP:
    case kDOC_PROP_BACKGROUND_ORIGIN:
      return kBackgroundBoxKeywords;
    case kDOC_PROP_FONT_STYLE:
      return kFontStyleKeywords;
    case kDOC_PROP_TEXT_TRANSFORM:
      return kTextTransformKeywords;
    case kDOC_PROP_BORDER_STYLE:
    case kDOC_PROP_COLUMN_RULE_STYLE:
      return kBorderStyleKeywords;
    case kDOC_PROP_DIRECTION:
      return kDirectionKeywords;
    case kDOC_PROP_PAGE_BREAK_AFTER:
      return kPageBreakAfterKeywords;
    case kDOC_PROP_PAGE_BREAK_INSIDE:
      return kPageBreakInsideKeywords;
    default:
      // Font weight, column count and text decoration are handled by the CSS reader and writer
      // before they ask for a table. For any other integer property an empty table means that CSS
      // cannot express it, and both give nothing.
      return {};
  }
}

// Lengths that may be negative.
bool AllowsNegative(eDocProperty id) {
  // This matters for CSS input only; PropertyFromQz accepts negative lengths for every property.
  switch (id) {
    case kDOC_PROP_MARGIN:
    case kDOC_PROP_TEXT_INDENT:
    case kDOC_PROP_ANCHOR_HOFFSET:
    case kDOC_PROP_ANCHOR_VOFFSET:
    case kDOC_PROP_TEXT_SHADOW_OFFSET:
    case kDOC_PROP_BACKGROUND_SIZE:
      return true;
    default:
      return false;
  }
}

// Font size and line height get an option of their own and never reach the test for negative
// lengths.
uLONG LengthOptions(eDocProperty id) {
  if (id == kDOC_PROP_FONT_SIZE) return kCSSLengthFontSize;
  if (id == kDOC_PROP_LINE_HEIGHT) return kCSSLengthLineHeight;
  return AllowsNegative(id) ? kCSSLengthNegativeAllowed : 0;
}

// The blank-separated words of a value, outside parentheses and quotes.
std::vector<VString> SplitWords(const VString& text) {
  // Quotes and parentheses stay in the words, so "rgb(1, 2, 3) red" gives the two words "rgb(1, 2,
  // 3)" and "red". Blank text gives no words, and an unclosed quote draws the rest of the text
  // into one word.
  std::vector<VString> words;
  VString word;
  int depth = 0;
  UniChar quote = 0;
  for (UniChar c : text.u16()) {
    // Within quotes only the same quote character counts; parentheses, blanks and the other kind
    // of quote are ordinary text there.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      --depth;
    } else if (depth == 0 && VCSSUtil::isWhitespace(c)) {
      // Several blanks in a row, or blanks at the start, find the word empty and add nothing, so
      // callers can rely on the word count.
      if (!word.IsEmpty()) words.push_back(word);
      word.Clear();
      continue;
    }
    word.AppendUniChar(c);
  }
  if (!word.IsEmpty()) words.push_back(word);
  return words;
}

// The reader's context supplies the resolution, the strictness and the font size, and
// LengthOptions adds what the property itself permits. Gives nothing when the text is refused.
std::optional<VDimensionCSS> ReadLength(eDocProperty id, const VString& text, const CSSReadContext& context) {
  VDimensionCSS length;
  if (!length.FromStringCSS(text, context.dpi, context.strict, context.fontSizeTWIPS, LengthOptions(id), nullptr, true))
    return std::nullopt;
  return length;
}

// An empty length still has to produce a word: the four sides are told apart by position alone,
// and PropertyFromQz refuses a rectangle that has not exactly four words.
VString LengthText(const VDimensionCSS& length) { return length.IsEmpty() ? VString("auto") : length.ToStringCSS(); }

// Characters that end or break a CSS string in an attribute, and the noncharacters that XML
// cannot carry, go as CSS escapes.
VString QuoteCSSString(const VString& text) {
  VString quoted("\"");
  for (UniChar c : text.u16()) {
    if (c == u'"' || c == u'\\' || c == u'<' || c == u'\n' || c == u'\r' || c == u'\f' || c < 0x20 || c == 0xFFFE ||
        c == 0xFFFF) {
      // The blank ends the escape. Without it a following hex digit would be read as part of the
      // number: a double quote (hex 22) before the letter b would become the single escape 22b.
      quoted.AppendUniChar(u'\\').AppendString(VString::FromHexLong(c)).AppendUniChar(u' ');
    } else {
      quoted.AppendUniChar(c);
    }
  }
  return quoted.AppendUniChar(u'"');
}

// Reads a CSS string ("…" or '…') or a bare word.
std::optional<VString> UnquoteCSSString(const VString& text) {
  VString trimmed = text;
  trimmed.TrimSpaces();
  // Empty text is a valid empty string, which callers must keep apart from nullopt, the sign of a
  // malformed one.
  if (trimmed.IsEmpty()) return VString();
  UniChar quote = trimmed[0];
  // A bare word is returned whole, without decoding any escapes in it.
  if (quote != u'"' && quote != u'\'') return trimmed;
  std::u16string out;
  std::u16string_view units = trimmed.view();
  size_t i = 1;
  while (i < units.size() && units[i] != quote) {
    if (units[i] == u'\\' && i + 1 < units.size()) {
      // Moving past the backslash first keeps an escaped quote from being compared with the
      // closing one. A backslash that is the very last unit is copied instead, but then the string
      // is unterminated and is refused below.
      ++i;
      VCSSUtil::ReadEscape(units, i, out);
    } else {
      out.push_back(units[i++]);
    }
  }
  // The loop stops either on the closing quote or at the end of the text, and only the first is
  // accepted. Anything after the closing quote is not looked at.
  if (i >= units.size()) return std::nullopt;  // unterminated
  return VString(std::move(out));
}

std::optional<VString> ReadURL(const VString& text) {
  VString trimmed = text;
  trimmed.TrimSpaces();
  // The word "none" becomes the empty string, the same value that WriteCSSUnchecked writes as
  // "none".
  if (trimmed.EqualToUSASCIICString("none")) return VString();
  if (!trimmed.BeginsWith(VString("url(")) || !trimmed.EndsWith(VString(")"))) return std::nullopt;
  // Four units of "url(" and one of ")" are cut off. For url("a.png"), 12 units long, this takes 7
  // units from index 4, which is the quoted name.
  std::optional<VString> url = UnquoteCSSString(trimmed.SubString(4, trimmed.GetLength() - 5));
  // The test runs on the decoded text, so a scheme spelled with escapes inside a quoted string is
  // compared in its plain form.
  if (!url || IsScriptURL(*url)) return std::nullopt;
  return url;
}

std::optional<sLONG> ReadKeyword(CSSKeywordTable table, const VString& text) {
  sLONG value = 0;
  if (!CSSKeywordToValue(table, text, value)) return std::nullopt;
  return value;
}

// A value without a keyword gives nothing rather than an empty word, so the writer can drop the
// whole property.
std::optional<VString> Keyword(CSSKeywordTable table, sLONG value) {
  std::string_view name = CSSValueToKeyword(table, value);
  if (name.empty()) return std::nullopt;
  return VString(name);
}

constexpr std::array<eCSSSide, 4> kCSSSideOrder = {kCSSSideTop, kCSSSideRight, kCSSSideBottom, kCSSSideLeft};
// This is also the order in which sRectCSS and sRectDimensionCSS are filled: left, top, right,
// bottom. PropertyFromCSS has to rotate the sides it reads into it, and PropertyFromQz does not.
constexpr std::array<eCSSSide, 4> kQzSideOrder = {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom};

// CSS's one to four values for the sides: top, right, bottom, left.
template <class Value, class Reader>
bool ReadSides(const VString& text, std::array<Value, 4>& out, Reader read) {
  std::vector<VString> words = SplitWords(text);
  if (words.empty() || words.size() > 4) return false;
  std::array<Value, 4> values;
  for (size_t i = 0; i < words.size(); ++i) {
    std::optional<Value> value = read(words[i]);
    if (!value) return false;
    values[i] = *value;
  }
  // The order of these three steps counts, as the last one copies a right side that the first may
  // just have set. "1pt 2pt" gives top 1, right 2, bottom 1, left 2; a single word ends up on all
  // four sides.
  if (words.size() < 2) values[1] = values[0];
  if (words.size() < 3) values[2] = values[0];
  if (words.size() < 4) values[3] = values[1];
  // The result is assigned only after every word was read, so a failure leaves the caller's array
  // untouched.
  out = values;  // top, right, bottom, left
  return true;
}

// The fixed width of eight digits is what ReadHexWord relies on: it accepts exactly nine
// characters, the "#" included.
VString HexWord(uLONG value) { return VString("#").AppendString(VString::FromHexLong(value, 8)); }
std::optional<uLONG> ReadHexWord(const VString& text) {
  uLONG8 value = 0;
  if (text.GetLength() != 9 || text[0] != u'#' || !text.SubString(1).GetHexLong(value)) return std::nullopt;
  // Eight hex digits fit in 32 bits, so narrowing loses nothing.
  return static_cast<uLONG>(value);
}
std::optional<sLONG> ReadInteger(const VString& text) {
  sLONG8 value = 0;
  // The number is read into 64 bits so that the range can be tested before narrowing: 2147483648
  // is refused instead of wrapping to a negative value.
  if (!text.GetLong(value) || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<sLONG>(value);
}

std::optional<uLONG> ReadColor(const VString& text) {
  RGBAColor color = 0;
  if (VCSSUtil::ValueCSSToColor(text, color) != eCSSColor::kColor) return std::nullopt;
  return color;
}

// Writes the CSS text without asking whether it can be read back; PropertyToCSS does that. Gives
// nothing for a property without a CSS name or a value that has no CSS form here.
std::optional<VString> WriteCSSUnchecked(eDocProperty id, const VDocProperty& value) {
  const DocPropertyInfo* info = FindDocPropertyInfo(id);
  if (!info || info->cssName.empty()) return std::nullopt;
  switch (info->type) {
    case ePropValueType::kInteger: {
      sLONG number = value.GetSLONG();
      if (id == kDOC_PROP_FONT_WEIGHT) return FontWeightToCSS(number);
      if (id == kDOC_PROP_COLUMN_COUNT) return VString::FromLong(number);
      if (id == kDOC_PROP_TEXT_DECORATION) {
        if (number == 0) return VString("none");
        if (number == kTextDecorationUnderline) return VString("underline");
        if (number == kTextDecorationLineThrough) return VString("line-through");
        if (number == (kTextDecorationUnderline | kTextDecorationLineThrough)) return VString("underline line-through");
        // The value is a set of bits, and only the four combinations of underline and line-through
        // have a text. Any further bit makes the property unwritable rather than being dropped in
        // silence.
        return std::nullopt;
      }
      CSSKeywordTable table = KeywordsOf(id);
      return table.empty() ? std::nullopt : Keyword(table, number);
    }
    case ePropValueType::kColor:
      return VCSSUtil::ColorToValueCSS(value.GetULONG());
    // A line height of 150 percent goes out as the number 1.5. PropertyToCSS keeps it only if the
    // reader turns that number back into the same percentage.
    case ePropValueType::kDimension:
      // A percentage line height multiplies each font's own size, as a plain number does in
      // CSS; a CSS percentage would take the paragraph's size for every run.
      if (id == kDOC_PROP_LINE_HEIGHT && value.GetDimension().IsPercent())
        return VCSSUtil::NumberToCSS(value.GetDimension().GetNumber() / 100);
      return LengthText(value.GetDimension());
    case ePropValueType::kRectDimension: {
      VString text;
      // All four values are always written, even when sides are equal; the shorter CSS forms are
      // only read.
      for (eCSSSide side : kCSSSideOrder) {
        if (!text.IsEmpty()) text.AppendUniChar(u' ');
        text.AppendString(LengthText(value.GetRectDimension()[side]));
      }
      return text;
    }
    case ePropValueType::kRectInteger:
    case ePropValueType::kRectColor: {
      VString text;
      for (eCSSSide side : kCSSSideOrder) {
        if (!text.IsEmpty()) text.AppendUniChar(u' ');
        sLONG word = value.GetRectCSS()[side];
        if (info->type == ePropValueType::kRectColor) {
          // Side colours are stored in the same signed words as side integers, and the cast brings
          // back the unsigned colour.
          text.AppendString(VCSSUtil::ColorToValueCSS(static_cast<uLONG>(word)));
        } else {
          std::optional<VString> keyword = Keyword(KeywordsOf(id), word);
          // One side without a keyword gives up the whole property, since leaving out a word would
          // shift the meaning of the others.
          if (!keyword) return std::nullopt;
          text.AppendString(*keyword);
        }
      }
      return text;
    }
    case ePropValueType::kText: {
      const VString& text = value.GetString();
      // The family name is always quoted. Every other text property that reaches this case is
      // written as a URL, so a new one that holds plain text needs its own branch, here and in
      // PropertyFromCSS.
      if (id == kDOC_PROP_FONT_FAMILY) return QuoteCSSString(text);
      if (text.IsEmpty()) return VString("none");
      if (IsScriptURL(text)) return std::nullopt;
      return VString("url(").AppendString(QuoteCSSString(text)).AppendUniChar(u')');
    }
    case ePropValueType::kIntegerList: {
      const std::vector<sLONG>& list = value.GetVectorSLONG();
      if (list.size() != 2) return std::nullopt;
      std::optional<VString> h = Keyword(kHorizontalPositionKeywords, list[0]);
      std::optional<VString> v = Keyword(kVerticalPositionKeywords, list[1]);
      if (!h || !v) return std::nullopt;
      return *h + VString(" ") + *v;
    }
    case ePropValueType::kDimensionList: {
      const std::vector<VDimensionCSS>& list = value.GetVectorDimension();
      // Cover and contain are stored as a list of one special length and must be tested before the
      // general case, which writes one or two ordinary lengths.
      if (list.size() == 1 && list[0].IsCover()) return VString("cover");
      if (list.size() == 1 && list[0].IsContain()) return VString("contain");
      if (list.empty() || list.size() > 2) return std::nullopt;
      VString text;
      for (const VDimensionCSS& length : list) {
        if (!text.IsEmpty()) text.AppendUniChar(u' ');
        text.AppendString(LengthText(length));
      }
      return text;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

bool IsScriptURL(const VString& url) {
  // Browsers ignore blanks and controls around and inside the scheme.
  VString scheme;
  for (UniChar c : url.u16()) {
    if (c <= 0x20) continue;
    if (c == u':') break;
    scheme.AppendUniChar(c);
    // Text this long can no longer equal either name, the longer of which has 10 letters, so a
    // long relative URL is not collected to its end.
    if (scheme.GetLength() > 16) return false;
  }
  return scheme.EqualToUSASCIICString("javascript") || scheme.EqualToUSASCIICString("vbscript");
}

// Gives nothing when the property is unknown or its text is malformed or out of range; no partial
// value is returned.
std::optional<VDocProperty> PropertyFromCSS(eDocProperty id, const VString& rawText, const CSSReadContext& context) {
  const DocPropertyInfo* info = FindDocPropertyInfo(id);
  if (!info) return std::nullopt;
  VString text = rawText;
  text.TrimSpaces();
  switch (info->type) {
    case ePropValueType::kInteger: {
      if (id == kDOC_PROP_FONT_WEIGHT) {
        sLONG weight = 0;
        if (!FontWeightFromCSS(text, kFontWeightNormal, weight)) return std::nullopt;
        return VDocProperty(weight);
      }
      if (id == kDOC_PROP_COLUMN_COUNT) {
        std::optional<sLONG> count = ReadInteger(text);
        if (!count || *count < 1) return std::nullopt;
        return VDocProperty(*count);
      }
      if (id == kDOC_PROP_TEXT_DECORATION) {
        sLONG bits = 0;
        for (const VString& word : SplitWords(text)) {
          // "overline" and "blink" are accepted but set no bit, so "underline overline" reads as
          // underline alone. Any other unknown word refuses the whole value, and empty text gives
          // 0 just as "none" does.
          if (word.EqualToUSASCIICString("underline"))
            bits |= kTextDecorationUnderline;
          else if (word.EqualToUSASCIICString("line-through"))
            bits |= kTextDecorationLineThrough;
          else if (!word.EqualToUSASCIICString("none") && !word.EqualToUSASCIICString("overline") &&
                   !word.EqualToUSASCIICString("blink"))
            return std::nullopt;
        }
        return VDocProperty(bits);
      }
      CSSKeywordTable table = KeywordsOf(id);
      if (table.empty()) return std::nullopt;
      std::optional<sLONG> keyword = ReadKeyword(table, text);
      if (!keyword) return std::nullopt;
      return VDocProperty(*keyword);
    }
    case ePropValueType::kColor: {
      std::optional<uLONG> color = ReadColor(text);
      if (!color) return std::nullopt;
      return VDocProperty::Unsigned(*color);
    }
    case ePropValueType::kDimension: {
      std::optional<VDimensionCSS> length = ReadLength(id, text, context);
      if (!length) return std::nullopt;
      return VDocProperty(*length);
    }
    case ePropValueType::kRectDimension: {
      std::array<VDimensionCSS, 4> sides;
      if (!ReadSides(text, sides, [&](const VString& word) { return ReadLength(id, word, context); }))
        return std::nullopt;
      // ReadSides delivers top, right, bottom, left, while the structure begins with left. "1pt
      // 2pt 3pt 4pt" is stored as left 4, top 1, right 2, bottom 3.
      return VDocProperty(sRectDimensionCSS{sides[3], sides[0], sides[1], sides[2]});
    }
    case ePropValueType::kRectInteger:
    case ePropValueType::kRectColor: {
      std::array<sLONG, 4> sides;
      bool ok = info->type == ePropValueType::kRectColor
                    ? ReadSides(text, sides,
                                [](const VString& word) -> std::optional<sLONG> {
                                  std::optional<uLONG> color = ReadColor(word);
                                  if (!color) return std::nullopt;
                                  return static_cast<sLONG>(*color);
                                })
                    : ReadSides(text, sides, [&](const VString& word) { return ReadKeyword(KeywordsOf(id), word); });
      if (!ok) return std::nullopt;
      return VDocProperty(sRectCSS{sides[3], sides[0], sides[1], sides[2]});
    }
    case ePropValueType::kText: {
      std::optional<VString> read = id == kDOC_PROP_FONT_FAMILY ? UnquoteCSSString(text) : ReadURL(text);
      if (!read) return std::nullopt;
      return VDocProperty(*read);
    }
    case ePropValueType::kIntegerList: {
      std::vector<VString> words = SplitWords(text);
      if (words.size() != 2) return std::nullopt;
      // Position decides the axis: "left top" is read, but "top left" is refused because "top" is
      // not in the horizontal table. A single word is refused as well.
      std::optional<sLONG> h = ReadKeyword(kHorizontalPositionKeywords, words[0]);
      std::optional<sLONG> v = ReadKeyword(kVerticalPositionKeywords, words[1]);
      if (!h || !v) return std::nullopt;
      return VDocProperty(std::vector<sLONG>{*h, *v});
    }
    case ePropValueType::kDimensionList: {
      // These keywords count only when they are the whole value; within a list each word has to be
      // a length.
      if (text.EqualToUSASCIICString("cover")) return VDocProperty(std::vector<VDimensionCSS>{VDimensionCSS::Cover()});
      if (text.EqualToUSASCIICString("contain"))
        return VDocProperty(std::vector<VDimensionCSS>{VDimensionCSS::Contain()});
      std::vector<VDimensionCSS> list;
      for (const VString& word : SplitWords(text)) {
        std::optional<VDimensionCSS> length = ReadLength(id, word, context);
        if (!length) return std::nullopt;
        list.push_back(*length);
      }
      if (list.empty() || list.size() > 2) return std::nullopt;
      return VDocProperty(std::move(list));
    }
    default:
      return std::nullopt;
  }
}

std::optional<VString> PropertyToCSS(eDocProperty id, const VDocProperty& value) {
  std::optional<VString> text = WriteCSSUnchecked(id, value);
  if (!text) return std::nullopt;
  // Only what reads back as the same value, written the same way, is said in CSS.
  std::optional<VDocProperty> back = PropertyFromCSS(id, *text);
  // A column count of 0 shows the check at work: it is written as "0", the reader refuses counts
  // below 1, and so nothing is returned. Comparing the second writing as well catches values that
  // compare equal but give different text.
  if (!back || !(*back == value) || WriteCSSUnchecked(id, *back) != text) return std::nullopt;
  return text;
}

// Integers are written as numbers even where CSS has keywords, so values without a keyword can
// still be expressed. An unknown property gives an empty string, which looks the same as an empty
// text value.
VString PropertyToQz(eDocProperty id, const VDocProperty& value) {
  const DocPropertyInfo* info = FindDocPropertyInfo(id);
  if (!info) return VString();
  VString text;
  auto join = [&text](const VString& word) {
    if (!text.IsEmpty()) text.AppendUniChar(u' ');
    text.AppendString(word);
  };
  switch (info->type) {
    case ePropValueType::kInteger:
      return VString::FromLong(value.GetSLONG());
    case ePropValueType::kColor:
      return HexWord(value.GetULONG());
    case ePropValueType::kReal:
      return VCSSUtil::NumberToCSS(value.GetReal());
    case ePropValueType::kText:
      // Text goes out without quotes or escapes, and PropertyFromQz takes it back unchanged,
      // blanks included. Any escaping for the surrounding format is left to the caller.
      return value.GetString();
    case ePropValueType::kTime:
      value.GetTime().GetXMLString(text);
      return text;
    case ePropValueType::kDimension:
      return LengthText(value.GetDimension());
    case ePropValueType::kRectDimension:
      for (eCSSSide side : kQzSideOrder) join(LengthText(value.GetRectDimension()[side]));
      return text;
    case ePropValueType::kRectInteger:
      for (eCSSSide side : kQzSideOrder) join(VString::FromLong(value.GetRectCSS()[side]));
      return text;
    case ePropValueType::kRectColor:
      for (eCSSSide side : kQzSideOrder) join(HexWord(static_cast<uLONG>(value.GetRectCSS()[side])));
      return text;
    case ePropValueType::kDimensionList:
      for (const VDimensionCSS& length : value.GetVectorDimension()) join(LengthText(length));
      return text;
    case ePropValueType::kIntegerList:
      for (sLONG number : value.GetVectorSLONG()) join(VString::FromLong(number));
      return text;
  }
  return text;
}

std::optional<VDocProperty> PropertyFromQz(eDocProperty id, const VString& text) {
  const DocPropertyInfo* info = FindDocPropertyInfo(id);
  if (!info) return std::nullopt;
  // Qz lengths are read with the default context and always strictly, so they do not depend on the
  // settings of the CSS being read.
  CSSReadContext exact;
  auto length = [id, &exact](const VString& word) -> std::optional<VDimensionCSS> {
    VDimensionCSS value;
    if (!value.FromStringCSS(word, exact.dpi, true, exact.fontSizeTWIPS, kCSSLengthNegativeAllowed, nullptr, true))
      return std::nullopt;
    (void)id;
    return value;
  };
  std::vector<VString> words = SplitWords(text);
  // The second parameter serves only to name the element type; its value is ignored. Unlike
  // ReadSides this fills in no missing sides: two words are refused, not doubled.
  auto rect = [&]<class Side>(auto read, Side) -> std::optional<std::array<Side, 4>> {
    if (words.size() != 4) return std::nullopt;
    std::array<Side, 4> sides;
    for (size_t i = 0; i < 4; ++i) {
      auto value = read(words[i]);
      if (!value) return std::nullopt;
      sides[i] = static_cast<Side>(*value);
    }
    return sides;
  };
  switch (info->type) {
    case ePropValueType::kInteger: {
      std::optional<sLONG> number = ReadInteger(text);
      if (!number) return std::nullopt;
      return VDocProperty(*number);
    }
    case ePropValueType::kColor: {
      std::optional<uLONG> color = ReadHexWord(text);
      if (!color) return std::nullopt;
      return VDocProperty::Unsigned(*color);
    }
    case ePropValueType::kReal: {
      double number = 0;
      if (!text.GetReal(number)) return std::nullopt;
      return VDocProperty(number);
    }
    case ePropValueType::kText:
      return VDocProperty(text);
    case ePropValueType::kTime: {
      VTime time;
      if (!time.FromXMLString(text)) return std::nullopt;
      return VDocProperty(time);
    }
    case ePropValueType::kDimension: {
      std::optional<VDimensionCSS> value = length(text);
      if (!value) return std::nullopt;
      return VDocProperty(*value);
    }
    case ePropValueType::kRectDimension: {
      auto sides = rect(length, VDimensionCSS());
      if (!sides) return std::nullopt;
      // No rotation is needed here, because PropertyToQz writes the sides in the order of the
      // structure.
      return VDocProperty(sRectDimensionCSS{(*sides)[0], (*sides)[1], (*sides)[2], (*sides)[3]});
    }
    case ePropValueType::kRectInteger:
    case ePropValueType::kRectColor: {
      auto sides = info->type == ePropValueType::kRectColor ? rect(
                                                                  [](const VString& w) -> std::optional<sLONG> {
                                                                    std::optional<uLONG> c = ReadHexWord(w);
                                                                    if (!c) return std::nullopt;
                                                                    return static_cast<sLONG>(*c);
                                                                  },
                                                                  sLONG())
                                                            : rect(ReadInteger, sLONG());
      if (!sides) return std::nullopt;
      return VDocProperty(sRectCSS{(*sides)[0], (*sides)[1], (*sides)[2], (*sides)[3]});
    }
    case ePropValueType::kDimensionList: {
      // The number of entries is not limited, and empty text gives an empty list, whereas the CSS
      // reader insists on one or two lengths.
      std::vector<VDimensionCSS> list;
      for (const VString& word : words) {
        std::optional<VDimensionCSS> value = length(word);
        if (!value) return std::nullopt;
        list.push_back(*value);
      }
      return VDocProperty(std::move(list));
    }
    case ePropValueType::kIntegerList: {
      std::vector<sLONG> list;
      for (const VString& word : words) {
        std::optional<sLONG> number = ReadInteger(word);
        if (!number) return std::nullopt;
        list.push_back(*number);
      }
      return VDocProperty(std::move(list));
    }
  }
  return std::nullopt;
}

VString QzName(eDocProperty id) {
  // These two share their CSS name with a node property. Names of their own keep them apart in the
  // Qz lookup, which holds a single entry per name.
  if (id == kDOC_PROP_TEXT_BACKGROUND_COLOR) return VString("text-background-color");
  if (id == kDOC_PROP_CHAR_VERTICAL_ALIGN) return VString("text-vertical-align");
  const DocPropertyInfo* info = FindDocPropertyInfo(id);
  if (!info) return VString();
  return VString(info->qzName.empty() ? info->cssName : info->qzName);
}

namespace {

// The table's names, looked up by hash: the readers ask for every declaration they meet.
struct PropertyNames {
  // A CSS name that node and character properties share (background-color, vertical-align)
  // has an entry for each.
  std::unordered_map<std::u16string, std::pair<const DocPropertyInfo*, const DocPropertyInfo*>> byCSSName;
  std::unordered_map<std::u16string, const DocPropertyInfo*> byQzName;

  PropertyNames() {
    for (const DocPropertyInfo& info : kDocPropertyTable) {
      if (!info.cssName.empty()) {
        // A name seen for the first time gets a pair of null pointers, and each table entry then
        // fills its own half. The loop variable has to stay a reference, since the address of the
        // table entry itself is stored.
        auto& [node, character] = byCSSName[VString(info.cssName).u16()];
        (IsCharacterProperty(info.id) ? character : node) = &info;
      }
      VString qz = QzName(info.id);
      // With emplace the first entry keeps a Qz name if another one repeats it.
      if (!qz.IsEmpty()) byQzName.emplace(qz.u16(), &info);
    }
  }
};

const PropertyNames& Names() {
  // The maps are built on the first call, and C++ guarantees that this happens once even with
  // several threads. They are constant afterwards, so lookups need no lock.
  static const PropertyNames names;
  return names;
}

}  // namespace

const DocPropertyInfo* FindPropertyByCSSName(const VString& cssName, bool characterContext) {
  const auto& byName = Names().byCSSName;
  // The match is exact, so the caller has to pass the name in the same letter case as the table.
  auto it = byName.find(cssName.u16());
  if (it == byName.end()) return nullptr;
  const auto& [node, character] = it->second;
  // A shared name is the character one on runs, the node one elsewhere.
  if (characterContext) return character ? character : node;
  // Each context falls back to the other kind, so a name that only character properties use is
  // found outside runs too. At least one half is set for every name in the map.
  return node ? node : character;
}

// Returns null for an unknown name. No context is needed, unlike in the CSS lookup, because QzName
// separates the shared names.
const DocPropertyInfo* FindPropertyByQzName(const VString& qzName) {
  const auto& byName = Names().byQzName;
  auto it = byName.find(qzName.u16());
  return it == byName.end() ? nullptr : it->second;
}

}  // namespace nubo::html
