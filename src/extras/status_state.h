#pragma once
// The status screen (screen mode 10), opened from its quick button over the story: the
// calendar, the rank of the map and the gauge, until any click gives the story back.

#include <array>

#include "extras/status_calendar.h"
#include "image/picture.h"

namespace tsumugi {

inline constexpr int kStatusRanks = 4;

struct StatusPictures {
  Picture base;
  Picture gauge;  // one step of the gauge
  Picture today;
  std::array<Picture, kResultMarks> results;
  std::array<Picture, kStatusRanks> ranks;
};

struct StatusState {
  StatusPictures pictures;  // loaded at start-up
  Picture back;             // the screen the status screen came over
  Calendar calendar;        // what it shows
  int rank = 0;             // the rank picture shown, 0 none
  int gauge = 0;            // gauge steps drawn
};

}  // namespace tsumugi
