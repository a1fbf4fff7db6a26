#pragma once
// What both rolls share: entering and leaving their screen mode with the menus locked, and
// the stop that ends their loops.

#include "engine/form.h"

namespace tsumugi {

// The roll's loops end when the player closes the game (or the headless run ends).
inline bool RollStopped(const TForm1& f) { return f.roll.aborted || f.closed; }

void BeginRoll(TForm1& f, ScreenMode mode);
void EndRoll(TForm1& f);

}  // namespace tsumugi
