/*
 * Checks the text form, strict parsing, calendar arithmetic and replaceable time source of the
 * clock. Moments are built from parts by a helper, moved or parsed, and compared as values or
 * through their text. The last test swaps the source that Clock::Now() reads for everyone, so it
 * puts the device clock back before it ends.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::Clock;
using engine::DateTime;

namespace {
// Builds a moment that must exist. Impossible parts fail the running test and yield a default
// DateTime, so the caller goes on without reading an empty optional.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  auto t = DateTime::FromParts(y, mo, d, h, mi, s);
  EXPECT_TRUE(t.has_value());
  return t.value_or(DateTime());
}
}  // namespace

TEST(Clock, TextRoundTrips) {
  const char* texts[] = {"2026-03-14T09:05:07", "0001-01-01T00:00:00", "9999-12-31T23:59:59",
                         "2024-02-29T12:00:00", "2000-02-29T23:59:59", "1970-01-01T00:00:00"};
  for (const char* t : texts) {
    DateTime parsed;
    ASSERT_TRUE(Clock::TryParse(t, parsed)) << t;
    EXPECT_EQ(Clock::ToText(parsed), t);
  }
  DateTime d = At(2026, 3, 14, 9, 5, 7);
  EXPECT_EQ(d.Year(), 2026);
  EXPECT_EQ(d.Month(), 3);
  EXPECT_EQ(d.Day(), 14);
  EXPECT_EQ(d.Hour(), 9);
  EXPECT_EQ(d.Minute(), 5);
  EXPECT_EQ(d.Second(), 7);
}

TEST(Clock, StrictParseRefusesAndLeavesTheOutputAlone) {
  const char* refused[] = {
      "",
      "2026-02-30T00:00:00",   // no such day
      "2026-02-29T00:00:00",   // not a leap year
      "1900-02-29T00:00:00",   // centuries are not leap years...
      "2026-04-31T00:00:00",
      "2026-13-01T00:00:00",
      "2026-00-10T00:00:00",
      "2026-01-00T00:00:00",
      "0000-01-01T00:00:00",
      "2026-1-01T00:00:00",
      "2026-01-01T24:00:00",
      "2026-01-01T23:60:00",
      "2026-01-01T23:59:60",
      "2026-01-01T00:00:00Z",
      "2026-01-01T00:00:00 ",
      " 2026-01-01T00:00:00",
      "2026-01-01 00:00:00",
      "2026-01-01t00:00:00",
      "2026/01/01T00:00:00",
      "2026-01-01T00:00",
      "2026-01-01",
      "+026-01-01T00:00:00",
      "2026-01-01T0a:00:00",
      "garbage",
  };
  const DateTime before = At(2020, 5, 6, 7, 8, 9);
  for (const char* t : refused) {
    // The output starts from a recognisable moment, so a parser that writes fields before it finds
    // the error is caught.
    DateTime out = before;
    EXPECT_FALSE(Clock::TryParse(t, out)) << '"' << t << '"';
    EXPECT_EQ(out, before) << t;
  }
  DateTime out;
  EXPECT_TRUE(Clock::TryParse("2000-02-29T00:00:00", out));  // ...but every 400th is
  // The explicit length keeps the final zero byte: 19 valid characters plus one. Built from a
  // plain C string, the text would stop before that byte and be accepted.
  EXPECT_FALSE(Clock::TryParse(std::string("2026-01-01T00:00:00\0", 20), out));
}

TEST(Clock, FromPartsRefusesImpossibleMoments) {
  EXPECT_FALSE(DateTime::FromParts(2023, 2, 29).has_value());
  EXPECT_FALSE(DateTime::FromParts(10000, 1, 1).has_value());
  EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, -1).has_value());
  EXPECT_TRUE(DateTime::FromParts(2028, 2, 29).has_value());
}

TEST(Clock, ArithmeticCrossesDaysMonthsAndYears) {
  DateTime t = At(2023, 12, 31, 23, 59, 30);
  EXPECT_EQ(Clock::ToText(t.AddSeconds(45)), "2024-01-01T00:00:15");
  // 2024 is a leap year, so 86400 s after noon on 28 February is noon on the 29th, not 1 March.
  EXPECT_EQ(Clock::ToText(At(2024, 2, 28, 12).AddSeconds(86400)), "2024-02-29T12:00:00");
  EXPECT_EQ(Clock::ToText(At(2024, 3, 1).AddSeconds(-1)), "2024-02-29T23:59:59");
  EXPECT_EQ(Clock::ToText(t.AddSeconds(0.75)), "2023-12-31T23:59:30");  // fractions are kept, not shown
  EXPECT_DOUBLE_EQ(t.AddSeconds(0.75).SecondsSince(t), 0.75);
  EXPECT_DOUBLE_EQ(At(2026, 1, 2).SecondsSince(At(2026, 1, 1)), 86400.0);
  EXPECT_DOUBLE_EQ(At(2026, 1, 1).SecondsSince(At(2026, 1, 2)), -86400.0);
  // Order sees fractions of a second, though ToText hides them.
  EXPECT_LT(t, t.AddSeconds(0.5));
  EXPECT_GT(t, t.AddSeconds(-0.5));
  EXPECT_EQ(t.AddSeconds(0), t);
  // Far past either end the moment stops at the end instead of wrapping.
  EXPECT_EQ(t.AddSeconds(1e300), DateTime::MaxValue());
  EXPECT_EQ(t.AddSeconds(-1e300), DateTime::MinValue());
  EXPECT_EQ(Clock::ToText(DateTime::MaxValue()), "9999-12-31T23:59:59");
  // Adding a value that is not a number leaves the moment as it was.
  EXPECT_EQ(t.AddSeconds(std::nan("")), t);
}

TEST(Clock, NowUsesTheInjectedSourceUntilReset) {
  const DateTime fixed = At(2026, 7, 1, 8, 30);
  Clock::SetSource([fixed] { return fixed; });
  EXPECT_EQ(Clock::Now(), fixed);
  Clock::ResetSource();
  const DateTime real = Clock::Now();
  EXPECT_NE(real, fixed);
  EXPECT_GE(real.Year(), 2024);
  Clock::SetSource(nullptr);  // an empty source falls back to the device clock
  EXPECT_GE(Clock::Now(), real);
}
