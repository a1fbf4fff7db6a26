/*
 * Runs the story: it carries out the script pass by pass and turns clicks, keys and the wheel into
 * progress. FramePass runs the script unless a choice, a wait or a voice holds it; TimerTick
 * counts the timed waits down, and input ends waits early or goes to the open choice. They meet in
 * shared state on TForm1, mainly wait_state, choice.kind, skip_mode, runner_hold and the auto
 * speed. Modal_lock stops both the script and the story's clock.
 */
#include "shell/story_screen.h"

#include <utility>

#include "core/frame_clock.h"
#include "core/save_locks.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "extras/selection_tree.h"
#include "graphics/background_animation.h"
#include "save/save_game.h"
#include "save/save_load_dialog.h"
#include "script/choice_state.h"
#include "script/choices.h"
#include "script/flow_commands.h"
#include "script/runner.h"
#include "shell/game_start.h"
#include "shell/input_actions.h"
#include "shell/quick_button_actions.h"
#include "shell/shutdown.h"
#include "sound/sound_engine.h"
#include "text/message_window.h"
#include "text/quick_buttons.h"
#include "text/scene_rewind.h"

namespace tsumugi {
namespace {

// Value MouseDown gives click_guard after a click it has carried through; a left click on a choice
// counts only once the guard is 0, so quick repeated clicks do not pick an entry by accident.
constexpr int kClickGuardPasses = 5;

bool ChoiceActive(const TForm1& f) { return f.choice.kind != kChoiceNone; }

// A click on the story: a page wait starts a new page, a line wait goes on.
void Advance(TForm1& f) {
  // A wait that is neither kind needs no drawing and is just cleared below; with no wait at all
  // the call changes nothing.
  if (IsPageWait(f.script.saved.wait_state)) {
    NewPage(f);
  } else if (f.script.saved.wait_state == kWaitLine) {
    EraseClickWait(f);
  }
  f.script.saved.wait_state = kWaitNone;
}

// Auto mode on the story: the click shortens the wait or completes the typing.
void AutoModeClick(TForm1& f, MouseButton button) {
  if (button == MouseButton::kRight) {
    f.vars.S[sys::kAutoSpeed] = 0;
    f.vars.S[sys::kAutoIndicator] = 0;
    DrawQuickButtons(f, QuickButtonDraw::kUpdate);
  } else if (button == MouseButton::kLeft) {
    if (f.script.auto_countdown != 0) {
      // At 1, the next tick that reaches the auto branch of TimerTick brings the count to 0 and
      // ends the wait there, or holds it at 1 while a voice plays.
      f.script.auto_countdown = 1;
    } else {
      f.script.rest_of_page = true;
    }
  }
}

// The selection tree is the extras' choice; the others are the script's.
void ClickChoice(TForm1& f, MouseButton button) {
  if (f.choice.kind == kChoiceSelectionTree) {
    SelectionTreeClick(f);
  } else {
    ChoiceClick(f, button);
  }
}

bool OnGameScreen(int x, int y) {
  return x >= 0 && x < kGameScreenWidth && y >= 0 && y < kGameScreenHeight;
}

void ToggleAutoWithShift(TForm1& f) {
  f.script.skip_mode = 0;
  if (AutoSpeed(f) == 0) {
    // With no speed remembered, 4 is used and also stored as the last speed, so later presses
    // return to it.
    if (f.vars.S[sys::kLastAutoSpeed] == 0) f.vars.S[sys::kLastAutoSpeed] = 4;
    f.vars.S[sys::kAutoSpeed] = f.vars.S[sys::kLastAutoSpeed];
  } else {
    f.vars.S[sys::kAutoSpeed] = 0;
  }
  DrawQuickButtons(f, QuickButtonDraw::kUpdate);
}

void SkipWithControl(TForm1& f) {
  if (f.guards.modal_lock) return;
  if (f.script.skip_mode != 0) {
    StopSkip(f);
    return;
  }
  // Auto mode and skipping exclude each other: this clears the auto speed, as ToggleAutoWithShift
  // clears skip_mode.
  f.vars.S[sys::kAutoSpeed] = 0;
  StopSkip(f);
  SkipOn(f);
}

// A choice, a wait or a voice holds the script: the pass goes no further than its random number.
bool ScriptHeld(const TForm1& f) {
  return f.choice.kind != 0 || f.script.saved.tick_wait > 0 ||
         f.script.saved.wait_state != kWaitNone || f.script.voice_wait;
}

class StoryScreen final : public Screen {
 public:
  void MouseDown(TForm1& f, MouseButton button, int x, int y) override;
  void MouseMove(TForm1& f, int x, int y) override;
  void MouseUp(TForm1& f, MouseButton button, int x, int y) override;
  void Wheel(TForm1& f, int delta) override;
  void KeyDown(TForm1& f, int key_code) override;
  void KeyUp(TForm1& f, int key_code) override;
  void KeyPress(TForm1& f, char key) override;
  bool FramePass(TForm1& f, std::uint32_t t0) override;
  bool PassesIdle(const TForm1& f) const override;
  void TimerTick(TForm1& f) override;
};

// The order of the tests decides what a click means: auto mode first, then a held runner,
// skipping, the quick buttons, and last the story or the choice. The early returns keep one click
// from doing two of these, and they leave click_guard as it was.
void StoryScreen::MouseDown(TForm1& f, MouseButton button, int x, int y) {
  const bool left = button == MouseButton::kLeft;
  if (f.text.saved.shown && f.script.skip_mode == 0 && AutoSpeed(f) != 0) {
    if (ClickAutoSpeedBar(f, x, y)) {
      DrawQuickButtons(f, QuickButtonDraw::kUpdate);
      return;
    }
    // A choice still takes its click while auto mode stays on through it.
    if (!ChoiceActive(f)) {
      // ClickQuickButton takes no position, so the hover state has to be brought up to the click's
      // coordinates first.
      if (left) HoverQuickButtons(f, x, y);
      if (!left || !ClickQuickButton(f)) AutoModeClick(f, button);
      return;
    }
  }
  // There is no return here: the click goes on through the tests below, and if it gets as far as
  // Advance there is no wait to end.
  if (f.settings.char_by_char && f.script.saved.wait_state == kWaitNone && !ChoiceActive(f)) {
    f.script.rest_of_page = true;
  }
  if (f.script.runner_hold != 0) {
    f.script.runner_hold = 0;
    f.vars.S[sys::kCutShort] = 1;
    return;
  }
  if (f.script.skip_mode != 0 && !ChoiceActive(f)) {
    StopSkip(f);
    return;
  }
  if (left && !ChoiceActive(f)) {
    HoverQuickButtons(f, x, y);
    if (ClickQuickButton(f)) return;
  }
  if (left) {
    if (!ChoiceActive(f)) {
      Advance(f);
    } else if (f.guards.click_guard == 0) {
      // Read before the click is handled, since handling it may end the choice and change its
      // kind.
      const bool tree = f.choice.kind == kChoiceSelectionTree;
      ClickChoice(f, button);
      if (!tree) ClickQuickButton(f);
    }
  } else if (button == MouseButton::kMiddle && f.choice.kind == kChoiceSelectionTree) {
    ClickChoice(f, button);
  } else if (button == MouseButton::kRight) {
    if (f.choice.kind == kChoiceClickMap || f.choice.kind == kChoiceSelectionTree) {
      ClickChoice(f, button);
    } else {
      RightClickAction(f);
    }
    return;
  }
  f.guards.click_guard = kClickGuardPasses;
}

void StoryScreen::MouseMove(TForm1& f, int x, int y) {
  const int kind = f.choice.kind;
  const bool select = kind == kChoiceSelect || kind == kChoiceSelectNovel;
  if ((kind == kChoiceNone && f.script.skip_mode == 0) || select) HoverQuickButtons(f, x, y);
  if (select || kind == kChoiceClickMap) ChoiceHover(f, x, y);
  if (kind == kChoiceSelectionTree) SelectionTreeHover(f, x, y);
}

void StoryScreen::MouseUp(TForm1& f, MouseButton, int, int) {
  // Pressed quick buttons are released.
  bool released = false;
  // All pressed flags are cleared before the single redraw, which is skipped when none was set.
  for (int n = sys::kPressedFirst; n <= sys::kPressedLast; ++n) {
    released = released || f.vars.S[n] != 0;
    f.vars.S[n] = 0;
  }
  if (released) DrawQuickButtons(f, QuickButtonDraw::kUpdate);
}

void StoryScreen::Wheel(TForm1& f, int delta) {
  if (ChoiceActive(f)) return;
  // Up opens the backlog in mode 1 and rewinds in mode 0; another mode ignores it. Down goes on as
  // a click on the story would, without looking at the quick buttons.
  if (delta > 0) {
    if (f.settings.WHEEL_MODE == 1) {
      OpenBacklogFromPlayer(f);
    } else if (f.settings.WHEEL_MODE == 0) {
      StartSceneRewind(f);
    }
  } else {
    StopVoiceUnlessThrough(f);
    Advance(f);
  }
}

void StoryScreen::KeyDown(TForm1& f, int key_code) {
  switch (key_code) {
    case key::kTab:
      RightClickAction(f);
      break;
    case key::kShift:
      ToggleAutoWithShift(f);
      break;
    case key::kControl:
      SkipWithControl(f);
      break;
    case key::kLeft:
      if (!ChoiceActive(f) && !BackgroundAnimationRuns(f)) StartSceneRewind(f);
      break;
    case key::kUp:
      PressQuickButton(f, kQuickWindowUpper);
      break;
    case key::kDown:
      PressQuickButton(f, kQuickWindowLower);
      break;
    default:
      break;
  }
}

void StoryScreen::KeyUp(TForm1& f, int key_code) {
  if (key_code == key::kControl && !f.guards.modal_lock) {
    DrawQuickButtons(f, QuickButtonDraw::kUpdate);
  }
}

void StoryScreen::KeyPress(TForm1& f, char key) {
  const int lock = f.vars.S[sys::kSaveLoadLock];
  if (key == '\b') OpenBacklogFromPlayer(f);
  if (key == 'W' || key == 'w') HideWindow(f);
  // The menus' locks: saving needs system variable 28 as well.
  const bool saving = SavingUnlocked(lock, f.vars.S[sys::kSavingAllowed]);
  if ((key == 'Q' || key == 'q') && saving) QuickSave(f);
  if ((key == 'S' || key == 's') && saving) {
    OpenSaveLoadDialogWithSound(f, SlotDirection::kSave);
  }
  if ((key == 'L' || key == 'l') && LoadingUnlocked(lock)) {
    OpenSaveLoadDialogWithSound(f, SlotDirection::kLoad);
  }
}

bool StoryScreen::FramePass(TForm1& f, std::uint32_t t0) {
  if (f.start_request) {
    // Cleared before the call, so nothing that runs inside StartGame sees the request still
    // pending.
    f.start_request = false;
    StartGame(f);
    return true;
  }
  if (f.guards.modal_lock) return true;
  // Drawn before the tests for a close or a held script, so the random sequence moves on with
  // waiting passes too. Moving it below them would change the numbers a script gets.
  NextRandom(f);
  if (f.exit_request) {
    CloseMainWindow(f);
    return true;
  }
  // Skipping lifts only wait_state; a choice, a running tick_wait or a voice wait still stops the
  // pass at the next test.
  if (f.script.skip_mode != 0) {
    if (IsPageWait(f.script.saved.wait_state)) NewPage(f);
    f.script.saved.wait_state = kWaitNone;
  }
  if (ScriptHeld(f)) return true;
  if (f.script.runner_hold == 0) {
    if (f.script.saved.runner_enabled) RunScript(f);
    if (AutoSpeed(f) != 0) {
      // A larger speed value means a longer pass: 1 sleeps until t0 + 19, 4 until t0 + 31. This is
      // the one path that returns false.
      SleepUntil(f, t0 + 4 * static_cast<std::uint32_t>(AutoSpeed(f)) + 15);
      return false;
    }
  } else if (f.script.runner_hold > 0) {
    // A hold of 3 uses up three passes and the fourth can run the script. A negative hold is not
    // counted down; a click that reaches the hold test in MouseDown sets it to 0.
    --f.script.runner_hold;
  }
  return true;
}

// Has to match the tests in FramePass: an early step added there needs its condition here too, or
// a pass with work to do would be reported as idle.
bool StoryScreen::PassesIdle(const TForm1& f) const {
  // The passes that FramePass ends right after its random number.
  return !f.start_request && !f.guards.modal_lock && !f.exit_request && f.script.skip_mode == 0 &&
         ScriptHeld(f);
}

void StoryScreen::TimerTick(TForm1& f) {
  // The story's clock stands still under the backlog and while a modal dialog owns the program.
  if (f.backlog.open || f.guards.modal_lock) return;
  // Under a question a choice stops animating; the rest of the clock goes on.
  if (f.choice.kind != 0 && f.ui.question_state == 0) {
    ChoiceTick(f);
    return;
  }
  if (!IsVoicePlaying(f)) f.script.voice_wait = false;
  if (f.script.saved.tick_wait > 0) {
    // The tick that brings the count to 0 returns as well, so the rest of the clock resumes one
    // tick later.
    --f.script.saved.tick_wait;
    return;
  }
  // The pointer left the game screen for another control: no button stays hovered.
  if (std::exchange(f.ui.pointer_moved, false) && !OnGameScreen(f.pointer_x, f.pointer_y)) {
    ResetQuickButtonHover(f);
  }
  CountDownPendingMusic(f);
  if (f.script.saved.wait_state == kWaitNone) return;
  if (AutoSpeed(f) != 0) {
    if (f.script.auto_countdown > 0) --f.script.auto_countdown;
    // The page waits for its voice rather than cutting it off.
    if (f.script.auto_countdown == 0 && IsVoicePlaying(f)) f.script.auto_countdown = 1;
    if (f.script.auto_countdown != 0) return;
    // Without a shown window no new page is started, but the wait ends all the same.
    if (IsPageWait(f.script.saved.wait_state) && f.text.saved.shown) NewPage(f);
    f.script.saved.wait_state = kWaitNone;
  } else if (f.script.saved.wait_state != kWaitPlus) {
    AnimateClickWait(f);
  }
}

}  // namespace

std::unique_ptr<Screen> MakeStoryScreen() { return std::make_unique<StoryScreen>(); }

}  // namespace tsumugi
