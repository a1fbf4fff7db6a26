/*
 * Paces the engine on the platform's 32-bit millisecond counter, which may wrap. Waiting for a
 * frame slot first pumps events, runs a due timer tick and presents screen damage, then sleeps to
 * a grid anchored at the shared frame clock.
 */
#include "core/frame_clock.h"

#include "core/engine_core.h"
#include "core/game_screen.h"

namespace tsumugi {

void SleepUntil(EngineCore& f, std::uint32_t deadline) {
  const std::uint32_t now = f.platform.Milliseconds();
  // The signed difference survives a wrap: deadline 5 with now 0xFFFFFFFB gives 10 ms to sleep.
  if (static_cast<std::int32_t>(deadline - now) > 0) f.platform.Sleep(deadline - now);
}

void ProcessMessages(EngineCore& f) {
  f.platform.PumpEvents(f);
  RunDueTimerTick(f);
  PresentChangedScreen(f);
}

void RunDueTimerTick(EngineCore& f) {
  const std::uint32_t now = f.platform.Milliseconds();
  if (static_cast<std::int32_t>(now - f.next_timer_tick) >= 0 && !f.in_timer) {
    // Like a window timer, ticks that fell due while the engine was busy are not replayed.
    f.next_timer_tick += kTimerPeriodMs;
    // Due at 100 but reached at 300, 155 is past as well, so the next tick is 355.
    if (static_cast<std::int32_t>(now - f.next_timer_tick) >= 0) {
      f.next_timer_tick = now + kTimerPeriodMs;
    }
    f.in_timer = true;
    f.OnTimerTick();
    f.in_timer = false;
  }
}

void RestartFrameClock(EngineCore& f) { f.frame_clock = f.platform.Milliseconds(); }

int WaitFrameSlot(EngineCore& f, int ms) {
  ProcessMessages(f);
  const auto slot = static_cast<std::uint32_t>(ms > 0 ? ms : 1);
  const std::uint32_t elapsed = f.platform.Milliseconds() - f.frame_clock;
  // With 20 ms slots and 45 ms elapsed, n is 3 and the sleep ends at 60: late callers skip slots
  // but stay on the grid.
  const std::uint32_t n = elapsed < slot ? 1 : elapsed / slot + 1;
  SleepUntil(f, f.frame_clock + n * slot);
  f.frame_clock += n * slot;
  return static_cast<int>(n);
}

}  // namespace tsumugi
