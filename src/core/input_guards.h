#pragma once
// The guards in front of every screen's input: whoever owns the program for a while (a modal
// dialog, a movie, a blocking effect loop) raises one, and the input routing checks them
// before any screen sees an event.

namespace tsumugi {

// What an effect loop is asked to do by input that arrived while it ran.
enum AbortRequest : int { kAbortNone = 0, kAbortClick = 1, kAbortClose = 2 };

struct InputGuards {
  bool modal_lock = false;  // a modal dialog, a movie, the name entry or another screen
  bool menu_lock = false;
  bool effect_loop = false;  // a command is running its own blocking animation loop
  int abort_request = kAbortNone;
  int click_guard = 0;  // frame-loop passes after a handled click
};

}  // namespace tsumugi
