// VTime: a moment in UTC, to the millisecond, from 0001-01-01 to 9999-12-31; or null.
#pragma once

#include <compare>

#include "toolbox/core/Types.h"
#include "toolbox/core/VString.h"

namespace nubo {

// Options of VTime::GetXMLString.
enum EXMLTimeOptions : uLONG {
  kXMLTimeWithMilliseconds = 0,  // "2018-01-01T00:00:00.000Z"
  kXMLTimeNoMilliseconds = 1,    // "2018-01-01T00:00:00Z"
};

class VTime {
 public:
  static constexpr sLONG kMinYear = 1;
  static constexpr sLONG kMaxYear = 9999;

  // A null time: before every other, and without parts.
  VTime() = default;
  static VTime Now();

  bool IsNull() const { return fIsNull; }
  void SetNull() { *this = VTime(); }

  // Sets the time to now.
  void FromSystemTime();
  // Sets the time from its parts (month and day from 1); false, with the time unchanged, when
  // a part is out of its range or the day is not in the month.
  bool FromUTCTime(sLONG year, sLONG month, sLONG day, sLONG hour, sLONG minute, sLONG second, sLONG millisecond);
  // The parts; all 0 for a null time.
  void GetUTCTime(sLONG& year, sLONG& month, sLONG& day, sLONG& hour, sLONG& minute, sLONG& second,
                  sLONG& millisecond) const;

  // Milliseconds since 1970-01-01T00:00:00Z; 0 for a null time. FromStamp is false, with the
  // time unchanged, outside the years above.
  sLONG8 GetStamp() const { return fIsNull ? 0 : fStamp; }
  bool FromStamp(sLONG8 milliseconds);

  // Moves the time; false, with the time unchanged, when it is null or would leave the years
  // above.
  bool AddSeconds(sLONG8 seconds);
  bool AddMilliseconds(sLONG8 milliseconds);

  // ISO 8601 in UTC, "2018-01-01T00:00:00Z", with milliseconds unless the options say not;
  // empty for a null time.
  void GetXMLString(VString& outText, uLONG options = kXMLTimeWithMilliseconds) const;
  // Reads ISO 8601: a date "YYYY-MM-DD", optionally followed by "T", "HH:MM", optional ":SS"
  // and an optional fraction of a second (read to the millisecond), and then "Z", an offset
  // "+HH:MM", "-HH:MM", "+HHMM" or "+HH", or nothing (UTC). White space around is allowed.
  // False, with the time unchanged, for any other text.
  bool FromXMLString(const VString& text);

  bool operator==(const VTime& other) const = default;
  std::strong_ordering operator<=>(const VTime& other) const;

 private:
  bool fIsNull = true;
  sLONG8 fStamp = 0;
};

}  // namespace nubo
