#pragma once
// The player's settings as the engine holds them while it runs, and their reads and writes
// through the game's settings key (MAKER_REG, section GAME_ID).

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/layout_config.h"
#include "settings/registry_store.h"

namespace tsumugi {

// DirectSound's volume range, hundredths of a decibel.
inline constexpr int kMinVolume = -10000;
inline constexpr int kMaxVolume = 0;
// The stored volumes' range, the scale of the sliders.
inline constexpr int kMinStoredVolume = -3000;

struct Settings {
  std::string CDDir = "NULL";  // secondary data directory, trailing backslash removed
  std::optional<int> Left;     // window position; unset: the caller centres the window
  std::optional<int> Top;
  int BGM_ENA = 1;
  int SE_ENA = 1;
  // The stored `Delay` is 0 for character-by-character text and 1 for whole lines; the
  // engine holds its inverse.
  bool char_by_char = true;
  int GMode = 0;
  int SMode = 0;  // 0 window, 1 full screen, 2 borderless full-screen window
  int Clear = 0;
  int Seen = 1;            // 0/1
  int BreakonSelect = 1;   // 0/1
  int MemorySaveMode = 0;  // 0/1
  std::string FontName;
  int DirectSoundGlobal = 0;
  int RC_MODE = 0;
  int WHEEL_MODE = 0;
  int CS_SWAP = 0;
  int EFX_CUT = 1;
  int CONFIG_MODE = 0;
  int DatePanel = 1;
  int TXWStyle = 1;
  int CV_THROUGH = 0;  // 0/1
  int CV1 = 1;
  int CV2 = 1;
  std::array<int, 5> SE{1, 1, 1, 1, 1};  // SE0..SE4
  std::array<int, 5> SE_LVL{};           // SE_LVL0..SE_LVL4
  // Vol1..Vol3 as DirectSound volumes: the stored value (-3000..0) times 2.5.
  int Vol1 = 0;
  int Vol2 = 0;
  int Vol3 = 0;
  int FONTAA = 0;
  int FONTSIZE = 0;
  int FONTBold = 0;
  std::string PlayerName;
  std::string PlayerName2;
  std::string PlayerName3;
  std::array<int, 10> GV{};  // GV00..GV09
  int TXBG_R = 0;
  int TXBG_G = 0;
  int TXBG_B = 0;
  int TXBG_A = 0;
  int TXBG_A2 = 0;
  // Ours, not the original key's: the window's size as a multiple of the game screen (1..3)
  // and whether a scaled screen is smoothed (1) or kept sharp (0).
  int WINDOW_SCALE = 1;
  int SMOOTH_SCALING = 1;
};

// The scene-choice presets: the setting variables G6..G8 (stored as GV06..GV08), which the
// scripts see copied into V200..V202.
inline constexpr int kPresets = 3;
inline constexpr int kFirstPresetVariable = 6;
inline constexpr int kFirstPresetValue = 200;

// The stored name of setting variable Gn: "GV" and two digits.
std::string SettingVariableName(int n);

// A setting as the settings key holds it: its name and its value in the stored form.
struct NamedSetting {
  std::string name;
  std::variant<int, std::string> value;  // strings in Shift-JIS
};

// Every setting of the engine's working copy, by name, in the stored form (Delay as stored,
// the volumes on the slider scale); Left and Top only when set.
std::vector<NamedSetting> ListSettings(const Settings& settings);

// Stored volume (the slider scale) to DirectSound volume and back; the way back rounds so that
// every stored value survives a read and a write unchanged.
int VolumeFromStored(int stored);
int StoredFromVolume(int volume);

// The game's settings key.
RegistryStore OpenSettingsStore(const std::filesystem::path& config_dir,
                                const LayoutConfig& config);

// Reads every setting; missing or unreadable values take their defaults (some from `_config`).
// `screen_width` is the desktop's width: SMode 0 on a screen at most 600 wide reads as 2.
// The clear count comes from the clear counter's key, where IncrementClearCount writes it.
void ReadSettings(Settings& settings, const RegistryStore& store, const LayoutConfig& config,
                  int screen_width);

// One value into the game's settings key, opened for this write only.
bool WriteSetting(const std::filesystem::path& config_dir, const LayoutConfig& config,
                  std::string_view name, int value);
bool WriteSetting(const std::filesystem::path& config_dir, const LayoutConfig& config,
                  std::string_view name, std::string_view value);

// The config screen's write-back when it closes. Returns whether `SMode` differs from
// `current_screen_mode`; the caller then switches the screen and writes `SMode` again.
bool StoreConfigScreenSettings(const Settings& settings, RegistryStore& store,
                               const LayoutConfig& config, int current_screen_mode);

// The game-clear counter lives under a fixed key and section, not the game's own key:
// adds 1 to `Clear`, writes it back and returns the new count.
int IncrementClearCount(const std::filesystem::path& config_dir);
int ReadClearCount(const std::filesystem::path& config_dir);

}  // namespace tsumugi
