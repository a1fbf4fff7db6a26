#include "shell/frame_loop.h"

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "script/choices.h"
#include "script/runner.h"
#include "shell/game_start.h"
#include "shell/shutdown.h"
#include "sound/sound_engine.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

// The story screen's part of a frame-loop pass; false when the pass ends without pacing.
bool StoryPass(TForm1& f, std::uint32_t t0) {
  EngineState& s = f.state;
  if (s.start_request) {
    s.start_request = false;
    StartGame(f);
    return true;
  }
  if (s.modal_lock) return true;
  NextRandom(f);
  if (s.exit_request) {
    CloseMainWindow(f);
    return true;
  }
  if (s.skip_mode != 0) {
    if (IsPageWait(s.wait_state)) NewPage(f);
    s.wait_state = kWaitNone;
  }
  if (s.choice_kind != 0 || s.tick_wait > 0 || s.wait_state != kWaitNone || s.voice_wait) {
    return true;
  }
  if (s.runner_hold == 0) {
    if (s.runner_enabled) RunScript(f);
    if (AutoSpeed(f) != 0) {
      SleepUntil(f, t0 + 4 * static_cast<std::uint32_t>(AutoSpeed(f)) + 15);
      return false;
    }
  } else if (s.runner_hold > 0) {
    --s.runner_hold;
  }
  return true;
}

}  // namespace

void AppIdle(TForm1& f) {
  EngineState& s = f.state;
  ++s.frame_counter;
  const std::uint32_t t0 = f.platform.Milliseconds();
  if (s.click_guard > 0) --s.click_guard;
  if (!s.backlog_open && s.question_state == 0 && !s.config_screen_active &&
      s.screen_mode == kScreenStory) {
    if (!StoryPass(f, t0)) return;
  }
  if (f.closed) return;
  SleepUntil(f, t0 + kFramePeriodMs);
}

void Timer1Timer(TForm1& f) {
  EngineState& s = f.state;
  ++s.tick_counter;
  PollMusicStream(f);
  if (s.config_screen_active) return;
  if (s.screen_mode != kScreenStory || s.backlog_open || s.modal_lock) return;
  if (s.choice_kind != 0 && s.question_state == 0) {
    ChoiceTick(f);
    return;
  }
  if (!IsVoicePlaying(f)) s.voice_wait = false;
  if (s.tick_wait > 0) {
    --s.tick_wait;
    return;
  }
  CountDownPendingMusic(f);
  if (s.wait_state == kWaitNone) return;
  if (AutoSpeed(f) != 0) {
    if (s.auto_countdown > 0) --s.auto_countdown;
    if (s.auto_countdown != 0) return;
    if (IsPageWait(s.wait_state) && f.text.shown) NewPage(f);
    s.wait_state = kWaitNone;
  } else if (s.wait_state != kWaitPlus) {
    AnimateClickWait(f);
  }
}

void PBPaint(TForm1& f) {
  const Picture& source =
      f.state.screen_mode == kScreenHiddenWindow ? f.screens.scene : f.screens.display;
  f.PB.pixels = source.pixels;
  InvalidateScreen(f);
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
