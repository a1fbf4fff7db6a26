/*
 * Draws the quick buttons, finds the one under the mouse and decides which may act. Each button's
 * look is kept in the system variables, where hovering, flashing and the skip and auto modes
 * change it and drawing reads it. A draw blends the look over a fresh piece of the window
 * composite or novel backdrop, then copies the result to the panel, the display or both.
 * LoadQuickButtons must have run before, since it creates the picture the buttons are blended in.
 */
#include "text/quick_buttons.h"

#include <algorithm>

#include "core/frame_clock.h"
#include "core/save_locks.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "graphics/background_animation.h"
#include "image/masked_draw.h"
#include "image/picture_loader.h"
#include "script/choice_state.h"
#include "text/auto_indicator.h"
#include "text/message_window.h"
#include "text/picture_area.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

enum Placement : int { kAbsent = 0, kOnWindow = 1, kOnScreen = 2 };

constexpr int kFlashMs = 50;

// Buttons count from 1, so button 1 has the first variable of the block. `n` must not be
// kQuickNone, which would reach the variable before it.
int& StateOf(TForm1& f, int n) { return f.vars.S[sys::kQuickButtonStates + n - 1]; }

// Buttons 9 and 10 take turns: each shows while it would move the window to the other place.
bool Present(const TForm1& f, int n) {
  const LayoutConfig& c = f.config;
  if (c.qb_use[n] != kOnWindow && c.qb_use[n] != kOnScreen) return false;
  // A window position other than 0 or 1 shows neither of the two.
  if (n == kQuickWindowUpper) return f.vars.S[sys::kWindowPosition] == 0;
  if (n == kQuickWindowLower) return f.vars.S[sys::kWindowPosition] == 1;
  return true;
}

// Buttons on the window are placed relative to its corner: an offset of 20 with the window at 30
// gives 50. Buttons on the screen keep their offset as it is.
PixelRect ButtonRect(const TForm1& f, int n) {
  const LayoutConfig& c = f.config;
  const bool on_window = c.qb_use[n] == kOnWindow;
  return PixelRect{ClampCoordinate(static_cast<long long>(c.qb_x[n]) + (on_window ? f.text.x : 0)),
                   ClampCoordinate(static_cast<long long>(c.qb_y[n]) + (on_window ? f.text.y : 0)),
                   std::clamp(c.qb_width[n], 0, kScreenWidth),
                   std::clamp(c.qb_height[n], 0, kScreenHeight)};
}

// Skip and auto mode show as the on looks of their buttons.
void FollowModes(TForm1& f) {
  // While auto mode runs its button is on, even if hovered. When it has ended only the on look is
  // taken back, so a hovered button stays hovered.
  if (AutoSpeed(f) != 0) {
    StateOf(f, kQuickAuto) = kLookOn;
  } else if (StateOf(f, kQuickAuto) == kLookOn) {
    StateOf(f, kQuickAuto) = kLookNormal;
  }
  // Skip replaces only the normal look, so hovering stays visible. The look is not taken back
  // here; HoverQuickButtons does that by setting all looks to normal first.
  if (f.script.skip_mode != 0 && StateOf(f, kQuickSkip) == kLookNormal) {
    StateOf(f, kQuickSkip) = kLookOn;
  }
}

void DrawButton(TForm1& f, int n, QuickButtonDraw kind) {
  QuickButtons& q = f.text.quick;
  const LayoutConfig& c = f.config;
  const bool on_window = c.qb_use[n] == kOnWindow;
  // The look comes from a variable that may hold other values, so it is clamped to the three
  // pictures there are.
  const Picture& look = q.looks[on_window ? 0 : 1][std::clamp(StateOf(f, n), 0, 2)];
  const PixelRect r = ButtonRect(f, n);
  const Picture& base = IsNovelMode(f) ? f.screens.novel_backdrop : f.text.panel.composite;
  // The area is first renewed from the base; otherwise half-transparent edges would build up over
  // the look drawn before.
  CopyPictureArea(base, r.x, r.y, q.composite, r.x, r.y, r.width, r.height);
  // The opacity lies as many rows below the colour as the button is high.
  BlendMaskedArea(q.composite, r.x, r.y, look,
                  PixelRect{c.qb_colour_x[n], c.qb_colour_y[n], r.width, r.height},
                  c.qb_colour_x[n], c.qb_colour_y[n] + r.height);
  if (kind == QuickButtonDraw::kPanel || kind == QuickButtonDraw::kUpdate) {
    if (on_window && !IsNovelMode(f)) {
      // The panel has the window's corner as its origin, so the window position is subtracted:
      // screen x 50 with the window at 30 is panel x 20. With the button kept in the panel, later
      // pastes of the panel carry its look.
      CopyPictureArea(q.composite, r.x, r.y, f.text.panel.panel, r.x - f.text.x, r.y - f.text.y,
                      r.width, r.height);
    }
    if (kind == QuickButtonDraw::kPanel) return;
  }
  // While the window is hidden the panel is still kept up to date, but the display is left alone.
  if (!f.text.saved.shown) return;
  CopyPictureArea(q.composite, r.x, r.y, f.screens.display, r.x, r.y, r.width, r.height);
  if (kind == QuickButtonDraw::kUpdate) ShowDisplayArea(f, r.x, r.y, r.width, r.height);
}

// Where buttons overlap, the lowest number wins. The right and bottom edges lie outside: a button
// at x 10 that is 20 wide takes 10 to 29.
int ButtonAt(const TForm1& f, int x, int y) {
  for (int n = 1; n <= kQuickLast; ++n) {
    if (!Present(f, n)) continue;
    const PixelRect r = ButtonRect(f, n);
    if (r.width == 0 || r.height == 0) continue;
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return n;
  }
  return kQuickNone;
}

}  // namespace

void LoadQuickButtons(TForm1& f) {
  QuickButtons& q = f.text.quick;
  // The order must match QuickButtonLook, and the two sets match placements 1 and 2, because
  // DrawButton picks the picture by these indexes.
  const char* names[2][3] = {{"sys_qbtn1", "sys_qbtn1_om", "sys_qbtn1_on"},
                             {"sys_qbtn2", "sys_qbtn2_om", "sys_qbtn2_on"}};
  for (int set = 0; set < 2; ++set) {
    for (int look = 0; look < 3; ++look)
      LoadPicture(f.archives, names[set][look], q.looks[set][look]);
  }
  // The size of the screen, so that buttons use their screen coordinates in it directly.
  q.composite = Picture(kScreenWidth, kScreenHeight);
  LoadPicture(f.archives, "sys_autobar", q.autobar);
  LoadPicture(f.archives, "sys_auto", q.automark);
}

void DrawQuickButtons(TForm1& f, QuickButtonDraw kind) {
  const int mode = f.saved.screen_mode;
  // Returning here leaves the looks in the variables unchanged, as FollowModes has not run yet.
  if (f.guards.effect_loop || (mode != kScreenStory && mode != kScreenRewind) ||
      f.choice.kind == kChoiceSelectionTree || BackgroundAnimationRuns(f)) {
    return;
  }
  FollowModes(f);
  DrawAutoIndicator(f, kind);
  for (int n = 1; n <= kQuickLast; ++n) {
    if (Present(f, n)) DrawButton(f, n, kind);
  }
}

// The cases hold each button's own refusals; those that break out still face the screen-mode test
// at the end. Saving and loading return directly, having already demanded the story mode.
bool QuickButtonAllowed(const TForm1& f, int n) {
  const bool choice = f.choice.kind != kChoiceNone;
  const int mode = f.saved.screen_mode;
  switch (n) {
    case kQuickNone:
      return false;
    case kQuickSkip:
      // With Seen on, an unread page cannot be skipped.
      if (!f.script.read_flag && f.settings.Seen != 0) return false;
      break;
    case kQuickHideWindow:
    case kQuickWindowUpper:
    case kQuickWindowLower:
    case kQuickBacklog:
      if (choice) return false;
      break;
    case kQuickFaster:
    case kQuickSlower:
      // These change the auto speed, so they need auto mode running.
      if (AutoSpeed(f) == 0) return false;
      break;
    case kQuickSave:
    case kQuickLoad:
      if (f.replay.origin != 0 || mode != kScreenStory || BackgroundAnimationRuns(f)) return false;
      // The locks the menus respect.
      if (n == kQuickSave)
        return SavingUnlocked(f.vars.S[sys::kSaveLoadLock], f.vars.S[sys::kSavingAllowed]);
      return LoadingUnlocked(f.vars.S[sys::kSaveLoadLock]);
    default:
      break;
  }
  // In the rewind only skip and voice can be hovered, and a click there reads the hovered button
  // to choose its direction.
  return mode != kScreenRewind || n == kQuickSkip || n == kQuickVoice;
}

void HoverQuickButtons(TForm1& f, int x, int y) {
  const int mode = f.saved.screen_mode;
  if (!f.text.saved.shown || (mode != kScreenStory && mode != kScreenRewind)) return;
  for (int n = 1; n <= kQuickLast; ++n) StateOf(f, n) = kLookNormal;
  // The on looks of skip and auto stay whether or not the buttons are drawn now.
  FollowModes(f);
  // A point beside the buttons gives kQuickNone, which QuickButtonAllowed refuses, so it clears
  // the hover like a refused button does.
  int n = ButtonAt(f, x, y);
  if (!QuickButtonAllowed(f, n)) n = kQuickNone;
  if (n != kQuickNone) StateOf(f, n) = kLookHovered;
  QuickButtons& q = f.text.quick;
  // Buttons are redrawn only when the hovered one changes, not on each mouse move.
  if (n != q.hovered) {
    q.hovered = n;
    DrawQuickButtons(f, QuickButtonDraw::kUpdate);
  }
}

// The on look is shown for 50 ms. The normal look set afterwards appears with the next draw.
void FlashQuickButton(TForm1& f, int n) {
  StateOf(f, n) = kLookOn;
  DrawQuickButtons(f, QuickButtonDraw::kUpdate);
  SleepUntil(f, f.platform.Milliseconds() + kFlashMs);
  StateOf(f, n) = kLookNormal;
}

void ResetQuickButtonHover(TForm1& f) {
  QuickButtons& q = f.text.quick;
  if (q.hovered == kQuickNone) return;
  // The look is reset while `hovered` still names the button; after the next line its number would
  // be lost.
  StateOf(f, q.hovered) = kLookNormal;
  q.hovered = kQuickNone;
  DrawQuickButtons(f, QuickButtonDraw::kUpdate);
}

}  // namespace tsumugi
