#pragma once
// The main menu bar, the popup menus PopupMenu3 and PopupMenu1, the full-screen strip Panel1,
// their enabled states and what their items do.

#include <vector>

#include "platform/platform.h"

namespace tsumugi {

class TForm1;

enum MenuCommand : int {
  kMenuNone = 0,
  // The menu bar.
  kMenuQuitGame,    // 終了 > ゲーム終了
  kMenuToTitle,     // 終了 > タイトルへ
  kMenuNextScene,   // 終了 > 次シーンへ
  kMenuEndReplay,   // 終了 > 回想終了
  kMenuLoad,        // ロード
  kMenuSave,        // セーブ
  kMenuSkip,        // 制御 > スキップ
  kMenuBacklog,     // 制御 > バックログ
  kMenuAuto,        // 制御 > オート
  kMenuHideWindow,  // 制御 > ウィンドウ消去
  kMenuSettings,    // 設定
  // PopupMenu3, the right-click menu.
  kPopupAuto,
  kPopupSkip,
  kPopupLog,
  kPopupHideWindow,
  kPopupReplayVoice,
  kPopupQuickLoad,
  kPopupQuickSave,
  kPopupLoad,
  kPopupSave,
  kPopupSettings,
  kPopupToTitle,
  kPopupQuit,
  // PopupMenu1, opened by the strip's 終了.
  kPopup1Quit,
  kPopup1ToTitle,
  kPopup1EndReplay,
  // Panel1, the full-screen strip.
  kStripQuit,        // SpeedButton1
  kStripLoad,        // SpeedButton4
  kStripSave,        // SpeedButton3
  kStripSettings,    // SpeedButton2
  kStripWindowMode,  // SpeedButton5
  // The developer panel, shown in developer mode only.
  kDevScriptEditor,    // Button1 "Script Editor"
  kDevEditEnabled,     // CheckBox "編集有効"
  kDevFlagEditor,      // Button2 "Flag Editor"
  kDevScriptSelector,  // Button3 "Script Selector"
  kDevTraceMode,       // CheckBox "Trace Mode"
};

// The developer panel's controls: nothing unless the developer settings turn developer mode on.
std::vector<MenuItem> DeveloperMenu(const TForm1& f);

// What decides which entries are enabled.
struct MenuLocks {
  bool menu_lock = false;
  int save_load_lock = 0;      // system variable 0: 0 all, 1 load only, 2 and 3 none
  bool saving_allowed = true;  // system variable 28
  bool background_animation = false;
  bool log_was_enabled = true;  // the menu lock leaves ログ as it was
};

struct MenuEnables {
  bool quit = false;      // 終了 of the menu bar and the strip
  bool control = false;   // 制御
  bool settings = false;  // 設定 of the menu bar, the popup and the strip
  bool log = false;       // ログ
  bool window_mode = false;
  bool load = false;  // ロード of the menu bar, the popup and the strip
  bool save = false;
  bool quick_load = false;
  bool quick_save = false;
};

MenuEnables ComputeMenuEnables(const MenuLocks& locks);

// Sets the menu bar and the strip from the locks and system variables 0 and 28.
void UpdateMenus(TForm1& f);

// PopupMenu3 as it opens, and PopupMenu1.
std::vector<MenuItem> RightClickMenu(const TForm1& f);
std::vector<MenuItem> QuitMenu(const TForm1& f);

void HandleMenuCommand(TForm1& f, int command);

}  // namespace tsumugi
