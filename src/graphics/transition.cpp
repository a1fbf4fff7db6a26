/*
 * Plays a planned transition or fade on the game screen in real time. RunTransition and CrossFade
 * plan a job inside a BeginEffectLoop/EndEffectLoop pair and hand it to RunJob, while ShortFade
 * runs its job without that pair. RunJob draws each position from the saved display and the
 * display into f.PB, presents it at once, then waits as the job's pacing says.
 */
#include "graphics/transition.h"

#include <algorithm>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "graphics/effect_loop.h"
#include "graphics/transition_frames.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

// Frames go to the screen as they are drawn, not at the next pump, so that a fixed-interval
// frame is not shown one interval late.
void ShowScreenNow(TForm1& f) {
  InvalidateScreen(f);
  PresentChangedScreen(f);
}

bool DrawFrame(TForm1& f, TransitionJob& job, int position) {
  if (!DrawTransitionFrame(job, f.screens.saved_display, f.screens.display, position, f.PB)) {
    return false;
  }
  ShowScreenNow(f);
  return true;
}

void RunJob(TForm1& f, TransitionJob& job) {
  if (job.frame_count <= 0) return;
  const int last = job.frame_count - 1;
  RestartFrameClock(f);
  int i = 0;
  for (;;) {
    const std::uint32_t start = f.platform.Milliseconds();
    // The last position returns before the abort check and the wait, so a one-frame cut neither
    // sleeps nor sets S019.
    if (!DrawFrame(f, job, i) || i == last) return;
    if (job.abortable && f.guards.abort_request != kAbortNone) {
      DrawFrame(f, job, last);
      if (job.marks_abort) f.vars.S[sys::kCutShort] = 1;
      return;
    }
    switch (job.pacing) {
      case FramePacing::kPerPeriod:
        // The clamp makes a late run that skips several slots land on the last position, which
        // shows the complete new picture.
        i = std::min(i + WaitFrameSlot(f, job.interval_ms), last);
        break;
      case FramePacing::kFixedInterval:
        WaitUntil(f, start + static_cast<std::uint32_t>(job.interval_ms));
        ++i;
        break;
      case FramePacing::kSleepAfter:
        f.platform.Sleep(static_cast<std::uint32_t>(job.interval_ms));
        ProcessMessages(f);
        ++i;
        break;
    }
  }
}

}  // namespace

void RunTransition(TForm1& f, int number) {
  BeginEffectLoop(f);
  f.vars.S[sys::kCutShort] = 0;
  TransitionSetup setup;
  setup.number = EffectiveTransition(number, f.settings.GMode != 0, f.script.skip_mode != 0);
  setup.speed_index = f.vars.S[sys::kTransitionSpeed];
  setup.overlay_layer = f.vars.S[sys::kOverlayLayer];
  setup.overlay_x = f.vars.S[sys::kOverlayX];
  // The mask is only borrowed; PrepareTransition copies what it needs into the job.
  setup.wipe_mask = &f.screens.wipe_mask;
  TransitionJob job = PrepareTransition(setup, [&f] { return NextRandom(f); });
  RunJob(f, job);
  f.vars.S[sys::kTransitionSpeed] = 0;
  if (IsNovelMode(f)) f.screens.saved_display = f.screens.display;
  EndEffectLoop(f);
}

void CrossFade(TForm1& f, int step, int period_ms) {
  BeginEffectLoop(f);
  TransitionJob job = PrepareCrossFade(step, period_ms);
  RunJob(f, job);
  EndEffectLoop(f);
}

void ShortFade(TForm1& f) {
  TransitionJob job = PrepareShortFade();
  RunJob(f, job);
}

void WaitUntil(TForm1& f, std::uint32_t tick) {
  const std::uint32_t now = f.platform.Milliseconds();
  // The signed difference survives the wrap of the 32-bit tick: tick 5 with now 0xFFFFFFFB gives
  // 10 ms, while a tick already past gives a negative value and no sleep.
  if (static_cast<std::int32_t>(tick - now) > 0) f.platform.Sleep(tick - now);
  ProcessMessages(f);
}

}  // namespace tsumugi
