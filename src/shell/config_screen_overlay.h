#pragma once
// The in-game config screen drawn in the game's own art over the game screen: it changes the
// working settings at once and stores them when it closes.

#include <memory>

#include "engine/screen.h"

namespace tsumugi {

class TForm1;

// Slides the screen in over the game; input goes to it until it closes.
void OpenConfigScreen(TForm1& f);
// Slides it out, puts the game screen back and stores the settings (switching the window when
// the screen mode changed).
void CloseConfigScreen(TForm1& f);

std::unique_ptr<Screen> MakeConfigScreenOverlay();

}  // namespace tsumugi
