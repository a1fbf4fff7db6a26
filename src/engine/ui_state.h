#pragma once
// What the shell's input routing, menus, questions and full-screen switching keep between
// events.

#include "image/picture.h"

namespace tsumugi {

// The popup-menu items whose state changes while the game runs.
struct MenuModel {
  bool next_scene_visible = false;  // 次シーンへ
  bool end_replay_visible = false;  // 回想終了, in the menu bar and in PopupMenu1
  bool popup_saves_enabled = true;  // クイックロード, クイックセーブ, ロード, セーブ of the popup
  bool log_enabled = true;  // ログ, バックログ
};

struct QuestionPictures {
  int hovered = 0;  // 0 none, 1 yes, 2 no
  bool panel = false;
  int x = 0;  // where the band or panel is on the screen
  int y = 0;
  Picture work;        // the band or panel as drawn
  Picture clean;       // the band before its answers were drawn
  Picture kept;        // the display buffer under it
  Picture yes_button;  // the highlighted buttons over the panel's background
  Picture no_button;
  int yes_x = 0;  // button positions inside the panel
  int yes_y = 0;
  int no_x = 0;
  int no_y = 0;
};

// The config screen's pictures, loaded while it is open.
struct ConfigScreenPictures {
  Picture normal;
  Picture highlight;
  Picture volume_knob;  // colour and opacity side by side
  Picture auto_knob;
  Picture kept;  // the display buffer as it was when the screen opened
};

struct UiState {
  int question_state = 0;  // 0, or the action of the yes/no question shown over the game
  bool pointer_moved = false;
  bool popup = false;  // PopupMenu3 is open
  bool wheel_guard = false;
  bool panic = false;
  Picture panic_kept;       // the display buffer under the panic picture
  bool shift_held = false;  // key repeats of the held modifiers are not new presses
  bool control_held = false;
  bool full_screen = false;           // the window is in one of the full-screen modes
  int full_screen_state = 0;          // the SMode setting: 0 window, 1 exclusive, 2 borderless
  bool display_mode_changed = false;  // exclusive mode changed the display
  bool strip_shown = false;
  MenuModel menu;
  QuestionPictures question;
  ConfigScreenPictures config_screen;
};

}  // namespace tsumugi
