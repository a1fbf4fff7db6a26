#include "shell/input.h"

#include "core/system_variables.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "graphics/background_animation.h"
#include "graphics/movie_playback.h"
#include "script/choice_state.h"
#include "script/choices.h"
#include "script/script_store.h"
#include "shell/full_screen.h"
#include "shell/input_actions.h"
#include "shell/menus.h"
#include "sound/sound_engine.h"

namespace tsumugi {
namespace {

// Where the Up and Down keys put the pointer on a select plate.
constexpr int kPlatePointerFromRight = 57;
constexpr int kPlatePointerDown = 31;

// Step 1 of a click: what a script asked the next click to do. True when it took the click.
bool PendingClickAction(TForm1& f, MouseButton button) {
  switch (f.vars.S[sys::kPendingClick]) {
    case 56:
      if (button == MouseButton::kRight) return true;
      f.script.runner_hold = 0;
      StopVoice(f);
      if (f.guards.effect_loop) f.guards.abort_request = kAbortClick;
      f.guards.menu_lock = false;
      UpdateMenus(f);
      f.ui.question_state = 0;
      f.vars.S[sys::kPendingClick] = 0;
      return true;
    case 57:
      GotoLabel(f, "");
      f.vars.S[sys::kPendingClick] = 0;
      return true;
    case 66:
      return true;
    default:
      return false;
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

}  // namespace

int SwappedModifier(int key_code, int cs_swap) {
  if (cs_swap != 1) return key_code;
  if (key_code == key::kShift) return key::kControl;
  if (key_code == key::kControl) return key::kShift;
  return key_code;
}

void PBMouseDown(TForm1& f, MouseButton button, int x, int y) {
  const bool left = button == MouseButton::kLeft;
  f.pointer_x = x;
  f.pointer_y = y;
  // The movie lies over the game screen and takes its clicks.
  if (MovieShown(f)) {
    MovieClick(f);
    return;
  }
  if (PendingClickAction(f, button)) return;
  if (f.guards.effect_loop) {
    StopVoiceUnlessThrough(f);
    f.guards.abort_request = kAbortClick;
    return;
  }
  if (Screen* question = OpenOverlay(f, {Overlay::kQuestion})) {
    question->MouseDown(f, button, x, y);
    return;
  }
  if (f.ui.panic) {
    LeavePanicScreen(f);
    return;
  }
  if (left) {
    f.ui.popup = false;
    if (f.guards.modal_lock) return;
  }
  // The config screen takes every button: a right click on it must not open the popup menu
  // or act on the game beneath it.
  if (Screen* config = OpenOverlay(f, {Overlay::kConfigScreen})) {
    if (!f.guards.modal_lock) config->MouseDown(f, button, x, y);
    return;
  }
  if (left && f.script.saved.wait_state != kWaitPageTilde && f.guards.click_guard < 3 &&
      f.settings.CV_THROUGH == 0) {
    StopVoice(f);
  }
  if (Screen* backlog = OpenOverlay(f, {Overlay::kBacklog})) {
    backlog->MouseDown(f, button, x, y);
    return;
  }
  ModeScreen(f).MouseDown(f, button, x, y);
}

void PBMouseMove(TForm1& f, int x, int y) {
  f.pointer_x = x;
  f.pointer_y = y;
  f.ui.pointer_moved = true;
  if (f.guards.modal_lock || f.guards.effect_loop) return;
  FollowPointerWithStrip(f, y);
  FrontScreen(f, {Overlay::kQuestion, Overlay::kConfigScreen, Overlay::kBacklog})
      .MouseMove(f, x, y);
}

void PBMouseUp(TForm1& f, MouseButton button, int x, int y) {
  // A question takes no releases; they reach the screen under it.
  FrontScreen(f, {Overlay::kConfigScreen, Overlay::kBacklog}).MouseUp(f, button, x, y);
}

void FormMouseWheel(TForm1& f, int delta) {
  if (f.ui.wheel_guard) return;
  if (Screen* overlay =
          OpenOverlay(f, {Overlay::kBacklog, Overlay::kQuestion, Overlay::kConfigScreen})) {
    overlay->Wheel(f, delta);
    return;
  }
  if (f.guards.modal_lock || BackgroundAnimationRuns(f)) return;
  f.ui.wheel_guard = true;
  ModeScreen(f).Wheel(f, delta);
  f.ui.wheel_guard = false;
}

void FormKeyPress(TForm1& f, char key) {
  // The config screen takes its own keys: the game's would act beneath it.
  if (Screen* overlay =
          OpenOverlay(f, {Overlay::kQuestion, Overlay::kConfigScreen, Overlay::kBacklog})) {
    overlay->KeyPress(f, key);
    return;
  }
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
  if (f.guards.effect_loop || f.guards.modal_lock) return;
  // A roll's own loop owns the screen: the settings and auto mode would act under it.
  if (f.roll.kind != kScreenStory) return;
  switch (key) {
    case 27:
      f.ui.popup = false;
      break;
    case ' ':
      ToggleAuto(f);
      break;
    case 'C':
    case 'c':
      HandleMenuCommand(f, kMenuSettings);
      break;
    default:
      ModeScreen(f).KeyPress(f, key);
      break;
  }
}

void FormKeyDown(TForm1& f, int key_code) {
  const int code = SwappedModifier(key_code, f.settings.CS_SWAP);
  // Held modifiers repeat their key-down; only the first press counts.
  bool* held = code == key::kShift     ? &f.ui.shift_held
               : code == key::kControl ? &f.ui.control_held
                                       : nullptr;
  const bool repeat = held != nullptr && *held;
  if (held != nullptr) *held = true;
  if (Screen* overlay =
          OpenOverlay(f, {Overlay::kQuestion, Overlay::kConfigScreen, Overlay::kBacklog})) {
    overlay->KeyDown(f, code);
    return;
  }
  if (f.guards.effect_loop || f.guards.modal_lock) return;
  // A waiting select takes Up and Down whichever screen shows.
  if (f.choice.kind == kChoiceSelect) {
    if (key_code == key::kUp || key_code == key::kDown) MovePointerToPlate(f, key_code);
    return;
  }
  if (repeat) return;
  ModeScreen(f).KeyDown(f, code);
}

void FormKeyUp(TForm1& f, int key_code) {
  const int code = SwappedModifier(key_code, f.settings.CS_SWAP);
  if (code == key::kShift) f.ui.shift_held = false;
  if (code == key::kControl) f.ui.control_held = false;
  if (Screen* backlog = OpenOverlay(f, {Overlay::kBacklog})) {
    backlog->KeyUp(f, code);
    return;
  }
  // Skip mode lasts while Ctrl is held, whichever screen shows.
  if (code == key::kControl) {
    f.vars.S[sys::kSkipIndicator] = 0;
    f.script.skip_mode = 0;
  }
  ModeScreen(f).KeyUp(f, code);
}

}  // namespace tsumugi
