/*
 * Parses a strict date-time text and moves a date-time forward by seconds. Both paths end in
 * AddSeconds, the one place that works out the weekday.
 */
#include "platform/date_time.h"

#include <chrono>

namespace tsumugi {
namespace {

namespace chr = std::chrono;

// Two or four digits at `pos`, followed by `separator` unless it is 0.
std::optional<int> Field(std::string_view text, std::size_t pos, std::size_t digits,
                         char separator) {
  // With the length settled first, the digits and the separator can be read without further bounds
  // checks.
  if (text.size() < pos + digits + (separator != 0 ? 1 : 0)) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + digits; ++i) {
    // Accepting digits only keeps out signs and spaces.
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  if (separator != 0 && text[pos + digits] != separator) return std::nullopt;
  return value;
}

}  // namespace

std::optional<DateTime> ParseDateTime(std::string_view text) {
  if (text.size() != 19) return std::nullopt;
  const auto year = Field(text, 0, 4, '-');
  const auto month = Field(text, 5, 2, '-');
  const auto day = Field(text, 8, 2, 'T');
  const auto hour = Field(text, 11, 2, ':');
  const auto minute = Field(text, 14, 2, ':');
  const auto second = Field(text, 17, 2, 0);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  const chr::year_month_day date{chr::year(*year), chr::month(static_cast<unsigned>(*month)),
                                 chr::day(static_cast<unsigned>(*day))};
  // The calendar check knows leap years: 2024-02-29 passes and 2023-02-29 does not. Hour 24 and
  // second 60 are refused.
  if (*year < 1970 || !date.ok() || *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  // Adding no time replaces the placeholder weekday with the real one.
  return AddSeconds(DateTime{*year, *month, *day, *hour, *minute, *second, 0}, 0);
}

DateTime AddSeconds(const DateTime& start, std::uint64_t seconds) {
  const chr::sys_days start_day{chr::year_month_day{chr::year(start.year),
                                                    chr::month(static_cast<unsigned>(start.month)),
                                                    chr::day(static_cast<unsigned>(start.day))}};
  // Seconds are counted from midnight of the start day, then split into whole days and a rest.
  // 23:59:50 plus 15 gives 86405, which is one day and 5 seconds, so 00:00:05 on the next day.
  const std::int64_t total = std::int64_t{start.hour} * 3600 + start.minute * 60 + start.second +
                             static_cast<std::int64_t>(seconds);
  const chr::sys_days day = start_day + chr::days(total / 86400);
  const std::int64_t in_day = total % 86400;
  const chr::year_month_day date{day};
  return DateTime{static_cast<int>(date.year()),
                  static_cast<int>(static_cast<unsigned>(date.month())),
                  static_cast<int>(static_cast<unsigned>(date.day())),
                  static_cast<int>(in_day / 3600),
                  static_cast<int>(in_day / 60 % 60),
                  static_cast<int>(in_day % 60),
                  static_cast<int>(chr::weekday(day).c_encoding())};
}

}  // namespace tsumugi
