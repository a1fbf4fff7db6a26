#pragma once
// Showing the display buffer on the game screen through a numbered transition.

namespace tsumugi {

class TForm1;

// Moves the game screen from the saved display to the display buffer with transition
// `number`; returns when the last frame is on the screen.
void RunTransition(TForm1& f, int number);

}  // namespace tsumugi
