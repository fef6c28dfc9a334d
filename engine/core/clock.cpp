/*
 * Turns wall-clock time into a single tick count and back with its own calendar arithmetic.
 * FromParts checks the parts and packs them through DaysFromCivil; the getters unpack the count by
 * division, taking the date from CivilFromDays. Clock::Now asks the function held in Source() when
 * there is one, and otherwise DeviceNow, which remembers its last converted second per thread. The
 * source belongs to the whole process, so setting or resetting it changes what later calls of Now
 * return everywhere.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

namespace engine {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kTicksPerDay = kSecondsPerDay * DateTime::kTicksPerSecond;

// Days from 0001-01-01 in the proleptic Gregorian calendar. Counting years from March
// puts the leap day last, so every 400-year era has the same shape.
int64_t DaysFromCivil(int year, int month, int day) {
  // January and February belong to the previous year here: 2024-02-29 becomes year 2023, month 11
  // from March.
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;  // y >= 0 for every year we accept
  const int yearOfEra = y - era * 400;
  const int monthFromMarch = month > 2 ? month - 3 : month + 9;
  // (153 * m + 2) / 5 is the number of days before month m counted from March: 0, 31, 61, 92 for
  // March to June.
  const int dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 0000-03-01 is day 0 of this count; 0001-01-01 comes 306 days later.
  return static_cast<int64_t>(era) * 146097 + dayOfEra - 306;
}

// Inverse of DaysFromCivil. Day 0 gives z = 306, so year 0, month 10 from March, day 1, which the
// last two lines turn into January of year 1.
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  const int64_t z = days + 306;
  const int64_t era = z / 146097;
  const int dayOfEra = static_cast<int>(z - era * 146097);
  // Leap days are taken out before dividing by 365, so the last day of a leap year stays in its
  // year: day 1460 gives 1459 / 365 = 3, not 4.
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int monthFromMarch = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  year = static_cast<int>(era * 400 + yearOfEra) + (month <= 2 ? 1 : 0);
}

// Built on first use, so code running during static initialisation can already read or set it.
std::function<DateTime()>& Source() {
  static std::function<DateTime()> source;
  return source;
}

DateTime DeviceNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Game code reads the clock every frame (a countdown label); the local time of a second
  // is worked out once, since the time zone conversion costs more than the rest of a read.
  thread_local std::time_t lastSeconds = 0;
  thread_local std::optional<DateTime> lastMoment;
  if (!lastMoment || lastSeconds != seconds) {
    // While lastMoment is empty the next call converts again, so a failed conversion is not
    // cached.
    lastMoment.reset();
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return DateTime();
    // tm_year counts from 1900 and tm_mon from 0. A leap second, reported as 60, is held at 59
    // because FromParts refuses 60.
    lastMoment = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
    if (!lastMoment) return DateTime();
    lastSeconds = seconds;
  }
  const std::optional<DateTime>& moment = lastMoment;
  // to_time_t may round rather than truncate, so take the fraction against it.
  const auto fraction = now - std::chrono::system_clock::from_time_t(seconds);
  const double fractionSeconds = std::chrono::duration<double>(fraction).count();
  // If the second was rounded up the fraction is negative, and the whole second is returned as it
  // is.
  return fractionSeconds > 0.0 && fractionSeconds < 1.0 ? moment->AddSeconds(fractionSeconds) : *moment;
}

// The caller must ensure that pos + count lies within the text.
bool ReadDigits(std::string_view text, size_t pos, size_t count, int& value) {
  value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Tested before the table is indexed; a month that does not exist has 0 days.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return {};
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return {};
  // The day count is 64-bit, which makes the whole sum 64-bit; an int of seconds would overflow
  // after about 68 years.
  const int64_t seconds = DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
  return DateTime(seconds * kTicksPerSecond);
}

// One tick before the year 10000 would begin, so the last second keeps its full fraction.
DateTime DateTime::MaxValue() { return DateTime((DaysFromCivil(9999, 12, 31) + 1) * kTicksPerDay - 1); }

DateTime::Civil DateTime::Date() const {
  Civil c{};
  CivilFromDays(ticks_ / kTicksPerDay, c.year, c.month, c.day);
  return c;
}

int DateTime::Year() const { return Date().year; }
int DateTime::Month() const { return Date().month; }
int DateTime::Day() const { return Date().day; }
int DateTime::Hour() const { return static_cast<int>(ticks_ % kTicksPerDay / (3600 * kTicksPerSecond)); }
// A day is a whole number of minutes, so the date need not be removed first: at 3725 seconds this
// gives 62 % 60 = 2, and Second gives 5.
int DateTime::Minute() const { return static_cast<int>(ticks_ / (60 * kTicksPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }

DateTime DateTime::AddSeconds(double seconds) const {
  if (std::isnan(seconds)) return *this;
  // Work in double against the room left on each side, so no conversion overflows.
  const double room = seconds >= 0 ? static_cast<double>(MaxValue().ticks_ - ticks_) : static_cast<double>(ticks_);
  const double delta = std::round(seconds * static_cast<double>(kTicksPerSecond));
  // Infinity and steps that reach the limit exactly end here, so the cast below only sees values
  // that fit.
  if (std::fabs(delta) >= room) return seconds >= 0 ? MaxValue() : MinValue();
  return DateTime(ticks_ + static_cast<int64_t>(delta));
}

double DateTime::SecondsSince(DateTime earlier) const {
  // Subtracted as integers first: present-day counts are near 6e17, beyond the 2^53 up to which a
  // double holds every integer.
  return static_cast<double>(ticks_ - earlier.ticks_) / static_cast<double>(kTicksPerSecond);
}

DateTime Clock::Now() {
  const auto& source = Source();
  return source ? source() : DeviceNow();
}

void Clock::SetSource(std::function<DateTime()> source) { Source() = std::move(source); }
void Clock::ResetSource() { Source() = nullptr; }

std::string Clock::ToText(DateTime moment) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", moment.Year(), moment.Month(), moment.Day(),
                moment.Hour(), moment.Minute(), moment.Second());
  return buf;
}

bool Clock::TryParse(std::string_view text, DateTime& out) {
  // YYYY-MM-DDTHH:MM:SS
  if (text.size() != 19) return false;
  // With the length fixed at 19, each index used from here on lies inside the text.
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') return false;
  int year, month, day, hour, minute, second;
  if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day) ||
      !ReadDigits(text, 11, 2, hour) || !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second))
    return false;
  // Digits alone would let 2023-02-29 or 24:00:00 through; FromParts turns them down before out is
  // touched.
  auto moment = DateTime::FromParts(year, month, day, hour, minute, second);
  if (!moment) return false;
  out = *moment;
  return true;
}

}  // namespace engine
