/*
 * Walks the days before the current one through a fixed table of match days and keeps each result
 * that has a mark, leaving out days without a match.
 */
#include "extras/status_calendar.h"

#include <algorithm>

namespace tsumugi {
namespace {

// The match of each day, 0 on the days between.
constexpr std::array<int, kCalendarDays> kMatchOfDay = {1, 2, 0, 3, 4, 0, 5, 6,
                                                        0, 7, 0, 8, 9, 0, 0, 0};

}  // namespace

Calendar CalendarOf(int day, const std::array<int, kMatches>& match_results) {
  Calendar calendar;
  if (day >= 1 && day <= kCalendarDays) calendar.today = day;
  // The current day's own match is not listed yet: day 4 checks days 1 to 3.
  const int last_past = std::min(day - 1, kCalendarDays);
  for (int i = 1; i <= last_past; ++i) {
    const int match = kMatchOfDay[static_cast<std::size_t>(i - 1)];
    if (match == 0) continue;
    const int result = match_results[static_cast<std::size_t>(match - 1)];
    if (result >= 1 && result <= kResultMarks) calendar.results.push_back({i, result});
  }
  return calendar;
}

}  // namespace tsumugi
