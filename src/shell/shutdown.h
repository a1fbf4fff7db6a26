#pragma once
// Closing the main window: the close question and the clean-up.

namespace tsumugi {

class TForm1;

// Asks whether the window may close; false refuses the close.
bool FormCloseQuery(TForm1& f);
// The clean-up of every shut-down after a start-up; a second call does nothing more.
void FormDestroy(TForm1& f);
// Closes the main window as the window's close button would.
void CloseMainWindow(TForm1& f);

}  // namespace tsumugi
