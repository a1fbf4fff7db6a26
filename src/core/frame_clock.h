#pragma once
// The clocks that drive the engine: the frame loop (about every 20 ms) and the 55 ms timer,
// both fed from the platform's event pump, and the shared frame clock of blocking effect loops.

#include <cstdint>

namespace tsumugi {

class EngineCore;

inline constexpr std::uint32_t kFramePeriodMs = 20;
inline constexpr std::uint32_t kTimerPeriodMs = 55;

// Pumps the window's events, runs a due timer tick and shows a changed game screen.
void ProcessMessages(EngineCore& f);

// Runs the timer once when its next tick is due; never inside a tick.
void RunDueTimerTick(EngineCore& f);

// Sleeps until the platform clock reaches `deadline`; returns at once when it has.
void SleepUntil(EngineCore& f, std::uint32_t deadline);

// The shared frame clock of blocking effect loops.
void RestartFrameClock(EngineCore& f);
// Processes messages, sleeps to the next slot of `ms` and returns the slots passed (>= 1).
int WaitFrameSlot(EngineCore& f, int ms);

}  // namespace tsumugi
