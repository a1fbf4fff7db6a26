#pragma once
// TForm1, the engine object: one state struct per area over the engine core (the platform,
// the game screen and the clocks). The areas' operations are free functions over it; its event
// handlers and hooks are the shell's.

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "archive/archive_set.h"
#include "config/layout_config.h"
#include "core/engine_core.h"
#include "core/system_variables.h"
#include "devtools/devtools_state.h"
#include "engine/screen_table.h"
#include "engine/ui_state.h"
#include "extras/map_state.h"
#include "extras/recollection_state.h"
#include "extras/replay.h"
#include "extras/roll_state.h"
#include "extras/selection_tree_state.h"
#include "extras/status_state.h"
#include "extras/viewer_state.h"
#include "graphics/background_animation_state.h"
#include "graphics/layers.h"
#include "graphics/movie_state.h"
#include "graphics/screen_buffers.h"
#include "graphics/screen_effects_state.h"
#include "image/picture.h"
#include "save/save_state.h"
#include "script/choice_state.h"
#include "script/script_state.h"
#include "script/unlock_lists.h"
#include "script/variables.h"
#include "settings/config_screen.h"
#include "settings/developer_settings.h"
#include "settings/settings.h"
#include "sound/sound_engine.h"
#include "text/backlog.h"
#include "text/message_window.h"

namespace tsumugi {

struct EngineOptions {
  std::filesystem::path game_dir = ".";
  std::filesystem::path config_dir;  // settings; UserConfigDir() when empty
  std::filesystem::path data_dir;    // saves when the game folder is read-only
};

class TForm1 final : public EngineCore {
 public:
  TForm1(Platform& platform, EngineOptions options);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  EngineOptions options;

  ArchiveSet archives;
  LayoutConfig config;
  Settings settings;
  DeveloperSettings developer;
  Variables vars;
  ScriptState script;
  TextWindow text;
  ScreenBuffers screens;
  Layers layers;
  BackgroundAnimation bg_anim;
  ScreenEffects effects;
  MoviePlayback movie;
  SoundEngine sound;
  ChoiceState choice;
  Backlog backlog;
  ConfigScreen config_screen;
  Replay replay;
  Viewer viewer;
  Recollection recollection;
  UnlockLists unlocks;  // built at start-up from the `view` script
  SelectionTreeState seltree;
  RollState roll;
  MapState map;
  StatusState status;
  SaveState saves;
  DevTools devtools;
  UiState ui;
  ScreenTable screen_table;

  std::minstd_rand random;
  int pointer_x = 0;  // the last pointer position on the game screen
  int pointer_y = 0;

  // EventSink: the platform's events reach the handlers of the shell.
  void OnMouseDown(MouseButton button, int x, int y) override;
  void OnMouseUp(MouseButton button, int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnMouseWheel(int delta) override;
  void OnKeyDown(int key_code) override;
  void OnKeyUp(int key_code) override;
  void OnKeyPress(char character) override;
  void OnCloseRequest() override;
  void OnFileDropped(const std::string& path_utf8) override;
  void OnMenuCommand(int command_id) override;
  std::string OnSnapshot() override;
  void OnRunEnd() override;
  ScenarioVerdict OnScenarioStep(ScenarioStep& step) override;
  void OnDisplayModeChanged(DisplayMode mode) override;

  // EngineCore: the timer's tick and the menus are the shell's.
  void OnTimerTick() override;
  void OnMenuStateChanged() override;
  void OnBanner(std::string_view text_utf8, int ms) override;
  void OnPersistentDataChanged() override;
  void OnSettingsRequest() override;
  void OnSaveLoadDialog(bool saving) override;
  std::string FaultLocation() const override;
};

// Auto mode is the auto speed system variable; 0 is off.
inline int AutoSpeed(const TForm1& f) { return f.vars.S[sys::kAutoSpeed]; }

// Next number of the engine's random generator.
inline std::uint32_t NextRandom(TForm1& f) { return static_cast<std::uint32_t>(f.random()); }

}  // namespace tsumugi
