#include "extras/roll_loop.h"

#include "engine/screens.h"

namespace tsumugi {

void BeginRoll(TForm1& f, ScreenMode mode) {
  f.roll = RollState{};
  f.roll.kind = mode;
  SwitchScreenMode(f, mode);
  // A dialog or a load from the menus would draw under the roll's own loop.
  f.guards.menu_lock = true;
  NotifyMenuStateChanged(f);
}

void EndRoll(TForm1& f) {
  f.roll = RollState{};
  SwitchScreenMode(f, kScreenStory);
  f.guards.menu_lock = false;
  NotifyMenuStateChanged(f);
}

}  // namespace tsumugi
