#pragma once
// `@map`, which opens the map screen (screen mode 4) for map V100 from `mapctrl` and lets the
// script go on once the player confirms two choices, and `@chgprm`.

#include <memory>

#include "engine/screen.h"

namespace tsumugi {

class TForm1;

int CmdMap(TForm1& f, char* args);
// Shows the display buffer as it is: a script that drew into it unseen brings it to the screen.
int CmdChgprm(TForm1& f, char* args);

std::unique_ptr<Screen> MakeMapScreen();

// Repaints the game screen with the map's current look, highlights included.
void PaintMap(TForm1& f);

}  // namespace tsumugi
