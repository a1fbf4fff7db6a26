#pragma once
// The part of the engine object that every area may drive: the platform, the game screen and
// the clock of the frame loop and the timer. The engine object derives from it and answers its
// hooks, so that the areas below the shell never call up into it.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/core_saved.h"
#include "core/diagnostics.h"
#include "core/input_guards.h"
#include "core/screen_damage.h"
#include "image/picture.h"
#include "platform/platform.h"

namespace tsumugi {

class EngineCore : public EventSink {
 public:
  explicit EngineCore(Platform& platform_in) : platform(platform_in) {}

  Platform& platform;
  Picture PB{kGameScreenWidth, kGameScreenHeight};  // the game screen
  CoreSaved saved;                                  // the screen mode
  InputGuards guards;                               // checked before any screen sees input

  std::uint32_t frame_clock = 0;
  std::uint32_t next_timer_tick = 0;
  std::uint32_t frame_counter = 0;  // frame-loop passes
  std::uint32_t tick_counter = 0;   // timer ticks
  bool in_timer = false;
  ScreenDamage screen_damage{kGameScreenWidth, kGameScreenHeight};  // of PB, not yet shown
  // Of PB and the pictures it is shown from, since the message window last laid its whole area
  // in: everything shown, and what was drawn but not shown yet (MarkDisplayChanged). A page
  // turn restores only these.
  ScreenDamage page_damage{kGameScreenWidth, kGameScreenHeight};
  bool start_request = false;  // the first frame-loop pass starts the script `main`
  bool exit_request = false;   // the window closes without asking
  bool closed = false;         // the main window has closed; the main loop ends
  int exit_code = 0;           // the program's when it ends: 1 when the game data is missing
  Diagnostics diagnostics;     // script faults told to authors

  // A tick of the 55 ms timer is due.
  virtual void OnTimerTick() = 0;
  // A state the menus show has changed (the locks, the save and menu system variables).
  virtual void OnMenuStateChanged() = 0;
  // A blocking notification band over the game (UTF-8 text), shown for `ms` between its fades.
  virtual void OnBanner(std::string_view text_utf8, int ms) = 0;
  // The player's data that outlives a playthrough changed and is to be written now.
  virtual void OnPersistentDataChanged() = 0;
  // A script asked for the settings (`@config`).
  virtual void OnSettingsRequest() = 0;
  // A script command asks for the save/load dialog.
  virtual void OnSaveLoadDialog(bool saving) = 0;
  // Where the script runs, as "SCRIPT:LINE" (UTF-8), for the faults told to authors.
  virtual std::string FaultLocation() const = 0;
};

// Calls through the core so that the areas never bind to the shell's engine object.
inline void NotifyMenuStateChanged(EngineCore& f) { f.OnMenuStateChanged(); }
inline void RequestWindowClose(EngineCore& f) { f.OnCloseRequest(); }
inline void RequestPersistentWrite(EngineCore& f) { f.OnPersistentDataChanged(); }
inline void RequestSaveLoadDialog(EngineCore& f, bool saving) { f.OnSaveLoadDialog(saving); }
inline void RequestBanner(EngineCore& f, std::string_view text_utf8, int ms) {
  f.OnBanner(text_utf8, ms);
}
inline void RequestSettings(EngineCore& f) { f.OnSettingsRequest(); }

}  // namespace tsumugi
