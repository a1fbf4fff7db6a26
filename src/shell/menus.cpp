/*
 * Builds the menu bar, the full-screen strip and the two popup menus, and carries out the command
 * an entry sends back. LocksOf gathers the locks from the form, ComputeMenuEnables turns them into
 * enable flags, and UpdateMenus hands the bar and the strip to the platform. Both are rebuilt
 * whole, so a changed lock, visibility flag or developer switch shows there only after UpdateMenus
 * runs. HandleMenuCommand tests the modal and effect guards itself in several cases, since the
 * enable flags do not cover them.
 */
#include "shell/menus.h"

#include "core/save_locks.h"
#include "core/system_variables.h"
#include "devtools/script_editor.h"
#include "devtools/script_selector.h"
#include "devtools/variable_editor.h"
#include "engine/form.h"
#include "graphics/background_animation.h"
#include "save/save_game.h"
#include "save/save_load_dialog.h"
#include "script/flow_commands.h"
#include "shell/full_screen.h"
#include "shell/input_actions.h"
#include "shell/questions.h"
#include "shell/settings_entry.h"
#include "shell/shutdown.h"
#include "sound/sound_engine.h"

namespace tsumugi {
namespace {

constexpr const char* kAskQuickLoad = "クイックロードしますか？";
constexpr const char* kAskToTitle = "タイトルへ戻りますか？";

MenuItem Separator() { return MakeMenuItem(kMenuNone, ""); }

// Copies the state into plain values so that ComputeMenuEnables needs no form. log_was_enabled is
// the flag the last UpdateMenus stored.
MenuLocks LocksOf(const TForm1& f) {
  MenuLocks locks;
  locks.menu_lock = f.guards.menu_lock;
  locks.save_load_lock = f.vars.S[sys::kSaveLoadLock];
  locks.saving_allowed = f.vars.S[sys::kSavingAllowed] != 0;
  locks.log_was_enabled = f.ui.menu.log_enabled;
  locks.background_animation = BackgroundAnimationRuns(f);
  return locks;
}

void AskOrIgnore(TForm1& f, const char* question, int action) {
  // A question over another one, or over a locked screen, would lose the first.
  if (f.ui.question_state != 0 || f.guards.modal_lock) return;
  AskQuestion(f, question, action);
}

// The voice and the looping effect are stopped before EndReplay, so that neither sounds on into
// what follows the replay.
void EndReplayFromMenu(TForm1& f, ReplayEnd how) {
  StopVoice(f);
  StopLoopEffect(f);
  EndReplay(f, how);
}

}  // namespace

// Every flag starts false, so the menu lock can return early with only ログ carried over. Without
// that lock the flags are set first, and a running background animation then takes them all back
// except window_mode.
MenuEnables ComputeMenuEnables(const MenuLocks& locks) {
  MenuEnables e;
  if (locks.menu_lock) {
    e.log = locks.log_was_enabled;
    return e;
  }
  e.quit = e.control = e.settings = e.log = e.window_mode = true;
  const bool load = LoadingUnlocked(locks.save_load_lock);
  const bool save = SavingUnlocked(locks.save_load_lock, locks.saving_allowed);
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
  // Stored for the next LocksOf call. If ログ was on when the menu lock is taken, the locked result
  // is computed from this value and ログ stays on while the rest goes off.
  f.ui.menu.log_enabled = e.log;
  const MenuModel& m = f.ui.menu;
  const bool load = e.load;
  const bool save = e.save;
  const bool settings = e.settings;

  MenuItem quit = MakeMenuItem(kMenuNone, "終了", e.quit);
  quit.items = {MakeMenuItem(kMenuQuitGame, "ゲーム終了"), MakeMenuItem(kMenuToTitle, "タイトルへ"),
                MakeMenuItem(kMenuNextScene, "次シーンへ", true, m.next_scene_visible),
                MakeMenuItem(kMenuEndReplay, "回想終了", true, m.end_replay_visible)};
  // The last argument is visibility, as for the two replay entries above, so 制御 is built with its
  // entries but stays hidden.
  MenuItem control = MakeMenuItem(kMenuNone, "制御", e.control, false);
  control.items = {MakeMenuItem(kMenuSkip, "スキップ"), MakeMenuItem(kMenuBacklog, "バックログ"),
                   MakeMenuItem(kMenuAuto, "オート"),
                   MakeMenuItem(kMenuHideWindow, "ウィンドウ消去")};
  std::vector<MenuItem> bar = {quit, MakeMenuItem(kMenuLoad, "ロード", load),
                               MakeMenuItem(kMenuSave, "セーブ", save), control,
                               MakeMenuItem(kMenuSettings, "設定", settings)};
  for (MenuItem& item : DeveloperMenu(f)) bar.push_back(std::move(item));
  f.platform.SetMainMenu(bar);
  f.platform.SetFullScreenStrip(
      {MakeMenuItem(kStripQuit, "終了", e.quit), MakeMenuItem(kStripLoad, "ロード", load),
       MakeMenuItem(kStripSave, "セーブ", save), MakeMenuItem(kStripSettings, "設定", settings),
       MakeMenuItem(kStripWindowMode, "Window モード", e.window_mode)});
}

std::vector<MenuItem> DeveloperMenu(const TForm1& f) {
  if (f.developer.DBG_MODE == 0) return {};
  MenuItem panel = MakeMenuItem(kMenuNone, "Developer");
  MenuItem edit_enabled = MakeMenuItem(kDevEditEnabled, "編集有効");
  edit_enabled.checked = f.developer.DBG_EDIT_ENA != 0;
  MenuItem trace = MakeMenuItem(kDevTraceMode, "Trace Mode");
  trace.checked = f.script.trace_mode;
  // Script Editor can be chosen only while DBG_EDIT_ENA is nonzero, the same switch that 編集有効
  // shows as its check mark.
  panel.items = {MakeMenuItem(kDevScriptEditor, "Script Editor", f.developer.DBG_EDIT_ENA != 0),
                 edit_enabled, MakeMenuItem(kDevFlagEditor, "Flag Editor"),
                 MakeMenuItem(kDevScriptSelector, "Script Selector"), trace};
  return {panel};
}

// Computes the flags afresh, so the popup follows the current locks even if UpdateMenus has not
// run since they changed.
std::vector<MenuItem> RightClickMenu(const TForm1& f) {
  const MenuEnables e = ComputeMenuEnables(LocksOf(f));
  // A further condition on the four save and load entries of this popup alone; the bar and the
  // strip do not look at it. ReturnToTitle sets it back to true.
  const bool saves = f.ui.menu.popup_saves_enabled;
  return {MakeMenuItem(kPopupAuto, "自動送り"),
          MakeMenuItem(kPopupSkip, "スキップ"),
          MakeMenuItem(kPopupLog, "ログ", e.log),
          MakeMenuItem(kPopupHideWindow, "ウィンドウ消去"),
          MakeMenuItem(kPopupReplayVoice, "直前の音声を再生"),
          Separator(),
          MakeMenuItem(kPopupQuickLoad, "クイックロード", e.quick_load && saves),
          MakeMenuItem(kPopupQuickSave, "クイックセーブ", e.quick_save && saves),
          MakeMenuItem(kPopupLoad, "ロード", e.load && saves),
          MakeMenuItem(kPopupSave, "セーブ", e.save && saves),
          Separator(),
          MakeMenuItem(kPopupSettings, "設定", e.settings),
          Separator(),
          MakeMenuItem(kPopupToTitle, "タイトルへ戻る"),
          MakeMenuItem(kPopupQuit, "終了")};
}

std::vector<MenuItem> QuitMenu(const TForm1& f) {
  return {MakeMenuItem(kPopup1Quit, "終了"), MakeMenuItem(kPopup1ToTitle, "タイトルへ戻る"),
          MakeMenuItem(kPopup1EndReplay, "回想終了", true, f.ui.menu.end_replay_visible)};
}

void HandleMenuCommand(TForm1& f, int command) {
  // Depends on the enum order: the right-click commands run from kPopupAuto to kPopupQuit. A new
  // one must be placed between these two, or choosing it would not clear f.ui.popup here.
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
      if (f.saved.screen_mode == kScreenStory) HideWindow(f);
      break;
    case kPopupLog:
    case kMenuBacklog:
      OpenBacklogFromPlayer(f);
      break;
    case kPopupReplayVoice:
      ReplayLastVoice(f);
      break;
    case kPopupQuickLoad:
      AskOrIgnore(f, kAskQuickLoad, kQuestionQuickLoad);
      break;
    case kPopupQuickSave:
      if (!f.guards.modal_lock) QuickSave(f);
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
      EndReplayFromMenu(f, ReplayEnd::kNextScene);
      break;
    case kMenuEndReplay:
    case kPopup1EndReplay:
      if (!f.guards.effect_loop) EndReplayFromMenu(f, ReplayEnd::kEndReplay);
      break;
    case kStripQuit:
      if (f.guards.modal_lock) break;
      // Skip and auto are broken off before the popup opens, so that the story does not run on
      // behind it.
      BreakSkipAndAuto(f, true);
      f.platform.ShowPopupMenu(QuitMenu(f), 4, f.ui.full_screen ? 21 : 40);
      break;
    case kMenuSettings:
    case kStripSettings:
      if (f.guards.modal_lock) break;
      BreakSkipAndAuto(f, true);
      OpenSettings(f);
      break;
    case kPopupSettings:
      OpenSettings(f);
      break;
    case kStripWindowMode:
      LeaveFullScreen(f);
      // Mode 0 is the windowed state, stored so that the setting agrees with the window just
      // changed.
      StoreScreenMode(f, 0);
      break;
    case kDevEditEnabled:
      // Any nonzero value counts as on and becomes 0. The new value is written to the config
      // directory, and the menus are rebuilt because the Script Editor entry depends on it.
      f.developer.DBG_EDIT_ENA = f.developer.DBG_EDIT_ENA != 0 ? 0 : 1;
      WriteDeveloperSettings(f.options.config_dir, f.developer);
      UpdateMenus(f);
      break;
    case kDevScriptEditor:
      OpenScriptEditor(f);
      break;
    case kDevFlagEditor:
      OpenVariableEditor(f);
      break;
    case kDevScriptSelector:
      RunScriptSelector(f);
      break;
    case kDevTraceMode:
      // Trace mode runs one script step per click.
      f.script.trace_mode = !f.script.trace_mode;
      UpdateMenus(f);
      break;
    case kPopupLoad:
    case kPopupSave:
      OpenSaveLoadDialogWithSound(
          f, command == kPopupSave ? SlotDirection::kSave : SlotDirection::kLoad);
      break;
    case kMenuLoad:
    case kMenuSave:
    case kStripLoad:
    case kStripSave:
      // The bar and strip entries are refused here while an effect loop runs.
      if (f.guards.effect_loop) break;
      OpenSaveLoadDialogWithSound(f, command == kMenuSave || command == kStripSave
                                         ? SlotDirection::kSave
                                         : SlotDirection::kLoad);
      break;
    default:
      break;
  }
}

}  // namespace tsumugi
