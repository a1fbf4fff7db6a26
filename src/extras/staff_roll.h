#pragma once
// The staff roll (`@roll NAME`, screen mode 3) and the scrolling roll (`@sroll`, mode 5): each
// runs in its own loop inside its command, which only the close question interrupts.

#include <memory>

#include "engine/screen.h"

namespace tsumugi {

class TForm1;

int CmdRoll(TForm1& f, char* args);
int CmdSroll(TForm1& f, char* args);

// The close question holds a running roll while it is open; afterwards the roll goes on, unless
// the game closes. The scrolling roll ends either way.
void PauseRolls(TForm1& f);
void ResumeRolls(TForm1& f, bool closing);

// Screen mode 5: a click ends the scrolling roll once the game has been cleared.
std::unique_ptr<Screen> MakeScrollingRollScreen();

}  // namespace tsumugi
