#include "shell/menus.h"

#include <vector>

#include "shell/form.h"
#include "shell/shutdown.h"

namespace tsumugi {
namespace {

MenuItem Item(int id, const char* caption, bool enabled = true, bool visible = true) {
  MenuItem item;
  item.command_id = id;
  item.caption = caption;
  item.enabled = enabled;
  item.visible = visible;
  return item;
}

}  // namespace

void UpdateMenus(TForm1& f) {
  const bool unlocked = !f.state.menu_lock;
  const int lock = f.vars.S[0];
  const bool load_allowed = unlocked && lock <= 1;
  const bool save_allowed = unlocked && lock == 0 && f.vars.S[28] != 0;

  MenuItem quit = Item(kMenuNone, "終了", unlocked);
  quit.items = {Item(kMenuQuitGame, "ゲーム終了"), Item(kMenuToTitle, "タイトルへ"),
                Item(kMenuNextScene, "次シーンへ", true, false),
                Item(kMenuEndReplay, "回想終了", true, false)};
  MenuItem control = Item(kMenuNone, "制御", unlocked, false);
  control.items = {Item(kMenuSkip, "スキップ"), Item(kMenuBacklog, "バックログ"),
                   Item(kMenuAuto, "オート"), Item(kMenuHideWindow, "ウィンドウ消去")};
  f.platform.SetMainMenu({quit, Item(kMenuLoad, "ロード", load_allowed),
                          Item(kMenuSave, "セーブ", save_allowed), control,
                          Item(kMenuSettings, "設定", unlocked)});
}

void HandleMenuCommand(TForm1& f, int command) {
  switch (command) {
    case kMenuQuitGame:
      CloseMainWindow(f);
      break;
    default:
      // The other entries open screens that this build does not have yet.
      break;
  }
}

}  // namespace tsumugi
