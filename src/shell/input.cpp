#include "shell/input.h"

#include "engine/form.h"
#include "script/choice_state.h"
#include "script/choices.h"
#include "script/flow_commands.h"
#include "script/script_store.h"
#include "shell/full_screen.h"
#include "shell/input_actions.h"
#include "shell/menus.h"
#include "shell/questions.h"
#include "sound/sound_engine.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

constexpr int kClickGuardPasses = 5;
// Where the Up and Down keys put the pointer on a select plate.
constexpr int kPlatePointerFromRight = 57;
constexpr int kPlatePointerDown = 31;

bool ChoiceActive(const TForm1& f) { return f.state.choice_kind != kChoiceNone; }

void StopVoiceUnlessThrough(TForm1& f) {
  if (f.settings.CV_THROUGH == 0) StopVoice(f);
}

// Step 1 of a click: what a script asked the next click to do. True when it took the click.
bool PendingClickAction(TForm1& f, MouseButton button) {
  EngineState& s = f.state;
  switch (f.vars.S[56]) {
    case 56:
      if (button == MouseButton::kRight) return true;
      s.runner_hold = 0;
      StopVoice(f);
      if (s.effect_loop) s.abort_request = kAbortClick;
      s.menu_lock = false;
      UpdateMenus(f);
      s.question_state = 0;
      f.vars.S[56] = 0;
      return true;
    case 57:
      GotoLabel(f, "");
      f.vars.S[56] = 0;
      return true;
    case 66:
      return true;
    default:
      return false;
  }
}

// Auto mode on the story: the click shortens the wait or completes the typing.
void AutoModeClick(TForm1& f, MouseButton button) {
  if (button == MouseButton::kRight) {
    f.vars.S[26] = 0;
    f.vars.S[61] = 0;
  } else if (button == MouseButton::kLeft) {
    if (f.state.auto_countdown != 0) {
      f.state.auto_countdown = 1;
    } else {
      f.state.rest_of_page = true;
    }
  }
}

// Up and Down walk the pointer over the plates of a normal-mode select.
void MovePointerToPlate(TForm1& f, int key_code) {
  const ChoiceState& c = f.choice;
  if (c.count <= 0) return;
  const int current = c.hovered;
  int index = 1;
  if (key_code == key::kUp) {
    index = current <= 1 ? 1 : current - 1;
  } else {
    index = current <= 0 || current >= c.count ? c.count : current + 1;
  }
  const PlatePosition plate = SelectPlate(f, index);
  PBMouseMove(f, plate.left + c.plate_width - kPlatePointerFromRight,
              plate.top + kPlatePointerDown);
}

void ToggleAutoWithShift(TForm1& f) {
  f.state.skip_mode = 0;
  if (AutoSpeed(f) == 0) {
    if (f.vars.S[27] == 0) f.vars.S[27] = 4;
    f.vars.S[26] = f.vars.S[27];
  } else {
    f.vars.S[26] = 0;
  }
}

void SkipWithControl(TForm1& f) {
  if (f.state.modal_lock) return;
  if (f.state.skip_mode != 0) {
    StopSkip(f);
    return;
  }
  f.vars.S[26] = 0;
  StopSkip(f);
  SkipOn(f);
}

}  // namespace

int SwappedModifier(int key_code, int cs_swap) {
  if (cs_swap != 1) return key_code;
  if (key_code == key::kShift) return key::kControl;
  if (key_code == key::kControl) return key::kShift;
  return key_code;
}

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
  const bool left = button == MouseButton::kLeft;
  f.pointer_x = x;
  f.pointer_y = y;
  if (PendingClickAction(f, button)) return;
  if (s.effect_loop) {
    StopVoiceUnlessThrough(f);
    s.abort_request = kAbortClick;
    return;
  }
  if (s.question_state != 0) {
    QuestionClick(f, button);
    return;
  }
  if (f.ui.panic) {
    LeavePanicScreen(f);
    return;
  }
  if (left) {
    f.ui.popup = false;
    // The config screen takes its own clicks once it exists.
    if (s.modal_lock || s.config_screen_active) return;
  }
  if (left && s.wait_state != kWaitPageTilde && s.click_guard < 3 && f.settings.CV_THROUGH == 0) {
    StopVoice(f);
  }
  // The backlog and the screens of the other modes route their clicks themselves.
  if (s.backlog_open) return;
  if (s.screen_mode != kScreenStory) {
    if (s.screen_mode == kScreenHiddenWindow) RestoreWindow(f);
    return;
  }
  if (f.text.shown && s.skip_mode == 0 && AutoSpeed(f) != 0) {
    if (ClickAutoSpeedBar(f, x, y)) return;
    // A choice still takes its click while auto mode stays on through it.
    if (!ChoiceActive(f)) {
      AutoModeClick(f, button);
      return;
    }
  }
  if (f.settings.char_by_char && s.wait_state == kWaitNone && !ChoiceActive(f)) {
    s.rest_of_page = true;
  }
  if (s.runner_hold != 0) {
    s.runner_hold = 0;
    f.vars.S[19] = 1;
    return;
  }
  if (s.skip_mode != 0 && !ChoiceActive(f)) {
    StopSkip(f);
    return;
  }
  if (left) {
    if (!ChoiceActive(f)) {
      Advance(f);
    } else if (s.click_guard == 0) {
      ChoiceClick(f, button);
    }
  } else if (button == MouseButton::kRight) {
    if (s.choice_kind == kChoiceClickMap || s.choice_kind == kChoiceSelectionTree) {
      ChoiceClick(f, button);
    } else {
      RightClickAction(f);
    }
    return;
  }
  s.click_guard = kClickGuardPasses;
}

void PBMouseMove(TForm1& f, int x, int y) {
  EngineState& s = f.state;
  f.pointer_x = x;
  f.pointer_y = y;
  f.ui.pointer_moved = true;
  if (s.modal_lock || s.effect_loop) return;
  FollowPointerWithStrip(f, y);
  if (s.question_state != 0) {
    QuestionHover(f, x, y);
    return;
  }
  if (s.backlog_open || s.screen_mode != kScreenStory) return;
  if (s.choice_kind == kChoiceSelect || s.choice_kind == kChoiceSelectNovel ||
      s.choice_kind == kChoiceClickMap) {
    ChoiceHover(f, x, y);
  }
}

void PBMouseUp(TForm1& f, MouseButton, int, int) {
  if (f.state.backlog_open || f.state.screen_mode != kScreenStory) return;
  // Pressed quick buttons are released.
  for (int n = 63; n <= 65; ++n) f.vars.S[n] = 0;
}

void FormMouseWheel(TForm1& f, int delta) {
  EngineState& s = f.state;
  if (f.ui.wheel_guard || s.backlog_open) return;
  if (s.question_state != 0 || s.modal_lock) return;
  f.ui.wheel_guard = true;
  // Up the wheel opens the backlog or the scene rewind, which come with the text history.
  if (s.screen_mode == kScreenStory && !ChoiceActive(f) && delta < 0) {
    StopVoiceUnlessThrough(f);
    Advance(f);
  }
  f.ui.wheel_guard = false;
}

void FormKeyPress(TForm1& f, char key) {
  EngineState& s = f.state;
  if (s.question_state != 0 || s.backlog_open) return;
  switch (key) {
    case '\r':
    case 'Z':
    case 'z':
      PBMouseDown(f, MouseButton::kLeft, f.pointer_x, f.pointer_y);
      return;
    case 'X':
    case 'x':
      PBMouseDown(f, MouseButton::kRight, f.pointer_x, f.pointer_y);
      return;
    case 'V':
    case 'v':
      ReplayLastVoice(f);
      return;
    default:
      break;
  }
  if (s.effect_loop || s.modal_lock) return;
  switch (key) {
    case 27:
      f.ui.popup = false;
      break;
    case ' ':
      ToggleAuto(f);
      break;
    case 'W':
    case 'w':
      if (s.screen_mode == kScreenHiddenWindow) {
        RestoreWindow(f);
      } else if (s.screen_mode == kScreenStory) {
        HideWindow(f);
      }
      break;
    default:
      // Backspace, C, L, S and Q open the backlog, the settings and the save screens, which
      // this build does not have yet.
      break;
  }
}

void FormKeyDown(TForm1& f, int key_code) {
  EngineState& s = f.state;
  const int code = SwappedModifier(key_code, f.settings.CS_SWAP);
  // Held modifiers repeat their key-down; only the first press counts.
  bool* held = code == key::kShift     ? &f.ui.shift_held
               : code == key::kControl ? &f.ui.control_held
                                       : nullptr;
  const bool repeat = held != nullptr && *held;
  if (held != nullptr) *held = true;
  if (s.question_state != 0 || s.backlog_open || s.effect_loop || s.modal_lock) return;
  if (s.choice_kind == kChoiceSelect) {
    if (key_code == key::kUp || key_code == key::kDown) MovePointerToPlate(f, key_code);
    return;
  }
  if (s.screen_mode != kScreenStory || repeat) return;
  switch (code) {
    case key::kTab:
      RightClickAction(f);
      break;
    case key::kShift:
      ToggleAutoWithShift(f);
      break;
    case key::kControl:
      SkipWithControl(f);
      break;
    default:
      // Left (the scene rewind) and Up and Down (quick-button actions) come with their screens.
      break;
  }
}

void FormKeyUp(TForm1& f, int key_code) {
  const int code = SwappedModifier(key_code, f.settings.CS_SWAP);
  if (code == key::kShift) f.ui.shift_held = false;
  if (code == key::kControl) f.ui.control_held = false;
  if (f.state.backlog_open) return;
  if (code == key::kControl) {
    f.vars.S[60] = 0;
    f.state.skip_mode = 0;
  }
}

}  // namespace tsumugi
