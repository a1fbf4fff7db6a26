#pragma once
// A scene replayed from the viewer or the recollection screen, which the game returns to.

#include <array>
#include <string>

#include "script/script_saved.h"

namespace tsumugi {

class TForm1;

enum ReplayOrigin : int { kReplayNone = 0, kReplayFromViewer = 1, kReplayFromRecollection = 2 };

// What asks a running replay to end.
enum class ReplayEnd {
  kScriptEnd,  // `@vend`, `@exit`, `@end` at call depth 0: the scene is over
  kNextScene,  // the menu's 次シーンへ
  kEndReplay,  // the menus' 回想終了 and the question that ends a replay
};

// Where the game goes back to after a replay: the script that opened the screen, its position
// and the whole call stack. The return offsets are kept with the names, or a scene called
// before the screen opened would return to the top of its caller.
struct ReplayReturn {
  std::string script;
  int read_offset = 0;
  int call_depth = 0;
  std::array<CallStackEntry, kCallStackDepth> call_stack{};

  bool operator==(const ReplayReturn&) const = default;
};

// The screen of the origin ends the replay (its screen object's EndReplay).
struct Replay {
  int origin = kReplayNone;
  ReplayReturn viewer_return;
};

// The running script's position and call stack, as a replay return keeps them.
ReplayReturn SaveReplayReturn(const TForm1& f);
// Loads the kept script again and puts back its position and call stack; false, with the
// running script left as it was, when the script cannot be loaded.
bool RestoreReplayReturn(TForm1& f, const ReplayReturn& record);

}  // namespace tsumugi
