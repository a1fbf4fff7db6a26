#pragma once
// The screen mode, the one engine-wide value a save carries: which screen owns input and the
// frame loop.

#include "core/save_layout.h"

namespace tsumugi {

enum ScreenMode : int {
  kScreenStory = 0,
  kScreenHiddenWindow = 1,
  kScreenStaffRoll = 3,
  kScreenMap = 4,
  kScreenScrollingRoll = 5,
  kScreenViewer = 6,
  kScreenScroll = 7,
  kScreenRecollection = 8,
  kScreenRewind = 9,
  kScreenStatus = 10,
};

struct CoreSaved {
  int screen_mode = kScreenStory;

  bool operator==(const CoreSaved&) const = default;
};

template <class IO>
void SyncSaved(IO& io, CoreSaved& s) {
  io.I32(SavedRunnerOffset(kRunnerScreenMode), s.screen_mode);
}

}  // namespace tsumugi
