#pragma once
// Calendar dates and times of day, for the clock the engine reads (save-slot stamps, games that
// look at the date) and the headless runner's --clock.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tsumugi {

struct DateTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 6;  // 0 is Sunday; 2000-01-01 was a Saturday

  bool operator==(const DateTime&) const = default;
};

// "YYYY-MM-DDThh:mm:ss" naming a real date (years 1970..9999); nothing otherwise.
std::optional<DateTime> ParseDateTime(std::string_view text);

// `start` plus `seconds`, with the weekday worked out.
DateTime AddSeconds(const DateTime& start, std::uint64_t seconds);

}  // namespace tsumugi
