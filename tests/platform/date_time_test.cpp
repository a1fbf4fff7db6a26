/*
 * Checks that text becomes a DateTime only when it names a real moment in one exact layout, and
 * that adding seconds carries into days, months and years with the weekday kept in step.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

namespace tsumugi {
namespace {

TEST(DateTimeTest, ParsesRealMomentsWithTheirWeekday) {
  // The last field is the weekday counted from Sunday as 0, so this Saturday gives 6.
  EXPECT_EQ(ParseDateTime("2000-01-01T00:00:00"), (DateTime{2000, 1, 1, 0, 0, 0, 6}));
  EXPECT_EQ(ParseDateTime("2024-02-29T23:59:59"), (DateTime{2024, 2, 29, 23, 59, 59, 4}));
  EXPECT_EQ(ParseDateTime("1970-01-01T12:30:05"), (DateTime{1970, 1, 1, 12, 30, 5, 4}));
}

TEST(DateTimeTest, RejectsWhatIsNoMoment) {
  // "+200" has the right length for a year, so a length check alone would let it through.
  for (const char* text :
       {"", "2000-01-01", "2000-01-01 00:00:00", "2000-01-01T00:00:00Z", "2000-1-01T00:00:00",
        "2000-01-01T0a:00:00", "2023-02-29T00:00:00", "2000-13-01T00:00:00", "2000-00-10T00:00:00",
        "2000-04-31T00:00:00", "2000-01-01T24:00:00", "2000-01-01T00:60:00", "2000-01-01T00:00:60",
        "1969-12-31T23:59:59", "+200-01-01T00:00:00"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseDateTime(text));
  }
}

TEST(DateTimeTest, AddsSecondsAcrossDaysMonthsAndYears) {
  const DateTime eve{1999, 12, 31, 23, 59, 30, 5};
  EXPECT_EQ(AddSeconds(eve, 0), eve);
  EXPECT_EQ(AddSeconds(eve, 30), (DateTime{2000, 1, 1, 0, 0, 0, 6}));
  // The 30 seconds reach midnight; 59 days more are 31 of January and 28 of February, landing on
  // the leap day.
  EXPECT_EQ(AddSeconds(eve, 30 + 59 * 86400), (DateTime{2000, 2, 29, 0, 0, 0, 2}));
  EXPECT_EQ(AddSeconds(eve, 30 + 366 * 86400ull), (DateTime{2001, 1, 1, 0, 0, 0, 1}));
}

}  // namespace
}  // namespace tsumugi
