#pragma once
// The shell's passes of the two clocks: the frame loop (AppIdle, about every 20 ms) and the
// 55 ms timer (Timer1Timer).

namespace tsumugi {

class TForm1;

// One pass of the frame loop.
void AppIdle(TForm1& f);

void Timer1Timer(TForm1& f);

// Copies the picture that owns the screen to the game screen and shows it.
void PBPaint(TForm1& f);
// Runs the frame loop until the main window closes.
void RunMainLoop(TForm1& f);

}  // namespace tsumugi
