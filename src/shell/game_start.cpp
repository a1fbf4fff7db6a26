/*
 * Brings the engine from an empty object to its first script, and restarts it at a dropped one.
 * FormCreate runs in dependency order: archive indexes and the developer folder before the layout,
 * the layout before the settings, the settings before the variables. A bad layout or selection
 * tree ends it with `ok` false. Missing game data only raises exit_request and lets the remaining
 * steps run, so StartGame has to test that flag before it loads `main`.
 */
#include "shell/game_start.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/system_variables.h"
#include "core/text_compare.h"
#include "devtools/variable_editor.h"
#include "engine/form.h"
#include "extras/recollection.h"
#include "extras/selection_tree.h"
#include "extras/status_screen.h"
#include "extras/view_lists.h"
#include "graphics/scene.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "save/persistent_data.h"
#include "script/developer_folder.h"
#include "script/runner.h"
#include "script/script_store.h"
#include "settings/ini_file.h"
#include "settings/name_entry.h"
#include "settings/registry_store.h"
#include "shell/frame_loop.h"
#include "shell/full_screen.h"
#include "shell/menus.h"
#include "shell/shutdown.h"
#include "sound/sound_engine.h"
#include "text/backlog.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

constexpr const char* kMissingData = "ゲームデータを読み込めません。";

// The box names what is missing, so a player can tell a wrong folder from a damaged copy.
void ShowMissingData(TForm1& f, const char* archive) {
  // The error_code overload reports a failure without throwing, so the box can still be shown.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(f.options.game_dir, ec);
  f.platform.ShowMessageBox(std::string(kMissingData) + "\n" + folder.string() + ": " + archive,
                            "Error!", MessageBoxKind::kError);
  // This does not stop FormCreate; StartGame sees the request and closes the window.
  f.exit_request = true;
  f.exit_code = 1;
}

// Reads `_config` into the layout; a value that is not a number stops start-up.
bool ReadLayoutConfiguration(TForm1& f, std::string& error) {
  // A `_config` that does not load is no error: the layout keeps the values it already had.
  if (!LoadScript(f, "_config", kTargetData)) return true;
  ConfigError config_error;
  if (ParseLayoutConfiguration(f.script.data_buffer.data(),
                               static_cast<std::size_t>(f.script.data_size), f.config,
                               &config_error)) {
    return true;
  }
  error = config_error.message;
  return false;
}

void FillBlack(Picture& picture) { std::fill(picture.pixels.begin(), picture.pixels.end(), 0); }

// The values start-up puts into the system variables.
void InitialiseVariables(TForm1& f) {
  // The whole block is replaced first; done any later, this would wipe the values set below.
  f.vars = Variables{};
  f.vars.S[sys::kClearCount] = f.settings.Clear;
  for (int n = 0; n < 10; ++n) f.vars.G(n) = f.settings.GV[n];
  f.vars.S[sys::kDatePanel] = f.settings.DatePanel;
  f.vars.S[sys::kWindowStyle] = f.settings.TXWStyle;
  f.vars.S[sys::kSaveLoadLock] = 3;
  f.vars.S[sys::kMusicPlaying] = 0;
  f.vars.S[sys::kScriptPreset] = 8;
  f.vars.S[sys::kOverlayLayer] = 250;
  f.vars.S[sys::kOverlayX] = 550;
  f.vars.S[sys::kLastAutoSpeed] = 5;
  f.vars.S[sys::kMarkX] = 520;
  f.vars.S[sys::kMarkY] = 30;
  f.vars.S[sys::kSpeakerColour] = 0xFFFFFF;
  f.vars.SetString(0, f.settings.PlayerName);
  f.vars.SetString(1, f.settings.PlayerName2);
  f.vars.SetString(2, f.settings.PlayerName3);
  f.vars.S[sys::kNameChanged] =
      NameChangedFlag(f.settings.PlayerName, f.settings.PlayerName2, f.config);
}

}  // namespace

StartupResult FormCreate(TForm1& f) {
  StartupResult result;
  // Must precede every use of config_dir below, since the clean-up, the developer settings and the
  // store all take the folder from here.
  if (f.options.config_dir.empty()) f.options.config_dir = UserConfigDir();
  RemoveStaleIniTemporaries(f.options.config_dir);
  f.exit_request = false;
  // The seed counts whole seconds, so two starts within the same second share it.
  f.random.seed(static_cast<std::uint32_t>(std::time(nullptr)));
  // InitialiseVariables replaces these later; the steps in between see zeros.
  for (int i = 0; i < sys::kSavedCount; ++i) f.vars.S[i] = 0;

  std::error_code ec;
  if (std::filesystem::is_regular_file(f.options.game_dir / "kv_data.kvl", ec)) {
    LoadScriptArchiveIndexes(f.archives, f.options.game_dir);
  }
  // Tests the result of the load and not the file, so an archive that was present but left no path
  // is reported too.
  if (f.archives.data.path.empty()) ShowMissingData(f, "kv_data.kvl");
  // Developer mode reads the author's loose files first, `_config` among them.
  f.developer = ReadDeveloperSettings(f.options.config_dir);
  if (f.developer.DBG_MODE != 0) {
    f.script.developer_folder = ListDeveloperFolder(f.developer.DBG_SCRIPT_PATH);
  }
  if (!ReadLayoutConfiguration(f, result.error)) {
    result.ok = false;
    return result;
  }

  BuildUnlockLists(f);

  // Opening the store and reading the settings both take the layout, so `_config` has to be parsed
  // by now.
  const RegistryStore store = OpenSettingsStore(f.options.config_dir, f.config);
  f.platform.SetCaption(SjisToUtf8(f.config.TITLE));
  ReadSettings(f.settings, store, f.config, f.platform.ScreenWidth());
  // Both coordinates are optional; with only one stored, the window stays where it is.
  if (f.settings.Left && f.settings.Top) {
    f.platform.SetWindowPosition(*f.settings.Left, *f.settings.Top);
  }
  // Only noted here. StartGame makes the actual switch, on the first pass.
  f.ui.full_screen_state = f.settings.SMode;
  f.platform.SetWindowScale(f.settings.WINDOW_SCALE);
  f.platform.SetSmoothScaling(f.settings.SMOOTH_SCALING != 0);
  if (f.developer.DBG_MODE != 0) LoadWatchList(f);

  FillBlack(f.PB);
  InvalidateScreen(f);
  // No secondary folder is a CD-ROM drive on this system.
  LoadMediaArchiveIndexes(f.archives, f.options.game_dir, ArchiveCountsOf(f.config),
                          f.settings.CDDir, false);
  // When kv_data.kvl was already reported, exit_request is set and a second box is held back.
  if (!f.exit_request && !HasPictureArchive(f.archives)) ShowMissingData(f, "kv_gra.kvl");

  ResetRunner(f);
  InitialiseVariables(f);
  // A failure here is shown, but start-up goes on and the game can still be played.
  if (const std::string error = StartPersistentData(f); !error.empty()) {
    f.platform.ShowMessageBox("ゲームの記録を保存できません。\n" + error,
                              SjisToUtf8(f.config.TITLE), MessageBoxKind::kError);
  }
  // The slots are checked against the catalogue, so both come after kaiso.dat was read.
  StartRecollection(f);
  UpdateMenus(f);
  SelectTextColour(f, 1);
  SelectTextColour(f, 0);

  f.text = TextWindow{};
  CreateMessageWindow(f);
  f.ui.question_state = 0;
  ClearBacklog(f);
  f.guards.effect_loop = false;
  f.guards.abort_request = kAbortNone;
  f.start_request = true;
  InitialiseLayers(f);
  LoadStatusPictures(f);
  // A tree line that is not understood stops start-up as a bad `_config` value does.
  if (std::string error = ReadSelectionTreeScript(f); !error.empty()) {
    result.ok = false;
    result.error = std::move(error);
    return result;
  }
  // Last: the window's audio subsystem starts beside everything above.
  f.sound.device_present = f.platform.HasAudioDevice();
  // Read after the slow loading above, so the first tick is due one full period from now and
  // loading time does not count towards it.
  f.next_timer_tick = f.platform.Milliseconds() + kTimerPeriodMs;
  return result;
}

void StartGame(TForm1& f) {
  if (f.exit_request) {
    CloseMainWindow(f);
    return;
  }
  FillBlack(f.PB);
  FillBlack(f.screens.display);
  InvalidateScreen(f);
  // If the window stays a window, the stored mode drops to 0. With SMode 1 and a refused switch,
  // the next start opens as a window without trying again.
  if (f.ui.full_screen_state != 0 && !EnterFullScreen(f)) StoreScreenMode(f, 0);
  f.script.saved.call_depth = 0;
  f.script.saved.current_script_name = "main";
  LoadScript(f, "main", kTargetScript);
  StartSoundOutput(f);
}

void LoadDroppedScript(TForm1& f, const std::string& path_utf8) {
  // Only the file name counts, not its folder: LoadScript finds the script by name. A name with no
  // Shift-JIS form is ignored.
  const auto sjis = Utf8ToSjis(std::filesystem::path(path_utf8).filename().string());
  if (!sjis) return;
  const std::string file = UpperCaseSjis(*sjis);
  // Upper case lets ".s" match too: "ev01.s" becomes "EV01.S" and loads "EV01". The size test
  // comes first because size() - 2 would wrap round for a shorter name.
  if (file.size() < 2 || file.compare(file.size() - 2, 2, ".S") != 0) return;
  const std::string name = file.substr(0, file.size() - 2);
  f.script.saved.call_depth = 0;
  f.script.saved.current_script_name = ScriptNameField(name);
  LoadScript(f, name, kTargetScript);
  ResetRunner(f);
  // Set after ResetRunner so that the reset cannot undo it.
  f.script.saved.runner_enabled = true;
}

}  // namespace tsumugi
