/*
 * Turns a click on the hovered quick button, or a key standing for one, into that button's action.
 * PressQuickButton writes the button number into the shared hovered field and goes through
 * ClickQuickButton, so keys and mouse meet the same screen checks before Act runs. Act works on
 * the skip, auto and window state that the rest of the game reads, and redraws or flashes the
 * buttons where needed.
 */
#include "shell/quick_button_actions.h"

#include <algorithm>

#include "core/system_variables.h"
#include "engine/form.h"
#include "extras/status_screen.h"
#include "save/save_game.h"
#include "script/choice_state.h"
#include "script/flow_commands.h"
#include "shell/input_actions.h"
#include "shell/questions.h"
#include "shell/settings_entry.h"
#include "sound/sound_engine.h"
#include "text/message_window.h"
#include "text/quick_buttons.h"

namespace tsumugi {
namespace {

constexpr const char* kAskLoad = "ロードしてよろしいですか？";
constexpr int kHighestPressedLevel = 10;

void AutoOff(TForm1& f) {
  f.vars.S[sys::kAutoSpeed] = 0;
  f.vars.S[sys::kAutoIndicator] = 0;
}

// The auto level while auto mode is on, kept as the level it resumes with.
void SetAutoLevel(TForm1& f, int level) {
  f.vars.S[sys::kAutoSpeed] = level;
  f.vars.S[sys::kLastAutoSpeed] = level;
  DrawQuickButtons(f, QuickButtonDraw::kUpdate);
}

void ToggleSkip(TForm1& f) {
  if (f.script.skip_mode != 0) {
    StopSkip(f);
  } else {
    SkipOn(f);
  }
  f.vars.S[sys::kAutoIndicator] = 0;
  DrawQuickButtons(f, QuickButtonDraw::kUpdate);
}

void AskToLoad(TForm1& f) {
  // AskQuestion does not check for an open question itself, so the request is dropped here.
  if (f.ui.question_state != 0 || f.guards.modal_lock) return;
  AskQuestion(f, kAskLoad, kQuestionQuickLoad);
}

void Act(TForm1& f, int n) {
  const int level = AutoSpeed(f);
  switch (n) {
    case kQuickSkip:
      ToggleSkip(f);
      break;
    case kQuickAuto:
      ToggleAuto(f);
      DrawQuickButtons(f, QuickButtonDraw::kUpdate);
      break;
    case kQuickHideWindow:
      AutoOff(f);
      FlashQuickButton(f, n);
      HideWindow(f);
      break;
    case kQuickSave:
      FlashQuickButton(f, n);
      QuickSave(f);
      DrawQuickButtons(f, QuickButtonDraw::kUpdate);
      break;
    case kQuickLoad:
      FlashQuickButton(f, n);
      AskToLoad(f);
      DrawQuickButtons(f, QuickButtonDraw::kUpdate);
      break;
    case kQuickBacklog:
      AutoOff(f);
      OpenBacklogFromPlayer(f);
      break;
    case kQuickVoice:
      if (f.script.skip_mode == 0) ReplayLastVoice(f);
      break;
    case kQuickSettings:
      OpenSettings(f);
      break;
    case kQuickWindowUpper:
    case kQuickWindowLower:
      // Upper acts only at position 0 and lower only at position 1, so a repeated press does not
      // toggle the window back.
      if (f.vars.S[sys::kWindowPosition] == (n == kQuickWindowUpper ? 0 : 1)) {
        ToggleWindowPosition(f, true);
      }
      break;
    case kQuickFaster:
      // A lower level is faster. It stops at 1 because 0 means auto mode is off.
      SetAutoLevel(f, std::max(1, level - 1));
      break;
    case kQuickSlower:
      SetAutoLevel(f, std::min(f.config.SPD_MAX, level + 1));
      break;
    case kQuickStatus:
      OpenStatus(f);
      break;
    default:
      // The spare buttons take the click and do nothing.
      break;
  }
}

}  // namespace

bool ClickQuickButton(TForm1& f) {
  const int kind = f.choice.kind;
  if (kind == kChoiceSelectionTree || kind == kChoiceClickMap ||
      f.saved.screen_mode == kScreenMap) {
    return false;
  }
  QuickButtons& q = f.text.quick;
  const int n = q.hovered;
  if (n == kQuickNone) return false;
  Act(f, n);
  // Buttons numbered up to kQuickVoice lose the hover after acting. The later ones keep it, so the
  // speed buttons can be clicked repeatedly without moving the pointer.
  if (n <= kQuickVoice) q.hovered = kQuickNone;
  return true;
}

bool PressQuickButton(TForm1& f, int n) {
  if ((n == kQuickSave || n == kQuickLoad) && !QuickButtonAllowed(f, n)) return false;
  // The speed keys are refused while auto mode is off, where the level is 0, and at levels above
  // 10.
  if ((n == kQuickFaster || n == kQuickSlower) &&
      (AutoSpeed(f) == 0 || AutoSpeed(f) > kHighestPressedLevel)) {
    return false;
  }
  f.text.quick.hovered = n;
  return ClickQuickButton(f);
}

}  // namespace tsumugi
