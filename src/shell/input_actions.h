#pragma once
// The actions that several inputs share: auto and skip mode, opening the backlog, the right-click
// action, the panic screen and the auto-speed bar.

namespace tsumugi {

class TForm1;

// Auto mode on at the speed of system variable 27; a speed of 0 becomes `default_speed`.
void AutoOn(TForm1& f, int default_speed);
// Space and Shift: auto mode off when on, else on at system variable 27 (4 when out of range).
void ToggleAuto(TForm1& f);
void SkipOn(TForm1& f);
// Clicks stop the voice unless CV_THROUGH lets it play on.
void StopVoiceUnlessThrough(TForm1& f);

// Backspace, the wheel, the menus and the quick button open the backlog in story mode; the
// backlog button shows its on look while the view opens.
void OpenBacklogFromPlayer(TForm1& f);

// The right button, Tab and `x`: by RC_MODE the popup menu, hiding the window, skip, auto or
// the panic screen. A right click while the popup is open only closes it.
void RightClickAction(TForm1& f);

// Shows panic.bmp from the game folder over everything; the next click leaves it.
void EnterPanicScreen(TForm1& f);
void LeavePanicScreen(TForm1& f);

// The auto-speed bar over the message window, in screen pixels.
struct AutoSpeedBar {
  int left = 0;
  int top = 0;
  int width = 0;   // half the width of sys_autobar
  int height = 0;  // the height of sys_autobar
  int dot_offset_x = 0;
  int dot_offset_y = 0;
  int dot_size = 0;
  int max_speed = 0;
};

struct AutoBarHit {
  bool hit = false;
  int speed = 0;
};

// A click on the bar: above the marks slows down, below them speeds up, on a mark sets its
// speed; the speed stays within 1 and the bar's maximum.
AutoBarHit AutoSpeedBarClick(const AutoSpeedBar& bar, int x, int y, int speed);

// Offers a story click to the auto-speed bar; true when the bar took it.
bool ClickAutoSpeedBar(TForm1& f, int x, int y);

}  // namespace tsumugi
