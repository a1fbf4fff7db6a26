#include "shell/frame_loop.h"

#include <algorithm>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "devtools/devtools.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "extras/map_screen.h"
#include "graphics/background_animation.h"
#include "graphics/movie_playback.h"
#include "graphics/screen_effects.h"
#include "sound/sound_engine.h"

namespace tsumugi {
namespace {

// Besides the screen's own pass, nothing of the loop would change in the coming passes: no
// click guard running down, no background animation or movie, nothing drawn still to be shown.
bool PassesIdle(const TForm1& f, const Screen& screen) {
  return f.guards.click_guard == 0 && !BackgroundAnimationRuns(f) && !MovieShown(f) &&
         f.screen_damage.Empty() && screen.PassesIdle(f);
}

// Instead of waking for each idle pass, the loop sleeps to the pass on which the timer's next
// tick falls due, or until input comes, and then draws the random numbers of the passes it
// slept through, so the game goes on as if each had run.
void SleepThroughIdlePasses(TForm1& f, std::uint32_t t0) {
  const auto until_tick = static_cast<std::int32_t>(f.next_timer_tick - t0);
  const std::uint32_t passes =
      until_tick > 0
          ? (static_cast<std::uint32_t>(until_tick) + kFramePeriodMs - 1) / kFramePeriodMs
          : 1;
  const std::uint32_t wake = t0 + passes * kFramePeriodMs;
  const std::uint32_t now = f.platform.Milliseconds();
  if (passes < 2 || static_cast<std::int32_t>(wake - now) <= 0 ||
      !f.platform.SleepUntilInput(wake - now)) {
    SleepUntil(f, t0 + kFramePeriodMs);
    return;
  }
  // Input that came early is taken by the pass it would have met: the next one due.
  const std::uint32_t woke = f.platform.Milliseconds() - t0;
  const std::uint32_t due = std::clamp((woke + kFramePeriodMs - 1) / kFramePeriodMs, 1u, passes);
  SleepUntil(f, t0 + due * kFramePeriodMs);
  for (std::uint32_t k = 1; k < due; ++k) {
    ++f.frame_counter;
    NextRandom(f);
  }
}

}  // namespace

void AppIdle(TForm1& f) {
  ++f.frame_counter;
  const std::uint32_t t0 = f.platform.Milliseconds();
  if (f.guards.click_guard > 0) --f.guards.click_guard;
  // The backlog runs its own pass; a question or the config screen holds the screen under it.
  Screen* overlay = OpenOverlay(f, {Overlay::kBacklog, Overlay::kQuestion, Overlay::kConfigScreen});
  Screen& screen = overlay != nullptr ? *overlay : ModeScreen(f);
  // A pass that the modal lock or an overlay holds does not advance the background either.
  const bool held = overlay != nullptr || f.guards.modal_lock || f.start_request;
  if (!screen.FramePass(f, t0)) return;
  if (f.closed) return;
  if (!held) BackgroundAnimationPass(f);
  // After the story's pass, so that the movie covers what it drew.
  MoviePass(f);
  if (PassesIdle(f, screen)) {
    SleepThroughIdlePasses(f, t0);
  } else {
    SleepUntil(f, t0 + kFramePeriodMs);
  }
}

void Timer1Timer(TForm1& f) {
  ++f.tick_counter;
  PollMusicStream(f);
  if (MovieTick(f)) return;
  TickDevTools(f);
  if (!f.config_screen.active) MarkTick(f);
  FrontScreen(f, {Overlay::kConfigScreen}).TimerTick(f);
}

void PBPaint(TForm1& f) {
  if (f.saved.screen_mode == kScreenMap) {
    PaintMap(f);
  } else {
    const Picture& source =
        f.saved.screen_mode == kScreenHiddenWindow ? f.screens.scene : f.screens.display;
    f.PB.pixels = source.pixels;
    InvalidateScreen(f);
  }
  ApplyVolumes(f);
}

void RunMainLoop(TForm1& f) {
  while (!f.closed) {
    ProcessMessages(f);
    if (f.closed) break;
    AppIdle(f);
  }
}

}  // namespace tsumugi
