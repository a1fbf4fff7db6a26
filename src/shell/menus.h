#pragma once
// The main menu bar and what its items do.

namespace tsumugi {

class TForm1;

enum MenuCommand : int {
  kMenuNone = 0,
  kMenuQuitGame,      // 終了 > ゲーム終了
  kMenuToTitle,       // 終了 > タイトルへ
  kMenuNextScene,     // 終了 > 次シーンへ
  kMenuEndReplay,     // 終了 > 回想終了
  kMenuLoad,          // ロード
  kMenuSave,          // セーブ
  kMenuSkip,          // 制御 > スキップ
  kMenuBacklog,       // 制御 > バックログ
  kMenuAuto,          // 制御 > オート
  kMenuHideWindow,    // 制御 > ウィンドウ消去
  kMenuSettings,      // 設定
};

// Rebuilds the menu bar from the locks and system variables 0 and 28.
void UpdateMenus(TForm1& f);

void HandleMenuCommand(TForm1& f, int command);

}  // namespace tsumugi
