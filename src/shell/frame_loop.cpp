#include "shell/frame_loop.h"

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
  SleepUntil(f, t0 + kFramePeriodMs);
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
