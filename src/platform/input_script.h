#pragma once
// Scripted input for the headless platform: one timed event a line, in virtual milliseconds.
// A time is absolute (`500`) or relative to the line before (`+500`).
//
//   <ms> click <x> <y> [left|right|middle]    press and release a button at a game-screen
//                                             position (left by default)
//   <ms> press <x> <y> [left|right|middle]    press it and keep it down
//   <ms> release <x> <y> [left|right|middle]  let it go there
//   <ms> move <x> <y>                 move the pointer
//   <ms> wheel <notches>              turn the wheel (positive: away from the player)
//   <ms> key <name>                   press a key (SDL's key names, case-insensitive)
//   <ms> keyup <name>                 release it
//   <ms> menu <caption>[/<caption>]   choose an item of the open popup menu, else of the menu bar
//   <ms> drop <path>                  drop a file on the window
//   <ms> close                        the window's close button
//   <ms> answer yes|no                answer the next question box (taken in order, whatever the
//                                     time)
//   <ms> snapshot <name>              write <name>.png (the game screen as last presented) and
//                                     <name>.json (the state dump), also inside effects and dialogs
//   <ms> dialog <action>              act on the open dialog (the modal one, else the tool window
//                                     opened last):
//        click <id>|<caption>         click a button
//        select <id> <row>            select the row whose first column reads <row>; #N picks
//                                     the N-th row
//        double-click <id> <row>      select it and activate it
//        text <id> <text>             replace an edit box's text (the rest of the line)
//        set <id> <number>            a radio group's index, a check box's 0 or 1, a slider's,
//                                     spin box's or drop-down's value
//        tab <caption>                show a tab page
//        key Return|Escape|Up|Down    press a key in the dialog
//        sort <id> <caption>          click the header of a list's column
//
// Scenario lines wait for the game or check it; their time may be left out (`+0`):
//   [<ms>] wait page                  until the runner next stops at the end of a page
//   [<ms>] wait choice                until a choice waits for the player
//   [<ms>] choose <text>              until a choice offers an entry with that caption, then
//                                     clicks it
//   [<ms>] expect <condition>         the script's condition syntax (V001=3&F010=1), and
//                                     script=NAME; checked once, when its time comes
// The lines after a wait or a choose take their times from the moment it ended, so they must
// be relative. A false expect, or a scenario line the run never got past, fails the run.
//
// A modal dialog opened at time T takes the `dialog` lines that come next in time order (and
// the snapshots between them), the virtual clock moving on to each; when the next line is of
// another kind, or there is none, it is closed as by Escape. A question box takes a pending
// `answer` first.
//
// `#` starts a comment at the start of a line or as a word of its own (so `#2` is no comment);
// blank lines are ignored; lines need not be in time order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_model.h"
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
  kPress,
  kRelease,
  kSnapshot,
  kDialog,
  kScenario,
};

struct ScriptedEvent {
  std::uint32_t ms = 0;  // from the start of its stretch
  // The waits and chooses before it in the input: each starts a stretch whose times count
  // from the moment it ended. Stretch 0 starts at 0 ms.
  int stretch = 0;
  ScriptedEventKind kind = ScriptedEventKind::kClick;
  int x = 0;
  int y = 0;
  MouseButton button = MouseButton::kLeft;
  int wheel_delta = 0;  // already in kWheelNotch units
  int key_code = 0;
  char character = 0;  // typed with a key press, or 0
  bool yes = false;    // kAnswer
  std::string text{};  // menu path, dropped file or snapshot name (UTF-8)
  DialogAction dialog{};
  ScenarioStep step{};
  int line = 0;          // source line, for messages; 0 when queued by code
  std::string source{};  // the line as written, for messages
};

// A wait or a choose: the input behind it waits until the game gets there.
inline bool EndsStretch(const ScriptedEvent& event) {
  return event.kind == ScriptedEventKind::kScenario &&
         event.step.kind != ScenarioStep::Kind::kExpect;
}

// The events in stretch and time order (equal times keep their line order). On a malformed line
// returns nothing and sets `error` to "line N: reason".
std::optional<std::vector<ScriptedEvent>> ParseInputScript(std::string_view text,
                                                           std::string* error);

}  // namespace tsumugi
