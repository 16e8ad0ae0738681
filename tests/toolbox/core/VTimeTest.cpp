/*
 * Checks the time class, which holds either null or a moment in UTC, to the millisecond, within
 * the years 1 to 9999. Times are built from XML text, from parts, from a stamp or from the system
 * clock, and mostly compared through the text written back. The stamp counts milliseconds from the
 * start of 1970 and is negative before it. A call that cannot give a valid moment returns false
 * and leaves the old value, null included, as it was.
 */
#include "toolbox/core/VTime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace nubo {
namespace {

std::string XML(const VTime& time, uLONG options = kXMLTimeWithMilliseconds) {
  VString text;
  time.GetXMLString(text, options);
  return text.ToUTF8();
}

TEST(VTime, ReadsISO8601AndWritesItInUTC) {
  struct Case {
    const char* text;
    const char* utc;  // written with milliseconds
  } cases[] = {
      {"2018-01-01T00:00:00Z", "2018-01-01T00:00:00.000Z"},
      {"2018-01-01T00:00:00.123Z", "2018-01-01T00:00:00.123Z"},
      {"2018-01-01T00:00:00.5z", "2018-01-01T00:00:00.500Z"},
      {"2018-01-01T00:00:00,98765Z", "2018-01-01T00:00:00.987Z"},  // past milliseconds: dropped
      {"2018-06-30T23:30:00+02:00", "2018-06-30T21:30:00.000Z"},
      {"2018-06-30T23:30:00-0530", "2018-07-01T05:00:00.000Z"},
      {"2019-01-01T00:30:00+01", "2018-12-31T23:30:00.000Z"},
      {"2020-02-29T12:00", "2020-02-29T12:00:00.000Z"},  // no seconds, no zone: UTC
      {"  2020-02-29  ", "2020-02-29T00:00:00.000Z"},
      {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
      {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
      {"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z"},
  };
  // The zone offset is subtracted to get UTC: 23:30 at -05:30 becomes 05:00 the next day, and
  // 00:30 at +01 falls back into the previous year. The written form is then read again and must
  // give the same moment.
  for (const Case& c : cases) {
    VTime time;
    ASSERT_TRUE(time.FromXMLString(c.text)) << c.text;
    EXPECT_EQ(XML(time), c.utc) << c.text;
    VTime again;
    ASSERT_TRUE(again.FromXMLString(VString(c.utc)));
    EXPECT_EQ(again, time) << c.text;
  }
  VTime time;
  ASSERT_TRUE(time.FromXMLString("2018-01-01T00:00:00.999Z"));
  // The milliseconds are cut, not rounded: .999 stays in second 00.
  EXPECT_EQ(XML(time, kXMLTimeNoMilliseconds), "2018-01-01T00:00:00Z");
}

TEST(VTime, RefusesAnyOtherTextAndKeepsItsValue) {
  // Many rows are one step away from a valid form. A zone may be hours alone, as +01 above, but
  // not one digit or an open colon; an hour without minutes is refused. The two rows at the ends
  // of the range have valid fields and fail only once the offset is applied.
  const char* bad[] = {
      "",
      "2018",
      "2018-1-01",
      "18-01-01",
      "2018-13-01",
      "2018-00-10",
      "2018-02-30",
      "2019-02-29",
      "2018-01-01T",
      "2018-01-01T10",
      "2018-01-01T24:00:00Z",
      "2018-01-01T10:60Z",
      "2018-01-01T10:00:60Z",
      "2018-01-01T10:00:00.Z",
      "2018-01-01T10:00:00+25:00",
      "2018-01-01T10:00:00+05:",
      "2018-01-01T10:00:00+5",
      "2018-01-01T10:00:00Zjunk",
      "2018-01-01Z",
      "2018-01-01 10:00:00Z",
      "0001-01-01T00:00:00+00:01",  // before the first year
      "9999-12-31T23:59:59-00:01",  // after the last
      "0000-06-01T00:00:00Z",
      "\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x91\xEF\xBC\x98-01-01",  // full-width digits
  };
  for (const char* text : bad) {
    VTime time;
    // A valid value unlike any in the list, so a parser that stored some fields before it failed
    // would be noticed.
    ASSERT_TRUE(time.FromUTCTime(2000, 5, 6, 7, 8, 9, 10));
    VTime before = time;
    EXPECT_FALSE(time.FromXMLString(VString::FromUTF8(text))) << text;
    EXPECT_EQ(time, before) << text;
  }
  VTime null;
  EXPECT_FALSE(null.FromXMLString("nonsense"));
  EXPECT_TRUE(null.IsNull());
}

TEST(VTime, BuildsFromPartsAndGivesThemBack) {
  VTime time;
  ASSERT_TRUE(time.FromUTCTime(2024, 2, 29, 23, 59, 58, 250));
  sLONG year, month, day, hour, minute, second, millisecond;
  time.GetUTCTime(year, month, day, hour, minute, second, millisecond);
  EXPECT_EQ((std::vector<sLONG>{year, month, day, hour, minute, second, millisecond}),
            (std::vector<sLONG>{2024, 2, 29, 23, 59, 58, 250}));

  struct Parts {
    sLONG year, month, day, hour, minute, second, millisecond;
  } invalid[] = {{2023, 2, 29, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0},   {2024, 1, 1, 24, 0, 0, 0},
                 {2024, 1, 1, 0, -1, 0, 0}, {2024, 1, 1, 0, 0, 0, 1000}, {0, 1, 1, 0, 0, 0, 0},
                 {10000, 1, 1, 0, 0, 0, 0}};
  for (const Parts& p : invalid) {
    // Each row starts from a fresh copy, so a value damaged by one row cannot hide or cause a
    // failure in the next.
    VTime kept = time;
    EXPECT_FALSE(kept.FromUTCTime(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond))
        << p.year << "-" << p.month << "-" << p.day;
    EXPECT_EQ(kept, time);
  }

  VTime epoch;
  ASSERT_TRUE(epoch.FromUTCTime(1970, 1, 1, 0, 0, 0, 0));
  EXPECT_EQ(epoch.GetStamp(), 0);
  // One millisecond before 1970: the parts must be rounded down to the day before, not towards
  // zero.
  ASSERT_TRUE(epoch.FromStamp(-1));
  EXPECT_EQ(XML(epoch), "1969-12-31T23:59:59.999Z");
}

TEST(VTime, MovesBySecondsWithinItsYears) {
  VTime time;
  ASSERT_TRUE(time.FromUTCTime(2024, 2, 28, 12, 0, 0, 0));
  constexpr sLONG8 kDay = sLONG8{24} * 60 * 60;
  ASSERT_TRUE(time.AddSeconds(kDay));
  EXPECT_EQ(XML(time, kXMLTimeNoMilliseconds), "2024-02-29T12:00:00Z");
  // From 29 February back two days to the 27th; the step forward above landed on the leap day.
  ASSERT_TRUE(time.AddSeconds(-2 * kDay));
  EXPECT_EQ(XML(time, kXMLTimeNoMilliseconds), "2024-02-27T12:00:00Z");

  VTime last;
  ASSERT_TRUE(last.FromXMLString("9999-12-31T23:59:59Z"));
  VTime kept = last;
  // The last second of year 9999 is the limit, so one more second is refused.
  EXPECT_FALSE(last.AddSeconds(1));
  EXPECT_EQ(last, kept);
  // Turning this many seconds into milliseconds would overflow 64 bits, so the range has to be
  // checked before multiplying.
  EXPECT_FALSE(last.AddSeconds(INT64_MAX)) << "no overflow";
  EXPECT_FALSE(last.AddSeconds(INT64_MIN));
  EXPECT_EQ(last, kept);

  VTime null;
  EXPECT_FALSE(null.AddSeconds(1));
  EXPECT_TRUE(null.IsNull());
}

TEST(VTime, OrdersNullFirstAndComparesByMoment) {
  VTime null, early, late, same;
  ASSERT_TRUE(early.FromXMLString("2018-01-01T00:00:00Z"));
  ASSERT_TRUE(late.FromXMLString("2018-01-01T00:00:00.001Z"));
  // 01:00 at +01:00 is midnight UTC, so it equals early although the texts differ.
  ASSERT_TRUE(same.FromXMLString("2018-01-01T01:00:00+01:00"));
  EXPECT_LT(null, early);
  EXPECT_LT(early, late);
  EXPECT_EQ(early, same);
  EXPECT_EQ(null, VTime());
  EXPECT_NE(null, VTime::Now());
  EXPECT_EQ(XML(null), "");
  // Null gives the same stamp as the start of 1970, so a stamp alone cannot tell them apart;
  // IsNull can.
  EXPECT_EQ(null.GetStamp(), 0);
  early.SetNull();
  EXPECT_EQ(early, null);
}

TEST(VTime, TakesTheSystemTime) {
  // Reads the clock before and after the call, so the result only has to lie between the two. The
  // limits are included, as all three may fall in the same millisecond.
  auto before =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  VTime now;
  now.FromSystemTime();
  auto after =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  EXPECT_FALSE(now.IsNull());
  EXPECT_GE(now.GetStamp(), before);
  EXPECT_LE(now.GetStamp(), after);
}

}  // namespace
}  // namespace nubo
