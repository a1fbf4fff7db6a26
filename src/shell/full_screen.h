#pragma once
// Switching the main window between the window and the two full-screen states of `SMode`.

#include "platform/platform.h"

namespace tsumugi {

class TForm1;

// Enters the full-screen state of SMode (1 the display at 800x600, or the desktop with the game
// screen scaled when the display refuses it; 2 a borderless window at the screen origin).
// Does nothing when already there or when SMode is 0. False when the window stayed a window.
bool EnterFullScreen(TForm1& f);

// Back to the window at its former size and position.
void LeaveFullScreen(TForm1& f);

// The display mode was lost: back to the window, and SMode 0 from now on.
void DropFullScreen(TForm1& f);

// The player switched the window with the desktop's full-screen keys: the engine follows, and
// the settings keep the new state.
void FollowDisplayMode(TForm1& f, DisplayMode mode);

// The full-screen state the engine now runs with, written to the settings too.
void StoreScreenMode(TForm1& f, int mode);

// Shows the strip while the pointer is in the top rows of the screen in full screen.
void FollowPointerWithStrip(TForm1& f, int y);

}  // namespace tsumugi
