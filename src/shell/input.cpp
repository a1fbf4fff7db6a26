#include "shell/input.h"

#include "script/flow_commands.h"
#include "shell/form.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

constexpr int kClickGuardPasses = 5;

bool IsPageWait(int wait_state) {
  return wait_state == kWaitPage || wait_state == kWaitPageTilde || wait_state == kWaitPlus;
}

}  // namespace

void Advance(TForm1& f) {
  if (IsPageWait(f.state.wait_state)) {
    NewPage(f);
  } else if (f.state.wait_state == kWaitLine) {
    EraseClickWait(f);
  }
  f.state.wait_state = kWaitNone;
}

void PBMouseDown(TForm1& f, MouseButton button, int x, int y) {
  EngineState& s = f.state;
  f.pointer_x = x;
  f.pointer_y = y;
  if (s.effect_loop) {
    s.abort_request = kAbortClick;
    return;
  }
  if (button == MouseButton::kLeft && s.modal_lock) return;
  if (s.screen_mode != kScreenStory) return;
  if (f.settings.char_by_char && s.wait_state == kWaitNone && s.choice_kind == 0) {
    s.rest_of_page = true;
  }
  if (s.runner_hold != 0) {
    s.runner_hold = 0;
    f.vars.S[19] = 1;
    return;
  }
  if (s.skip_mode != 0 && s.choice_kind == 0) {
    StopSkip(f);
    return;
  }
  if (button == MouseButton::kLeft && s.choice_kind == 0) Advance(f);
  s.click_guard = kClickGuardPasses;
}

void PBMouseMove(TForm1& f, int x, int y) {
  f.pointer_x = x;
  f.pointer_y = y;
}

void PBMouseUp(TForm1&, MouseButton, int, int) {}

void FormMouseWheel(TForm1&, int) {}

void FormKeyPress(TForm1& f, char key) {
  if (f.state.question_state != 0) return;
  if (key == '\r' || key == 'z' || key == 'Z') {
    PBMouseDown(f, MouseButton::kLeft, f.pointer_x, f.pointer_y);
  }
}

void FormKeyDown(TForm1& f, int key_code) {
  EngineState& s = f.state;
  if (s.question_state != 0 || s.backlog_open || s.effect_loop || s.modal_lock) return;
  if (key_code == key::kControl && s.screen_mode == kScreenStory) {
    if (s.skip_mode != 0) {
      StopSkip(f);
    } else {
      f.vars.S[26] = 0;
      StopSkip(f);
      s.skip_mode = 1;
    }
  }
}

void FormKeyUp(TForm1& f, int key_code) {
  if (f.state.backlog_open) return;
  if (key_code == key::kControl) {
    f.vars.S[60] = 0;
    f.state.skip_mode = 0;
  }
}

}  // namespace tsumugi
