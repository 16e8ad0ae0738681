// The text of list markers: bullets, and numbers in each numbering the list styles name.
#include <array>
#include <string_view>

#include "toolbox/document/DocEnums.h"
#include "toolbox/layout/VDocParagraphLayout.h"

namespace nubo {

namespace {

// What follows a number in its marker.
constexpr UniChar kNumberSuffix = u'.';
// Above this the table would need a fourth M in a row; FormatNumber writes such numbers in
// decimal.
constexpr sLONG kRomanMax = 3999;

// One step of an additive numbering: the symbol is written once for each time its weight fits into
// what is left of the number. Tables must run from heaviest to lightest and end at weight 1, or a
// remainder would be dropped.
struct Additive {
  sLONG weight;
  std::u16string_view symbol;
};

// Additive numberings, heaviest symbol first, with the largest number each can write.
constexpr Additive kArmenian[] = {
    {9000, u"\u0554"}, {8000, u"\u0553"}, {7000, u"\u0552"}, {6000, u"\u0551"}, {5000, u"\u0550"}, {4000, u"\u054F"},
    {3000, u"\u054E"}, {2000, u"\u054D"}, {1000, u"\u054C"}, {900, u"\u054B"},  {800, u"\u054A"},  {700, u"\u0549"},
    {600, u"\u0548"},  {500, u"\u0547"},  {400, u"\u0546"},  {300, u"\u0545"},  {200, u"\u0544"},  {100, u"\u0543"},
    {90, u"\u0542"},   {80, u"\u0541"},   {70, u"\u0540"},   {60, u"\u053F"},   {50, u"\u053E"},   {40, u"\u053D"},
    {30, u"\u053C"},   {20, u"\u053B"},   {10, u"\u053A"},   {9, u"\u0539"},    {8, u"\u0538"},    {7, u"\u0537"},
    {6, u"\u0536"},    {5, u"\u0535"},    {4, u"\u0534"},    {3, u"\u0533"},    {2, u"\u0532"},    {1, u"\u0531"}};
// 9000 + 900 + 90 + 9: each symbol used once. Anything larger would have to repeat the heaviest
// symbol.
constexpr sLONG kArmenianMax = 9999;

constexpr Additive kGeorgian[] = {
    {10000, u"\u10F5"}, {9000, u"\u10F0"}, {8000, u"\u10EF"}, {7000, u"\u10F4"}, {6000, u"\u10EE"}, {5000, u"\u10ED"},
    {4000, u"\u10EC"},  {3000, u"\u10EB"}, {2000, u"\u10EA"}, {1000, u"\u10E9"}, {900, u"\u10E8"},  {800, u"\u10E7"},
    {700, u"\u10E6"},   {600, u"\u10E5"},  {500, u"\u10E4"},  {400, u"\u10F3"},  {300, u"\u10E2"},  {200, u"\u10E1"},
    {100, u"\u10E0"},   {90, u"\u10DF"},   {80, u"\u10DE"},   {70, u"\u10DD"},   {60, u"\u10F2"},   {50, u"\u10DC"},
    {40, u"\u10DB"},    {30, u"\u10DA"},   {20, u"\u10D9"},   {10, u"\u10D8"},   {9, u"\u10D7"},    {8, u"\u10F1"},
    {7, u"\u10D6"},     {6, u"\u10D5"},    {5, u"\u10D4"},    {4, u"\u10D3"},    {3, u"\u10D2"},    {2, u"\u10D1"},
    {1, u"\u10D0"}};
// 10000 + 9000 + 900 + 90 + 9, the most the table writes without repeating a symbol.
constexpr sLONG kGeorgianMax = 19999;

// Fifteen and sixteen are written 9+6 and 9+7, never as spellings of the divine name.
constexpr Additive kHebrew[] = {
    {400, u"\u05EA"},      {300, u"\u05E9"},      {200, u"\u05E8"},      {100, u"\u05E7"},      {90, u"\u05E6"},
    {80, u"\u05E4"},       {70, u"\u05E2"},       {60, u"\u05E1"},       {50, u"\u05E0"},       {40, u"\u05DE"},
    {30, u"\u05DC"},       {20, u"\u05DB"},       {19, u"\u05D9\u05D8"}, {18, u"\u05D9\u05D7"}, {17, u"\u05D9\u05D6"},
    {16, u"\u05D8\u05D6"}, {15, u"\u05D8\u05D5"}, {10, u"\u05D9"},       {9, u"\u05D8"},        {8, u"\u05D7"},
    {7, u"\u05D6"},        {6, u"\u05D5"},        {5, u"\u05D4"},        {4, u"\u05D3"},        {3, u"\u05D2"},
    {2, u"\u05D1"},        {1, u"\u05D0"}};
// Symbols do repeat here, as the heaviest is only 400: 1000 is written as 400 + 400 + 200.
constexpr sLONG kHebrewMax = 10999;

// The subtractive pairs are entries of their own, so plain greedy subtraction gives IX for 9
// rather than VIIII. 1994 becomes M, CM, XC, IV.
constexpr Additive kRoman[] = {{1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"},
                               {90, u"XC"},  {50, u"L"},   {40, u"XL"}, {10, u"X"},   {9, u"IX"},
                               {5, u"V"},    {4, u"IV"},   {1, u"I"}};

constexpr std::u16string_view kLowerLatin = u"abcdefghijklmnopqrstuvwxyz";
constexpr std::u16string_view kUpperLatin = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Without the final sigma.
constexpr std::u16string_view kLowerGreek = u"αβγδεζηθικλμνξοπρστυφχψω";
// The order of the characters is the order of counting, and the length is the base: after the 48
// here, item 49 is ああ.
constexpr std::u16string_view kHiragana =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわゐゑをん";
constexpr std::u16string_view kKatakana =
    u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヰヱヲン";
// Ideographic digits, written digit by digit.
constexpr std::u16string_view kCJKDigits = u"〇一二三四五六七八九";

// Pads a single digit only: 7 gives 07 and 0 gives 00, while 10 and -3 stay as they are.
VString Decimal(sLONG number, bool leadingZero) {
  VString text;
  if (leadingZero && number >= 0 && number < 10) text.AppendUniChar(u'0');
  text.AppendLong(number);
  return text;
}

// Greedy: takes the heaviest symbol that still fits until nothing is left. Zero or a negative
// number gives empty text, so FormatNumber sends those to Decimal instead.
VString AdditiveNumber(const Additive* symbols, size_t count, sLONG number) {
  VString text;
  for (size_t i = 0; i < count && number > 0; ++i)
    while (number >= symbols[i].weight) {
      // A symbol may be several characters long, such as CM or the Hebrew 15, so it is appended
      // with its length.
      text.AppendUniChars(symbols[i].symbol.data(), static_cast<VIndex>(symbols[i].symbol.size()));
      number -= symbols[i].weight;
    }
  return text;
}

// Takes the table's length from its type, so that a caller can't pass a count that doesn't match.
template <size_t N>
VString AdditiveNumber(const Additive (&symbols)[N], sLONG number) {
  return AdditiveNumber(symbols, N, number);
}

// a, b, ... z, aa, ab ...: bijective numeration over the alphabet.
VString Alphabetic(std::u16string_view alphabet, sLONG number) {
  std::u16string digits;
  const auto base = static_cast<sLONG>(alphabet.size());
  // Digits come out last first, hence the insertion at the front. Subtracting 1 is what leaves the
  // system without a zero: for 28 in a 26-letter alphabet, 27 % 26 gives b, then n is 1 and gives
  // a, so the text is ab; 26 gives z alone.
  for (sLONG n = number; n > 0; n = (n - 1) / base) digits.insert(digits.begin(), alphabet[(n - 1) % base]);
  return VString(digits);
}

// Needs a number of 0 or more: a minus sign would index outside the digits. 105 becomes 一〇五.
VString CJKDigits(sLONG number) {
  VString text;
  for (char digit : std::to_string(number)) text.AppendUniChar(kCJKDigits[static_cast<size_t>(digit - '0')]);
  return text;
}

// Gives the number without its suffix. A number outside what a style can write falls back to plain
// decimal, so an item still shows its number.
VString FormatNumber(sLONG type, sLONG number) {
  const bool positive = number > 0;
  switch (type) {
    case kListStyleDecimalLeadingZero:
      return Decimal(number, true);
    case kListStyleLowerLatin:
      return positive ? Alphabetic(kLowerLatin, number) : Decimal(number, false);
    case kListStyleUpperLatin:
      return positive ? Alphabetic(kUpperLatin, number) : Decimal(number, false);
    case kListStyleLowerRoman:
      // The table holds capitals only; the lower-case style lowers the finished text.
      return positive && number <= kRomanMax ? AdditiveNumber(kRoman, number).Lowered() : Decimal(number, false);
    case kListStyleUpperRoman:
      return positive && number <= kRomanMax ? AdditiveNumber(kRoman, number) : Decimal(number, false);
    case kListStyleLowerGreek:
      return positive ? Alphabetic(kLowerGreek, number) : Decimal(number, false);
    case kListStyleArmenian:
      return positive && number <= kArmenianMax ? AdditiveNumber(kArmenian, number) : Decimal(number, false);
    case kListStyleGeorgian:
      return positive && number <= kGeorgianMax ? AdditiveNumber(kGeorgian, number) : Decimal(number, false);
    case kListStyleHebrew:
      return positive && number <= kHebrewMax ? AdditiveNumber(kHebrew, number) : Decimal(number, false);
    case kListStyleHiragana:
      return positive ? Alphabetic(kHiragana, number) : Decimal(number, false);
    case kListStyleKatakana:
      return positive ? Alphabetic(kKatakana, number) : Decimal(number, false);
    case kListStyleCJKIdeographic:
      // Zero is allowed here, unlike in the other non-decimal styles, because the digits include a
      // sign for it.
      return number >= 0 ? CJKDigits(number) : Decimal(number, false);
    default:  // decimal, decimal-greek
      return Decimal(number, false);
  }
}

}  // namespace

namespace {

// The character each bullet style shows.
constexpr struct {
  sLONG style;
  char16_t bullet;
} kListBullets[] = {{kListStyleDisc, u'\u2022'},         {kListStyleCircle, u'\u25E6'},  {kListStyleSquare, u'\u25AA'},
                    {kListStyleHollowSquare, u'\u25A1'}, {kListStyleDiamond, u'\u25C6'}, {kListStyleClub, u'\u2663'}};

}  // namespace

// Empty text means that the style is no bullet; FormatListMarker relies on this to tell bullets
// from numbers.
VString GetListBullet(sLONG listStyleType) {
  for (const auto& entry : kListBullets)
    if (entry.style == listStyleType) return VString(std::u16string_view(&entry.bullet, 1));
  return VString();
}

// A bullet ignores the number and gets no suffix. A style that is neither a bullet nor numbered
// gives empty text. Otherwise the suffix follows the number, also after a decimal fallback: upper
// Roman gives IV. for 4 and 4000. for 4000.
VString FormatListMarker(sLONG listStyleType, sLONG number) {
  if (VString bullet = GetListBullet(listStyleType); !bullet.IsEmpty()) return bullet;
  if (!IsNumberedListStyle(listStyleType)) return VString();
  VString text = FormatNumber(listStyleType, number);
  text.AppendUniChar(kNumberSuffix);
  return text;
}

}  // namespace nubo
