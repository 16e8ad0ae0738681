/*
 * Keeps a moment as one signed count of milliseconds since 1970 in UTC, next to a null flag, and
 * works out calendar parts only when they are asked for. Parts and text go through JoinParts to
 * become a stamp; SplitStamp is the way back, for GetUTCTime and GetXMLString. Text is first
 * trimmed, then read field by field by ReadXMLTime, which also applies the UTC offset. The
 * functions that can fail compute into a local stamp and store it last, so a failure leaves the
 * time as it was.
 */
#include "toolbox/core/VTime.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace nubo {
namespace {

using namespace std::chrono;

constexpr sLONG8 kMillisecondsPerSecond = 1000;
constexpr sLONG kHoursPerDay = 24;
constexpr sLONG kMinutesPerHour = 60;
constexpr sLONG kSecondsPerMinute = 60;
constexpr sLONG kMonthsPerYear = 12;
constexpr sLONG kFractionDigits = 3;  // milliseconds

// The stamps of the first and the last millisecond that a time may hold.
sLONG8 FirstStamp() {
  // Computed at the first call and kept. The value is negative, -62135596800000, since the year 1
  // lies before 1970.
  static const sLONG8 first =
      duration_cast<milliseconds>(sys_days(year(VTime::kMinYear) / January / 1).time_since_epoch()).count();
  return first;
}
sLONG8 LastStamp() {
  // One millisecond before the year after the last one begins, so 9999-12-31T23:59:59.999Z is
  // still in range.
  static const sLONG8 last =
      duration_cast<milliseconds>(sys_days(year(VTime::kMaxYear + 1) / January / 1).time_since_epoch()).count() - 1;
  return last;
}
bool IsInRange(sLONG8 stamp) { return stamp >= FirstStamp() && stamp <= LastStamp(); }

struct Parts {
  sLONG year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Takes any stamp, negative ones too, and does not check the range.
Parts SplitStamp(sLONG8 stamp) {
  sys_time<milliseconds> moment{milliseconds(stamp)};
  // Rounds down, not toward zero, so that the time of day is not negative before 1970: stamp -1
  // falls on 1969-12-31 with 86399999 ms left, which is 23:59:59.999.
  sys_days date = floor<days>(moment);
  year_month_day ymd(date);
  hh_mm_ss<milliseconds> time(moment - date);
  Parts parts;
  parts.year = static_cast<int>(ymd.year());
  parts.month = static_cast<sLONG>(static_cast<unsigned>(ymd.month()));
  parts.day = static_cast<sLONG>(static_cast<unsigned>(ymd.day()));
  parts.hour = static_cast<sLONG>(time.hours().count());
  parts.minute = static_cast<sLONG>(time.minutes().count());
  parts.second = static_cast<sLONG>(time.seconds().count());
  parts.millisecond = static_cast<sLONG>(time.subseconds().count());
  return parts;
}

// The stamp of valid parts; false when a part is out of its range.
bool JoinParts(const Parts& parts, sLONG8& outStamp) {
  // Hour 24 and a leap second written as 60 are refused here. The lower bounds on month and day
  // must come before the casts to unsigned below.
  if (parts.year < VTime::kMinYear || parts.year > VTime::kMaxYear || parts.month < 1 || parts.month > kMonthsPerYear ||
      parts.day < 1 || parts.hour < 0 || parts.hour >= kHoursPerDay || parts.minute < 0 ||
      parts.minute >= kMinutesPerHour || parts.second < 0 || parts.second >= kSecondsPerMinute ||
      parts.millisecond < 0 || parts.millisecond >= kMillisecondsPerSecond)
    return false;
  year_month_day ymd{year(parts.year), month(static_cast<unsigned>(parts.month)),
                     day(static_cast<unsigned>(parts.day))};
  // The calendar check that knows month lengths and leap years: 30 February gets past the tests
  // above and fails here.
  if (!ymd.ok()) return false;
  auto moment = sys_days(ymd) + hours(parts.hour) + minutes(parts.minute) + seconds(parts.second) +
                milliseconds(parts.millisecond);
  outStamp = duration_cast<milliseconds>(moment.time_since_epoch()).count();
  return true;
}

// A reader of ISO 8601 text, one field at a time.
class XMLTimeReader {
 public:
  // Keeps a reference, so the text must outlive the reader.
  explicit XMLTimeReader(const VString& text) : fText(text) {}

  bool AtEnd() const { return fPosition >= fText.GetLength(); }
  // Moves on only when the character matches; a failed Take leaves the position alone, which lets
  // callers try alternatives in turn.
  bool Take(UniChar c) {
    if (AtEnd() || fText[fPosition] != c) return false;
    ++fPosition;
    return true;
  }
  bool TakeEither(UniChar a, UniChar b) { return Take(a) || Take(b); }
  // The 0 given at the end is no digit, so the digit loops stop there without a length test of
  // their own.
  UniChar Peek() const { return AtEnd() ? 0 : fText[fPosition]; }
  static bool IsDigit(UniChar c) { return c >= u'0' && c <= u'9'; }
  // Exactly `count` digits.
  bool Number(int count, sLONG& outValue) {
    sLONG value = 0;
    for (int i = 0; i < count; ++i) {
      if (!IsDigit(Peek())) return false;
      value = value * 10 + (fText[fPosition++] - u'0');
    }
    outValue = value;
    return true;
  }
  // One digit or more, read as milliseconds; digits past the third are dropped.
  bool Fraction(sLONG& outMilliseconds) {
    if (!IsDigit(Peek())) return false;
    sLONG value = 0;
    int digits = 0;
    for (; IsDigit(Peek()); ++fPosition, ++digits) {
      // Digits past the third are still stepped over, so that the zone after them can be read:
      // ".1239" gives 123.
      if (digits < kFractionDigits) value = value * 10 + (fText[fPosition] - u'0');
    }
    // Pads short fractions to milliseconds: ".5" is read as 5 and becomes 50, then 500.
    for (; digits < kFractionDigits; ++digits) value *= 10;
    outMilliseconds = value;
    return true;
  }

 private:
  const VString& fText;
  VIndex fPosition = 0;
};

constexpr int kYearDigits = 4;
constexpr int kFieldDigits = 2;

bool ReadXMLTime(const VString& text, sLONG8& outStamp) {
  XMLTimeReader reader(text);
  Parts parts;
  if (!reader.Number(kYearDigits, parts.year) || !reader.Take(u'-') || !reader.Number(kFieldDigits, parts.month) ||
      !reader.Take(u'-') || !reader.Number(kFieldDigits, parts.day))
    return false;
  // Stays 0 for a date alone, for "Z" and for text without a zone, all of which count as UTC.
  sLONG offsetMinutes = 0;
  if (reader.TakeEither(u'T', u't')) {
    if (!reader.Number(kFieldDigits, parts.hour) || !reader.Take(u':') || !reader.Number(kFieldDigits, parts.minute))
      return false;
    if (reader.Take(u':')) {
      if (!reader.Number(kFieldDigits, parts.second)) return false;
      // Once a point or comma is there, at least one digit must follow, so "12:00:00." fails.
      if (reader.TakeEither(u'.', u',') && !reader.Fraction(parts.millisecond)) return false;
    }
    if (!reader.TakeEither(u'Z', u'z') && !reader.AtEnd()) {
      // The sign is looked at before it is taken, because TakeEither does not tell which of the
      // two it found.
      UniChar sign = reader.Peek();
      if (!reader.TakeEither(u'+', u'-')) return false;
      sLONG offsetHours = 0, offsetMinutesPart = 0;
      if (!reader.Number(kFieldDigits, offsetHours)) return false;
      if (!reader.AtEnd()) {
        // The result is ignored because the colon is optional: "+02:00" and "+0200" both give 120
        // minutes.
        reader.Take(u':');
        if (!reader.Number(kFieldDigits, offsetMinutesPart)) return false;
      }
      if (offsetHours >= kHoursPerDay || offsetMinutesPart >= kMinutesPerHour) return false;
      offsetMinutes = offsetHours * kMinutesPerHour + offsetMinutesPart;
      // Negates the total rather than the hours, so "-00:30" gives -30 although its hours are 0.
      if (sign == u'-') offsetMinutes = -offsetMinutes;
    }
  }
  // Refuses anything left over, such as a "Z" straight after a date without a time.
  if (!reader.AtEnd()) return false;
  sLONG8 local = 0;
  if (!JoinParts(parts, local)) return false;
  // The text gives local time at the offset; UTC is that much earlier.
  sLONG8 stamp = local - sLONG8(offsetMinutes) * kSecondsPerMinute * kMillisecondsPerSecond;
  // Checked again after the offset: 0001-01-01T00:00+01:00 has valid parts, but in UTC it falls in
  // the year before the first.
  if (!IsInRange(stamp)) return false;
  outStamp = stamp;
  return true;
}

}  // namespace

VTime VTime::Now() {
  VTime now;
  now.FromSystemTime();
  return now;
}

void VTime::FromSystemTime() {
  fStamp = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  fIsNull = false;
}

bool VTime::FromUTCTime(sLONG year, sLONG month, sLONG day, sLONG hour, sLONG minute, sLONG second, sLONG millisecond) {
  sLONG8 stamp = 0;
  if (!JoinParts({year, month, day, hour, minute, second, millisecond}, stamp)) return false;
  fStamp = stamp;
  fIsNull = false;
  return true;
}

void VTime::GetUTCTime(sLONG& year, sLONG& month, sLONG& day, sLONG& hour, sLONG& minute, sLONG& second,
                       sLONG& millisecond) const {
  // A null time must not be split, as its stamp of 0 would come out as 1970-01-01.
  Parts parts = fIsNull ? Parts() : SplitStamp(fStamp);
  year = parts.year;
  month = parts.month;
  day = parts.day;
  hour = parts.hour;
  minute = parts.minute;
  second = parts.second;
  millisecond = parts.millisecond;
}

bool VTime::FromStamp(sLONG8 milliseconds) {
  if (!IsInRange(milliseconds)) return false;
  fStamp = milliseconds;
  fIsNull = false;
  return true;
}

bool VTime::AddSeconds(sLONG8 seconds) {
  // Past this many seconds every move leaves the years a time may hold.
  constexpr sLONG8 kMaxSecondsMove = sLONG8(1) << 40;
  // Also keeps the multiplication below from overflowing: 2^40 seconds, some 34,800 years, is
  // about 1.1e15 ms and fits in 64 bits.
  if (seconds > kMaxSecondsMove || seconds < -kMaxSecondsMove) return false;
  return AddMilliseconds(seconds * kMillisecondsPerSecond);
}

bool VTime::AddMilliseconds(sLONG8 milliseconds) {
  if (fIsNull) return false;
  sLONG8 moved = 0;
  // The sum is tested for overflow first, since a huge move could otherwise wrap round to a stamp
  // that looks valid.
  if (__builtin_add_overflow(fStamp, milliseconds, &moved) || !IsInRange(moved)) return false;
  fStamp = moved;
  return true;
}

void VTime::GetXMLString(VString& outText, uLONG options) const {
  if (fIsNull) {
    outText.Clear();
    return;
  }
  Parts p = SplitStamp(fStamp);
  // The longer form takes 24 characters and the closing zero for a four-digit year.
  char buffer[32];
  if (options & kXMLTimeNoMilliseconds) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.year, p.month, p.day, p.hour,
                  p.minute, p.second, p.millisecond);
  }
  outText = VString(buffer);
}

bool VTime::FromXMLString(const VString& text) {
  VString trimmed = text;
  trimmed.TrimSpaces();
  sLONG8 stamp = 0;
  if (!ReadXMLTime(trimmed, stamp)) return false;
  fStamp = stamp;
  fIsNull = false;
  return true;
}

std::strong_ordering VTime::operator<=>(const VTime& other) const {
  // The operands are swapped on purpose: with this time null and the other not, false <=> true
  // gives less, so null sorts first. Two nulls are equal.
  if (fIsNull || other.fIsNull) return other.fIsNull <=> fIsNull;
  return fStamp <=> other.fStamp;
}

}  // namespace nubo
