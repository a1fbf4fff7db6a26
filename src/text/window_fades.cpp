// Opening and closing the message window with a fade, and the player's hide-window mode.

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "graphics/transition.h"
#include "script/command_table.h"
#include "script/system_commands.h"
#include "text/message_window.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

// @win_open and @win_close: weight steps of 8 every 10 ms.
constexpr int kOpenCloseStep = 8;
constexpr int kOpenClosePeriodMs = 10;

// A close request that cut the fade short still gets its question.
void FadeDisplayIn(TForm1& f, int step, int period_ms) {
  CrossFade(f, step, period_ms);
  if (f.guards.abort_request == kAbortClose) AnswerEffectAbort(f);
}

}  // namespace

void WindowFade(TForm1& f, int kind) {
  switch (kind) {
    case 1:
      FadeDisplayIn(f, 24, 40);
      break;
    case 3:
      FadeDisplayIn(f, 5, 50);
      break;
    case 4:
      FadeDisplayIn(f, 2, 50);
      break;
    default:
      FadeDisplayIn(f, 12, 40);
      break;
  }
}

void OpenWindow(TForm1& f) {
  TextWindow& t = f.text;
  if (t.saved.shown) return;
  f.screens.saved_display = f.screens.display;
  t.saved.shown = true;
  t.window_state = IsNovelMode(f) ? 2 : 1;
  RecomposeScreen(f);
  if (f.script.skip_mode == 0) FadeDisplayIn(f, kOpenCloseStep, kOpenClosePeriodMs);
  ShowWholeDisplay(f);
  t.saved.page.page_empty = true;
}

void CloseWindow(TForm1& f) {
  TextWindow& t = f.text;
  // A closed window holds no text: what was on the page must not come back with a later redraw.
  EraseClickWait(f);
  ClearTextPage(t.saved.page);
  t.saved.speaker.clear();
  t.window_state = 0;
  if (!t.saved.shown) return;
  if (f.script.skip_mode == 0) {
    f.screens.saved_display = f.screens.display;
    f.screens.display = f.screens.scene;
    FadeDisplayIn(f, kOpenCloseStep, kOpenClosePeriodMs);
  }
  f.screens.display = f.screens.scene;
  ShowWholeDisplay(f);
  t.saved.shown = false;
  t.saved.page.page_empty = true;
}

int CmdWinOpen(TForm1& f, char*) {
  OpenWindow(f);
  return kGoOn;
}

int CmdWinClose(TForm1& f, char*) {
  CloseWindow(f);
  return kGoOn;
}

void HideWindow(TForm1& f) {
  if (f.vars.S[sys::kSavingAllowed] == 0 || f.saved.screen_mode != kScreenStory) return;
  f.guards.menu_lock = true;
  NotifyMenuStateChanged(f);
  f.text.hidden_display = f.screens.display;
  f.PB = f.screens.scene;
  InvalidateScreen(f);
  SwitchScreenMode(f, kScreenHiddenWindow);
}

void RestoreWindow(TForm1& f) {
  if (f.saved.screen_mode != kScreenHiddenWindow) return;
  TextWindow& t = f.text;
  if (!t.hidden_display.empty()) f.PB = t.hidden_display;
  t.hidden_display = Picture();
  t.mark.visible = false;
  InvalidateScreen(f);
  SwitchScreenMode(f, kScreenStory);
  DrawQuickButtons(f, QuickButtonDraw::kUpdate);
  f.guards.menu_lock = false;
  NotifyMenuStateChanged(f);
}

}  // namespace tsumugi
