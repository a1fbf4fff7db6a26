#pragma once
// TForm11, the settings dialog "設定": every control writes its value to the settings key and
// sets the engine's working copy the moment it changes. What the engine must do beyond the
// settings themselves (music, volumes, presets, the window) goes through its host.

#include <string>
#include <vector>

#include "config/layout_config.h"
#include "platform/dialog_model.h"
#include "settings/registry_store.h"
#include "settings/settings.h"

namespace tsumugi {

class SettingsDialogHost {
 public:
  virtual ~SettingsDialogHost() = default;
  virtual void RestartMusic() = 0;
  virtual void ApplyVolumes() = 0;
  virtual void PlaySampleVoice() = 0;
  virtual int MasterVolume() const = 0;
  virtual void SetMasterVolume(int volume) = 0;
  // The scene-choice presets 0..2: the setting variables G6..G8 and V200..V202.
  virtual int Preset(int preset) const = 0;
  virtual void SetPreset(int preset, int value) = 0;
  virtual void SetWindowScale(int scale) = 0;
  virtual void SetSmoothScaling(bool smooth) = 0;
};

// The font sizes the dialog offers.
inline constexpr int kMinFontSize = 18;
inline constexpr int kMaxFontSize = 23;

// Names a font list may offer: not a vertical face ("@..."), each once, in the given order.
std::vector<std::string> OfferedFontNames(const std::vector<std::string>& families_utf8);

class SettingsDialog {
 public:
  // Fills every control from the store, the working settings being the defaults. `fonts` are
  // the installed Japanese families (UTF-8); `show_config_mode` offers "簡易設定を使わない"
  // only to games that have a config screen.
  SettingsDialog(Settings& settings, const LayoutConfig& config, RegistryStore& store,
                 SettingsDialogHost& host, const std::vector<std::string>& fonts,
                 bool show_config_mode);
  SettingsDialog(const SettingsDialog&) = delete;
  SettingsDialog& operator=(const SettingsDialog&) = delete;

  DialogModel& model() { return model_; }
  // A control changed how the text looks: the window is redrawn after the dialog closes.
  bool text_look_changed() const { return text_look_changed_; }

 private:
  void Build(const std::vector<std::string>& fonts, bool show_config_mode);
  void Changed(DialogControl& control);
  void Clicked(const DialogControl& control);
  void Write(std::string_view name, int value);
  void SetBackgroundBars();

  Settings& s_;
  const LayoutConfig& config_;
  RegistryStore& store_;
  SettingsDialogHost& host_;
  DialogModel model_;
  bool text_look_changed_ = false;
};

}  // namespace tsumugi
