#pragma once
// The screen of the current mode, the overlays that are open, and switching the screen mode.

#include <initializer_list>

#include "engine/form.h"
#include "engine/screen_table.h"

namespace tsumugi {

inline bool OverlayOpen(const TForm1& f, Overlay overlay) {
  switch (overlay) {
    case Overlay::kQuestion:
      return f.ui.question_state != 0;
    case Overlay::kConfigScreen:
      return f.config_screen.active;
    case Overlay::kBacklog:
      return f.backlog.open;
  }
  return false;
}

// The first of `order` that is open, or null: each event kind has its own order.
inline Screen* OpenOverlay(TForm1& f, std::initializer_list<Overlay> order) {
  for (const Overlay overlay : order) {
    if (OverlayOpen(f, overlay)) return &f.screen_table.ForOverlay(overlay);
  }
  return nullptr;
}

inline Screen& ModeScreen(TForm1& f) { return f.screen_table.ForMode(f.saved.screen_mode); }

// The first open overlay of `order`, else the screen of the mode.
inline Screen& FrontScreen(TForm1& f, std::initializer_list<Overlay> order) {
  Screen* overlay = OpenOverlay(f, order);
  return overlay != nullptr ? *overlay : ModeScreen(f);
}

// The screen of the old mode leaves before the new one enters.
inline void SwitchScreenMode(TForm1& f, ScreenMode mode) {
  if (f.saved.screen_mode == mode) return;
  ModeScreen(f).Leave(f);
  f.saved.screen_mode = mode;
  ModeScreen(f).Enter(f);
}

}  // namespace tsumugi
