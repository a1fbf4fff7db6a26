#include "shell/menus.h"

#include "script/flow_commands.h"
#include "shell/form.h"
#include "shell/full_screen.h"
#include "shell/input_actions.h"
#include "shell/questions.h"
#include "shell/shutdown.h"
#include "sound/sound_engine.h"

namespace tsumugi {
namespace {

// Entries whose screens this build does not have yet (the save/load dialog, quick saves, the
// backlog, the config screen and the settings dialog) stay disabled, so that nothing in the
// menus looks usable and does nothing.
constexpr bool kSaveLoadDialogBuilt = false;
constexpr bool kQuickSaveBuilt = false;
constexpr bool kBacklogBuilt = false;
constexpr bool kSettingsScreensBuilt = false;

constexpr const char* kAskQuickLoad = "クイックロードしますか？";
constexpr const char* kAskToTitle = "タイトルへ戻りますか？";

MenuItem Item(int id, const char* caption, bool enabled = true, bool visible = true) {
  MenuItem item;
  item.command_id = id;
  item.caption = caption;
  item.enabled = enabled;
  item.visible = visible;
  return item;
}

MenuItem Separator() { return Item(kMenuNone, ""); }

MenuLocks LocksOf(const TForm1& f) {
  MenuLocks locks;
  locks.menu_lock = f.state.menu_lock;
  locks.save_load_lock = f.vars.S[0];
  locks.saving_allowed = f.vars.S[28] != 0;
  locks.log_was_enabled = f.ui.menu.log_enabled;
  return locks;
}

void AskOrIgnore(TForm1& f, const char* question, int action) {
  // A question over another one, or over a locked screen, would lose the first.
  if (f.state.question_state != 0 || f.state.modal_lock) return;
  AskQuestion(f, question, action);
}

void EndReplayFromMenu(TForm1& f) {
  StopVoice(f);
  StopLoopEffect(f);
  // The viewer's and the recollection's replays end with their screens; neither exists yet,
  // so the items that lead here stay hidden.
}

}  // namespace

MenuEnables ComputeMenuEnables(const MenuLocks& locks) {
  MenuEnables e;
  if (locks.menu_lock) {
    e.log = locks.log_was_enabled;
    return e;
  }
  e.quit = e.control = e.settings = e.log = e.window_mode = true;
  const bool load = locks.save_load_lock <= 1 && locks.save_load_lock >= 0;
  const bool save = locks.save_load_lock == 0 && locks.saving_allowed;
  e.load = e.quick_load = load;
  e.save = e.quick_save = save;
  if (locks.background_animation) {
    e.quit = e.control = e.settings = e.log = false;
    e.load = e.quick_load = e.save = e.quick_save = false;
  }
  return e;
}

void UpdateMenus(TForm1& f) {
  const MenuEnables e = ComputeMenuEnables(LocksOf(f));
  f.ui.menu.log_enabled = e.log;
  const MenuModel& m = f.ui.menu;
  const bool load = e.load && kSaveLoadDialogBuilt;
  const bool save = e.save && kSaveLoadDialogBuilt;
  const bool settings = e.settings && kSettingsScreensBuilt;

  MenuItem quit = Item(kMenuNone, "終了", e.quit);
  quit.items = {Item(kMenuQuitGame, "ゲーム終了"), Item(kMenuToTitle, "タイトルへ"),
                Item(kMenuNextScene, "次シーンへ", true, m.next_scene_visible),
                Item(kMenuEndReplay, "回想終了", true, m.end_replay_visible)};
  MenuItem control = Item(kMenuNone, "制御", e.control, false);
  control.items = {Item(kMenuSkip, "スキップ"), Item(kMenuBacklog, "バックログ", kBacklogBuilt),
                   Item(kMenuAuto, "オート"), Item(kMenuHideWindow, "ウィンドウ消去")};
  f.platform.SetMainMenu({quit, Item(kMenuLoad, "ロード", load), Item(kMenuSave, "セーブ", save),
                          control, Item(kMenuSettings, "設定", settings)});
  f.platform.SetFullScreenStrip({Item(kStripQuit, "終了", e.quit), Item(kStripLoad, "ロード", load),
                                 Item(kStripSave, "セーブ", save),
                                 Item(kStripSettings, "設定", settings),
                                 Item(kStripWindowMode, "Window モード", e.window_mode)});
}

std::vector<MenuItem> RightClickMenu(const TForm1& f) {
  const MenuEnables e = ComputeMenuEnables(LocksOf(f));
  const bool saves = f.ui.menu.popup_saves_enabled;
  return {Item(kPopupAuto, "自動送り"),
          Item(kPopupSkip, "スキップ"),
          Item(kPopupLog, "ログ", e.log && kBacklogBuilt),
          Item(kPopupHideWindow, "ウィンドウ消去"),
          Item(kPopupReplayVoice, "直前の音声を再生"),
          Separator(),
          Item(kPopupQuickLoad, "クイックロード", e.quick_load && saves),
          Item(kPopupQuickSave, "クイックセーブ", e.quick_save && saves && kQuickSaveBuilt),
          Item(kPopupLoad, "ロード", e.load && saves && kSaveLoadDialogBuilt),
          Item(kPopupSave, "セーブ", e.save && saves && kSaveLoadDialogBuilt),
          Separator(),
          Item(kPopupSettings, "設定", e.settings && kSettingsScreensBuilt),
          Separator(),
          Item(kPopupToTitle, "タイトルへ戻る"),
          Item(kPopupQuit, "終了")};
}

std::vector<MenuItem> QuitMenu(const TForm1& f) {
  return {Item(kPopup1Quit, "終了"), Item(kPopup1ToTitle, "タイトルへ戻る"),
          Item(kPopup1EndReplay, "回想終了", true, f.ui.menu.end_replay_visible)};
}

void HandleMenuCommand(TForm1& f, int command) {
  if (command >= kPopupAuto && command <= kPopupQuit) f.ui.popup = false;
  switch (command) {
    case kPopupAuto:
    case kMenuAuto:
      AutoOn(f, 4);
      break;
    case kPopupSkip:
    case kMenuSkip:
      SkipOn(f);
      break;
    case kPopupHideWindow:
    case kMenuHideWindow:
      if (f.state.screen_mode == kScreenStory) HideWindow(f);
      break;
    case kPopupReplayVoice:
      ReplayLastVoice(f);
      break;
    case kPopupQuickLoad:
      AskOrIgnore(f, kAskQuickLoad, kQuestionQuickLoad);
      break;
    case kPopupToTitle:
    case kMenuToTitle:
    case kPopup1ToTitle:
      AskOrIgnore(f, kAskToTitle, kQuestionReturnToTitle);
      break;
    case kPopupQuit:
    case kMenuQuitGame:
    case kPopup1Quit:
      CloseMainWindow(f);
      break;
    case kMenuNextScene:
      EndReplayFromMenu(f);
      break;
    case kMenuEndReplay:
    case kPopup1EndReplay:
      if (!f.state.effect_loop) EndReplayFromMenu(f);
      break;
    case kStripQuit:
      if (f.state.modal_lock) break;
      BreakSkipAndAuto(f, true);
      f.platform.ShowPopupMenu(QuitMenu(f), 4, f.ui.full_screen ? 21 : 40);
      break;
    case kStripWindowMode:
      LeaveFullScreen(f);
      StoreScreenMode(f, 0);
      break;
    default:
      // Load, save, backlog and settings entries are disabled until their screens exist.
      break;
  }
}

}  // namespace tsumugi
