#pragma once
// A scene replayed from the viewer or the recollection screen, which the game returns to.

namespace tsumugi {

struct Replay {
  int origin = 0;  // 0 none, 1 the viewer, 2 the recollection screen
};

}  // namespace tsumugi
