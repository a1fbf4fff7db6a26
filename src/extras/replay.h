#pragma once
// A scene replayed from the viewer or the recollection screen, which the game returns to.

namespace tsumugi {

inline constexpr int kReplayFromViewer = 1;
inline constexpr int kReplayFromRecollection = 2;

struct Replay {
  int origin = 0;  // 0 none, 1 the viewer, 2 the recollection screen
};

}  // namespace tsumugi
