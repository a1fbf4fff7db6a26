#pragma once
// The two clocks that drive the engine: the frame loop (AppIdle, about every 20 ms) and the
// 55 ms timer (Timer1Timer), both fed from the platform's event pump.

#include <cstdint>

namespace tsumugi {

class TForm1;

inline constexpr std::uint32_t kFramePeriodMs = 20;
inline constexpr std::uint32_t kTimerPeriodMs = 55;

// Pumps the window's events and runs a due timer tick.
void ProcessMessages(TForm1& f);

// Runs the timer once when its next tick is due; never inside a tick.
void RunDueTimerTick(TForm1& f);

// One pass of the frame loop.
void AppIdle(TForm1& f);

void Timer1Timer(TForm1& f);

// Copies the picture that owns the screen to the game screen and shows it.
void PBPaint(TForm1& f);
// The game screen changed: show it at the next pump.
void InvalidateScreen(TForm1& f);

// The shared frame clock of blocking effect loops.
void RestartFrameClock(TForm1& f);
// Processes messages, sleeps to the next slot of `ms` and returns the slots passed (>= 1).
int WaitFrameSlot(TForm1& f, int ms);

// Runs the frame loop until the main window closes.
void RunMainLoop(TForm1& f);

}  // namespace tsumugi
