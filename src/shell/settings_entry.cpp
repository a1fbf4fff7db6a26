/*
 * Opens the settings in one of two ways, picked by CONFIG_MODE and by whether the game has config
 * pictures. OpenSettings first stops the script runner and locks the menus, then either hands over
 * to the config screen or runs the dialog to its end and lifts the locks. The dialog reaches
 * sound, window and preset variables through a host adapter that works on the caller's TForm1 by
 * reference.
 */
#include "shell/settings_entry.h"

#include "core/game_screen.h"
#include "engine/form.h"
#include "settings/settings_dialog.h"
#include "shell/config_screen_overlay.h"
#include "shell/menus.h"
#include "shell/questions.h"
#include "sound/sound_engine.h"

namespace tsumugi {
namespace {

constexpr const char* kOpenSound = "SSE07";

// What the settings dialog changes beyond the settings themselves.
class EngineSettingsHost final : public SettingsDialogHost {
 public:
  explicit EngineSettingsHost(TForm1& f) : f_(f) {}

  void RestartMusic() override { tsumugi::RestartMusic(f_); }
  void ApplyVolumes() override { tsumugi::ApplyVolumes(f_); }
  void PlaySampleVoice() override { PlaySoundByName(f_, kSampleVoice); }
  int MasterVolume() const override { return f_.sound.master_volume; }
  void SetMasterVolume(int volume) override { f_.sound.master_volume = volume; }
  int Preset(int preset) const override { return f_.vars.G(kFirstPresetVariable + preset); }
  // A preset is kept in two arrays that must be written together, while Preset reads back only the
  // G copy: preset 2 goes to G at kFirstPresetVariable + 2 and to V at kFirstPresetValue + 2.
  void SetPreset(int preset, int value) override {
    f_.vars.G(kFirstPresetVariable + preset) = value;
    f_.vars.V[static_cast<std::size_t>(kFirstPresetValue + preset)] = value;
  }
  void SetWindowScale(int scale) override { f_.platform.SetWindowScale(scale); }
  void SetSmoothScaling(bool smooth) override { f_.platform.SetSmoothScaling(smooth); }

 private:
  TForm1& f_;
};

}  // namespace

bool HasConfigScreen(const TForm1& f) {
  return !f.config.CFG_GRA[0].empty() && !f.config.CFG_GRA[1].empty();
}

void OpenSettings(TForm1& f) {
  if (f.config_screen.active) return;
  PlaySoundByName(f, kOpenSound);
  f.guards.modal_lock = true;
  f.script.saved.runner_enabled = false;
  f.guards.menu_lock = true;
  UpdateMenus(f);
  // Without both pictures the stored mode itself becomes 1, so the test below cannot reach
  // OpenConfigScreen.
  if (!HasConfigScreen(f)) f.settings.CONFIG_MODE = 1;
  if (f.settings.CONFIG_MODE == 0) {
    // Only modal_lock is lifted here; the runner is still stopped and menu_lock still set when
    // OpenConfigScreen starts.
    f.guards.modal_lock = false;
    OpenConfigScreen(f);
    return;
  }
  RunSettingsDialog(f);
  f.guards.menu_lock = false;
  UpdateMenus(f);
  f.script.saved.runner_enabled = true;
  f.guards.modal_lock = false;
}

void RunSettingsDialog(TForm1& f) {
  PresentChangedScreen(f);
  RegistryStore store = OpenSettingsStore(f.options.config_dir, f.config);
  EngineSettingsHost host(f);
  SettingsDialog dialog(f.settings, f.config, store, host, f.platform.FontFamilies(),
                        HasConfigScreen(f));
  f.platform.RunModalDialog(dialog.model());
  ApplyChangedSettings(f, dialog.text_look_changed());
}

}  // namespace tsumugi
