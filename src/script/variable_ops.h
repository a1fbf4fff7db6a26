#pragma once
// The commands that write single variables: `@mark N` and `@string N text`.

#include <string_view>

#include "script/variables.h"

namespace tsumugi {

inline constexpr int kLastReadMark = 80000;

struct ReadMarkResult {
  bool in_range = false;     // false: N names no mark and nothing changed
  bool read_before = false;  // the engine's read flag: this passage had been read already
  bool stop_skip = false;    // unread with `Seen` on: skip mode goes off, the quick buttons redraw
};

// Marks passage n (0..80,000) as read. With `seen_setting` on, reaching an unread passage stops
// skipping; S060 (the skip indicator) is cleared here, the rest is the caller's.
void SetReadMark(Variables& variables, int n, bool seen_setting, ReadMarkResult& result);

// String variable n (0..9) becomes `text` up to a NUL, cut to the last whole Shift-JIS character
// within 63 bytes. Other n: nothing.
void SetStringVariable(Variables& variables, int n, std::string_view text);

}  // namespace tsumugi
