#pragma once
// The status screen's calendar: 16 days in two columns of eight, nine of them match days, and
// which marks the screen shows for the current day and the results so far.

#include <array>
#include <vector>

namespace tsumugi {

inline constexpr int kCalendarDays = 16;
inline constexpr int kMatches = 9;
inline constexpr int kResultMarks = 10;

struct CalendarMark {
  int day = 0;     // 1 to 16
  int result = 0;  // the result mark, 1 to 10
  bool operator==(const CalendarMark&) const = default;
};

struct Calendar {
  int today = 0;  // the day under the marker, 0 when the day lies outside the calendar
  std::vector<CalendarMark> results;
};

// `day` is the current day (V1); `match_results[m - 1]` is the result of match m (V300-V308).
// Days past the calendar show no marker and every result of its 16 days; results outside
// the 10 marks show nothing.
Calendar CalendarOf(int day, const std::array<int, kMatches>& match_results);

// Column (0 or 1) and row (0 to 7) of a calendar day.
inline int CalendarColumn(int day) { return (day - 1) / 8; }
inline int CalendarRow(int day) { return (day - 1) % 8; }

}  // namespace tsumugi
