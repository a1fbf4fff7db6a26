#pragma once
// Where a replayed scene returns to: the script that opened the screen, with its read offset
// and its whole call stack (names and return offsets), so that a @return after the replay
// lands where the caller left.

#include <array>
#include <string>

#include "script/script_saved.h"

namespace tsumugi {

class TForm1;

struct ReplayReturn {
  std::string script;
  int read_offset = 0;
  int call_depth = 0;
  std::array<CallStackEntry, kCallStackDepth> call_stack{};
};

ReplayReturn SaveReplayReturn(const TForm1& f);
// Reloads the saved script and puts the runner back where it was.
void RestoreReplayReturn(TForm1& f, const ReplayReturn& record);

}  // namespace tsumugi
