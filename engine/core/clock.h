#pragma once
// The device's wall clock, for things that outlive a run (cooldowns kept in the
// preference store). Game timing never uses it: that is the frame clock's job.

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local wall-clock moment from 0001-01-01T00:00:00 to 9999-12-31T23:59:59.9999999,
// kept as 100-nanosecond ticks so sub-second differences survive arithmetic.
class DateTime {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;

  // 0001-01-01T00:00:00.
  constexpr DateTime() = default;

  // Nothing when a part is out of range or the date does not exist.
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0);
  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue();

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int64_t Ticks() const { return ticks_; }

  // Rounded to the nearest tick and held within MinValue..MaxValue; NaN changes nothing.
  DateTime AddSeconds(double seconds) const;
  // this - earlier, in seconds.
  double SecondsSince(DateTime earlier) const;

  auto operator<=>(const DateTime&) const = default;

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

 private:
  explicit constexpr DateTime(int64_t ticks) : ticks_(ticks) {}
  struct Civil {
    int year, month, day;
  };
  Civil Date() const;

  int64_t ticks_ = 0;
};

class Clock {
 public:
  // The device's local time unless a source is set.
  static DateTime Now();
  // An empty function counts as no source.
  static void SetSource(std::function<DateTime()> source);
  static void ResetSource();

  // "YYYY-MM-DDTHH:MM:SS" (ISO-8601, local, no zone, whole seconds: fractions dropped).
  static std::string ToText(DateTime moment);
  // Accepts exactly the ToText form with a real calendar date and time of day; on any
  // other text returns false and leaves `out` as it was.
  static bool TryParse(std::string_view text, DateTime& out);
};

}  // namespace engine
