#pragma once
// The in-game config screen, an overlay over the game while it is shown.

namespace tsumugi {

struct ConfigScreen {
  bool active = false;
};

}  // namespace tsumugi
