/*
 * Moves the main window in and out of full screen and keeps the UI flags in step with the mode the
 * platform reached. Entering and leaving change only the flags; StoreScreenMode alone changes the
 * remembered state, so after a plain leave EnterFullScreen can return to the same mode.
 */
#include "shell/full_screen.h"

#include "engine/form.h"
#include "settings/settings.h"

namespace tsumugi {
namespace {

constexpr int kStripRows = 30;
constexpr int kScreenModeBorderless = 2;

void ShowStrip(TForm1& f, bool shown) {
  // Pointer moves come in constantly; the platform is called only when the state flips.
  if (f.ui.strip_shown == shown) return;
  f.ui.strip_shown = shown;
  f.platform.ShowFullScreenStrip(shown);
}

}  // namespace

bool EnterFullScreen(TForm1& f) {
  const int mode = f.ui.full_screen_state;
  if (f.ui.full_screen || mode == 0) return f.ui.full_screen;
  const DisplayMode wanted = mode == 1 ? DisplayMode::kExclusive : DisplayMode::kBorderless;
  const DisplayMode reached = f.platform.SetDisplayMode(wanted);
  f.ui.full_screen = reached != DisplayMode::kWindow;
  // The platform may answer an exclusive request with borderless, so the flag follows the mode
  // reached.
  f.ui.display_mode_changed = reached == DisplayMode::kExclusive;
  return f.ui.full_screen;
}

void LeaveFullScreen(TForm1& f) {
  if (!f.ui.full_screen) return;
  f.platform.SetDisplayMode(DisplayMode::kWindow);
  f.ui.full_screen = false;
  f.ui.display_mode_changed = false;
  ShowStrip(f, false);
}

void DropFullScreen(TForm1& f) {
  LeaveFullScreen(f);
  StoreScreenMode(f, 0);
}

void FollowDisplayMode(TForm1& f, DisplayMode mode) {
  // The window has already switched, so no SetDisplayMode call is made here.
  f.ui.full_screen = mode != DisplayMode::kWindow;
  f.ui.display_mode_changed = false;
  if (!f.ui.full_screen) ShowStrip(f, false);
  StoreScreenMode(f, f.ui.full_screen ? kScreenModeBorderless : 0);
}

void StoreScreenMode(TForm1& f, int mode) {
  f.ui.full_screen_state = mode;
  f.settings.SMode = mode;
  WriteSetting(f.options.config_dir, f.config, "SMode", mode);
}

void FollowPointerWithStrip(TForm1& f, int y) {
  if (!f.ui.full_screen) return;
  ShowStrip(f, y < kStripRows);
}

}  // namespace tsumugi
