#pragma once
// Scripted input for the headless platform: one timed event a line, in virtual milliseconds.
//
//   <ms> click <x> <y> [left|right]   press and release a button at a game-screen position
//   <ms> move <x> <y>                 move the pointer
//   <ms> wheel <notches>              turn the wheel (positive: away from the player)
//   <ms> key <name>                   press a key (SDL's key names, case-insensitive)
//   <ms> keyup <name>                 release it
//   <ms> menu <caption>[/<caption>]   choose an item of the open popup menu, else of the menu bar
//   <ms> drop <path>                  drop a file on the window
//   <ms> close                        the window's close button
//   <ms> answer yes|no                answer the next question box (taken in order, whatever the
//   time)
//
// `#` starts a comment; blank lines are ignored; lines need not be in time order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tsumugi {

enum class ScriptedEventKind : std::uint8_t {
  kClick,
  kMove,
  kWheel,
  kKeyDown,
  kKeyUp,
  kMenu,
  kDrop,
  kClose,
  kAnswer,
};

struct ScriptedEvent {
  std::uint32_t ms = 0;
  ScriptedEventKind kind = ScriptedEventKind::kClick;
  int x = 0;
  int y = 0;
  MouseButton button = MouseButton::kLeft;
  int wheel_delta = 0;  // already in kWheelNotch units
  int key_code = 0;
  char character = 0;  // typed with a key press, or 0
  bool yes = false;    // kAnswer
  std::string text{};  // menu path or dropped file (UTF-8)
  int line = 0;        // source line, for messages; 0 when queued by code
};

// The events in time order (equal times keep their line order). On a malformed line returns
// nothing and sets `error` to "line N: reason".
std::optional<std::vector<ScriptedEvent>> ParseInputScript(std::string_view text,
                                                           std::string* error);

}  // namespace tsumugi
