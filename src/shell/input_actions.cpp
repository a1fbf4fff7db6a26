/*
 * Carries out the actions that keys, clicks and menus share. Auto mode keeps two speeds: the one
 * in force, and the last one chosen, which survives switching off and is what the speed bar
 * changes. The panic functions work as a pair: entering keeps the display picture and sets the
 * menu and modal locks, and leaving puts the picture back and clears them. AutoSpeedBarClick is
 * pure arithmetic, while ClickAutoSpeedBar feeds it from the layout and stores the answer.
 */
#include "shell/input_actions.h"

#include <algorithm>

#include "core/game_screen.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "graphics/background_animation.h"
#include "image/bitmap_file.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "platform/files.h"
#include "script/flow_commands.h"
#include "shell/menus.h"
#include "sound/sound_engine.h"
#include "text/backlog_view.h"
#include "text/message_window.h"
#include "text/quick_buttons.h"

namespace tsumugi {
namespace {

constexpr int kPopupOffsetX = 16;

}  // namespace

void AutoOn(TForm1& f, int default_speed) {
  if (f.vars.S[sys::kLastAutoSpeed] == 0) f.vars.S[sys::kLastAutoSpeed] = default_speed;
  f.vars.S[sys::kAutoSpeed] = f.vars.S[sys::kLastAutoSpeed];
  DrawQuickButtons(f, QuickButtonDraw::kUpdate);
}

void ToggleAuto(TForm1& f) {
  if (AutoSpeed(f) == 0) {
    f.vars.S[sys::kAutoIndicator] = 2;
    // The limit is at least 1 even when SPD_MAX is 0. With SPD_MAX 10, a last speed of 12 is out
    // of range and becomes 4.
    if (f.vars.S[sys::kLastAutoSpeed] < 1 ||
        f.vars.S[sys::kLastAutoSpeed] > std::max(f.config.SPD_MAX, 1))
      f.vars.S[sys::kLastAutoSpeed] = 4;
    f.vars.S[sys::kAutoSpeed] = f.vars.S[sys::kLastAutoSpeed];
  } else {
    f.vars.S[sys::kAutoIndicator] = 0;
    // kLastAutoSpeed is left alone so that the next toggle resumes at the same speed.
    f.vars.S[sys::kAutoSpeed] = 0;
  }
  f.vars.S[sys::kSkipIndicator] = 0;
  DrawQuickButtons(f, QuickButtonDraw::kUpdate);
}

void SkipOn(TForm1& f) {
  // Unlike a click, skipping stops the voice whatever CV_THROUGH says.
  StopVoice(f);
  f.vars.S[sys::kSkipIndicator] = 2;
  f.script.skip_mode = 1;
  DrawQuickButtons(f, QuickButtonDraw::kUpdate);
}

void StopVoiceUnlessThrough(TForm1& f) {
  if (f.settings.CV_THROUGH == 0) StopVoice(f);
}

void OpenBacklogFromPlayer(TForm1& f) {
  if (f.saved.screen_mode != kScreenStory || f.backlog.open || f.ui.question_state != 0 ||
      BackgroundAnimationRuns(f)) {
    return;
  }
  f.vars.S[sys::kBacklogButton] = 2;
  DrawQuickButtons(f, QuickButtonDraw::kUpdate);
  OpenBacklog(f);
  // Reset without a redraw here; the on look was drawn before the view opened.
  f.vars.S[sys::kBacklogButton] = 0;
}

void RightClickAction(TForm1& f) {
  // The flag alone is not enough: if the menu has closed by itself, this click must act as a fresh
  // one.
  if (f.ui.popup && f.platform.IsPopupMenuOpen()) {
    f.platform.ClosePopupMenu();
    f.ui.popup = false;
    return;
  }
  f.ui.popup = false;
  switch (f.settings.RC_MODE) {
    case 0:
      f.platform.ShowPopupMenu(RightClickMenu(f), f.pointer_x + kPopupOffsetX, f.pointer_y);
      f.ui.popup = true;
      break;
    case 1:
      HideWindow(f);
      break;
    case 2:
      SkipOn(f);
      break;
    case 3:
      AutoOn(f, 5);
      break;
    case 4:
      EnterPanicScreen(f);
      break;
    default:
      break;
  }
}

void EnterPanicScreen(TForm1& f) {
  MuteMaster(f);
  // Has to be copied before the display is overwritten below, as LeavePanicScreen restores from
  // it.
  f.ui.panic_kept = f.screens.display;
  Picture panic;
  // The picture fills the screen whatever its size; a missing file shows black.
  Picture shown(kScreenWidth, kScreenHeight);
  const auto bytes = ReadWholeFile(f.options.game_dir / "panic.bmp");
  if (bytes && DecodeBitmapFile(*bytes, panic)) {
    CopyArea(panic, PixelRect{0, 0, kScreenWidth, kScreenHeight}, shown, 0, 0);
  }
  f.screens.display = shown;
  f.ui.panic = true;
  f.guards.menu_lock = true;
  // PBMouseDown tests `panic` before this lock, so the next click can still leave the screen.
  f.guards.modal_lock = true;
  UpdateMenus(f);
  ShowPicture(f, f.screens.display);
  StopVoice(f);
}

void LeavePanicScreen(TForm1& f) {
  UnmuteMaster(f);
  f.screens.display = f.ui.panic_kept;
  // Releases the kept copy, which is no longer needed once it is back on the display.
  f.ui.panic_kept = Picture();
  ShowPicture(f, f.screens.display);
  f.ui.panic = false;
  f.guards.modal_lock = false;
  f.guards.menu_lock = false;
  UpdateMenus(f);
}

AutoBarHit AutoSpeedBarClick(const AutoSpeedBar& bar, int x, int y, int speed) {
  AutoBarHit result;
  // The left edge belongs to the bar and the right edge does not. A maximum below 1 means there is
  // no speed to set.
  if (x < bar.left || x >= bar.left + bar.width || bar.max_speed < 1) return result;
  const int t = bar.top;
  const int marks = t + bar.dot_offset_y;
  const int bottom = t + bar.dot_offset_x + bar.max_speed * bar.dot_size;
  if (y >= t && y < marks) {
    result = {true, std::max(1, speed - 1)};
  } else if (y >= marks && y < bottom && bar.dot_size > 0) {
    result = {true, std::min((y - marks) / bar.dot_size + 1, bar.max_speed)};
  } else if (y >= bottom && y < t + bar.height) {
    result = {true, std::min(bar.max_speed, speed + 1)};
  }
  return result;
}

bool ClickAutoSpeedBar(TForm1& f, int x, int y) {
  Picture bar_picture;
  // The picture is loaded only for its size. With SPD_TW at 0 or no picture, the click is left to
  // the caller.
  if (f.config.SPD_TW == 0 || !LoadPicture(f.archives, "sys_autobar", bar_picture)) return false;
  AutoSpeedBar bar;
  bar.left = f.config.SPD_OFS_X + f.config.TXW_OFS_X;
  bar.top = f.config.SPD_OFS_Y +
            (f.vars.S[sys::kWindowPosition] != 0 ? f.config.TXW_OFS_Y2 : f.config.TXW_OFS_Y);
  bar.width = bar_picture.width / 2;
  bar.height = bar_picture.height;
  bar.dot_offset_x = f.config.SPD_DOT_OFS_X;
  bar.dot_offset_y = f.config.SPD_DOT_OFS_Y;
  bar.dot_size = f.config.SPD_DOT_SIZE;
  bar.max_speed = f.config.SPD_MAX;
  const AutoBarHit hit = AutoSpeedBarClick(bar, x, y, f.vars.S[sys::kLastAutoSpeed]);
  if (!hit.hit) return false;
  // Only the remembered speed changes here; AutoOn and ToggleAuto copy it into kAutoSpeed.
  f.vars.S[sys::kLastAutoSpeed] = hit.speed;
  return true;
}

}  // namespace tsumugi
