/*
 * Moves the player's settings between the Settings struct and a RegistryStore, converting the
 * values whose stored form differs from the working one. ReadSettings fills the struct, taking a
 * default where a value is missing; the write functions and ListSettings turn volumes and Delay
 * back into stored form. The clear counter is handled apart, under a fixed key path that does not
 * depend on the game's configuration. A setting with a special form has to be converted alike in
 * reading, writing and listing, or it changes on a round trip.
 */
#include "settings/settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/shift_jis.h"
#include "platform/platform.h"

namespace tsumugi {
namespace {

constexpr const char* kClearCounterKeyPath = "Software\\Tallowin";
constexpr const char* kClearCounterSection = "omea";
constexpr const char* kClearValue = "Clear";

// Removes one trailing backslash, but not the trail byte of a two-byte character that
// happens to be 0x5C.
std::string WithoutTrailingBackslash(std::string text) {
  std::size_t last = 0;  // start of the last character
  // Walks by character width, because a look at the final byte alone cannot tell a separator from
  // a trail byte. "C:\data\" has 8 bytes and its last character starts at 7, so the backslash
  // goes; if the text ends in the pair 0x95 0x5C, the last character starts at size - 2 and
  // nothing is removed.
  for (std::size_t i = 0; i < text.size(); i += SjisCharacterWidth(text, i)) last = i;
  if (!text.empty() && last == text.size() - 1 && text.back() == '\\') text.pop_back();
  return text;
}

}  // namespace

// Two digits, as the names have always been written.
std::string SettingVariableName(int n) {
  return "GV" + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

int VolumeFromStored(int stored) {
  // The 64-bit product keeps a damaged or huge stored number from overflowing before the clamp. A
  // stored -3000 gives -7500, -1 gives -2 (from -2.5), and -5000 gives -12500, which is clamped to
  // -10000.
  const std::int64_t volume = std::int64_t{stored} * 5 / 2;  // truncates toward zero
  return static_cast<int>(std::clamp<std::int64_t>(volume, kMinVolume, kMaxVolume));
}

int StoredFromVolume(int volume) {
  const std::int64_t twice = std::int64_t{volume} * 2;
  // Adding 2 away from zero before dividing by 5 rounds to the nearest step and makes up for the
  // truncation in VolumeFromStored. Stored -1 became volume -2: twice is -4, less 2 is -6, and -6
  // / 5 is -1 again. Plain division would give 0.
  return static_cast<int>(twice >= 0 ? (twice + 2) / 5 : (twice - 2) / 5);
}

RegistryStore OpenSettingsStore(const std::filesystem::path& config_dir,
                                const LayoutConfig& config) {
  return RegistryStore(config_dir, config.MAKER_REG);
}

void ReadSettings(Settings& s, const RegistryStore& store, const LayoutConfig& config,
                  int screen_width) {
  const std::string& section = config.GAME_ID;
  const auto integer = [&](std::string_view name, int default_value) {
    return store.ReadInteger(section, name, default_value);
  };
  // Folds any non-zero stored number to 1, so code that compares with 1 or uses the value as an
  // index sees only 0 or 1.
  const auto flag = [&](std::string_view name, int default_value) {
    return integer(name, default_value) != 0 ? 1 : 0;
  };
  const auto text = [&](std::string_view name, std::string_view default_value) {
    return store.ReadString(section, name, default_value);
  };

  s.CDDir = WithoutTrailingBackslash(text("CDDir", "NULL"));
  // FindInteger rather than the helper above, so that a missing position stays unset and is not
  // mistaken for coordinate 0.
  s.Left = store.FindInteger(section, "Left");
  s.Top = store.FindInteger(section, "Top");
  s.BGM_ENA = integer("BGM_ENA", 1);
  s.SE_ENA = integer("SE_ENA", 1);
  // Only a stored 0, or no value at all, selects character-by-character text; any other number
  // counts as whole lines.
  s.char_by_char = integer("Delay", 0) == 0;
  s.GMode = integer("GMode", 0);
  s.SMode = integer("SMode", 0);
  // Applies to the default as well as to a stored 0: a width of 600 gives mode 2, while 601 leaves
  // mode 0. Modes 1 and 2 are not touched.
  if (s.SMode == 0 && screen_width <= 600) s.SMode = 2;
  // The counter's own key wins: that is where a finished game adds to it.
  s.Clear = RegistryStore(store.config_dir(), kClearCounterKeyPath)
                .FindInteger(kClearCounterSection, kClearValue)
                .value_or(integer(kClearValue, 0));
  s.Seen = flag("Seen", 1);
  s.BreakonSelect = flag("BreakonSelect", 1);
  s.MemorySaveMode = flag("MemorySaveMode", 0);
  s.FontName = text("FontName", config.FONT_NAME);
  s.DirectSoundGlobal = integer("DirectSoundGlobal", 0);
  s.RC_MODE = integer("RC_MODE", 0);
  s.WHEEL_MODE = integer("WHEEL_MODE", 0);
  s.CS_SWAP = integer("CS_SWAP", 0);
  s.EFX_CUT = integer("EFX_CUT", 1);
  s.CONFIG_MODE = integer("CONFIG_MODE", 0);
  s.DatePanel = integer("DatePanel", 1);
  s.TXWStyle = integer("TXWStyle", 1);
  s.CV_THROUGH = flag("CV_THROUGH", 0);
  s.CV1 = integer("CV1", 1);
  s.CV2 = integer("CV2", 1);
  for (int i = 0; i < 5; ++i) {
    s.SE[i] = integer("SE" + std::to_string(i), 1);
    s.SE_LVL[i] = integer("SE_LVL" + std::to_string(i), 0);
  }
  // The configured defaults go through the same conversion as stored values, so VOLUME1 to VOLUME3
  // are on the slider scale, not in DirectSound units.
  s.Vol1 = VolumeFromStored(integer("Vol1", config.VOLUME1));
  s.Vol2 = VolumeFromStored(integer("Vol2", config.VOLUME2));
  s.Vol3 = VolumeFromStored(integer("Vol3", config.VOLUME3));
  s.FONTAA = integer("FONTAA", 0);
  s.FONTSIZE = integer("FONTSIZE", config.FONT_SIZE);
  s.FONTBold = integer("FONTBold", 0);
  s.PlayerName = text("PlayerName", config.DEFAULT_NAME);
  s.PlayerName2 = text("PlayerName2", config.DEFAULT_NAME2);
  s.PlayerName3 = text("PlayerName3", config.DEFAULT_NAME3);
  for (int i = 0; i < 10; ++i) s.GV[i] = integer(SettingVariableName(i), 0);
  s.TXBG_R = integer("TXBG_R", config.TXW_COLOR_R);
  s.TXBG_G = integer("TXBG_G", config.TXW_COLOR_G);
  s.TXBG_B = integer("TXBG_B", config.TXW_COLOR_B);
  s.TXBG_A = integer("TXBG_A", config.TXW_ALPHA);
  s.TXBG_A2 = integer("TXBG_A2", config.TXW_ALPHA2);
  // Clamped on reading, so a stored 0 or negative number cannot yield a window without size.
  s.WINDOW_SCALE = std::clamp(integer("WINDOW_SCALE", 1), 1, kMaxWindowScale);
  s.SMOOTH_SCALING = flag("SMOOTH_SCALING", 1);
}

bool WriteSetting(const std::filesystem::path& config_dir, const LayoutConfig& config,
                  std::string_view name, int value) {
  return OpenSettingsStore(config_dir, config).WriteInteger(config.GAME_ID, name, value);
}

bool WriteSetting(const std::filesystem::path& config_dir, const LayoutConfig& config,
                  std::string_view name, std::string_view value) {
  return OpenSettingsStore(config_dir, config).WriteString(config.GAME_ID, name, value);
}

bool StoreConfigScreenSettings(const Settings& s, RegistryStore& store, const LayoutConfig& config,
                               int current_screen_mode) {
  // NamedInteger only views its name, which is fine here because the names are literals. A name
  // built at run time would have to outlive the WriteIntegers call.
  const std::vector<NamedInteger> values = {
      {"GMode", s.GMode},
      {"SMode", s.SMode},
      {"Seen", s.Seen},
      {"Delay", s.char_by_char ? 0 : 1},
      {"BreakonSelect", s.BreakonSelect},
      {"Vol1", StoredFromVolume(s.Vol1)},
      {"Vol2", StoredFromVolume(s.Vol2)},
      {"Vol3", StoredFromVolume(s.Vol3)},
      {"CV1", s.CV1},
      {"CV2", s.CV2},
      {"BGM_ENA", s.BGM_ENA},
      {"SE_ENA", s.SE_ENA},
      {"SE0", s.SE[0]},
      {"SE1", s.SE[1]},
      {"SE2", s.SE[2]},
      {"SE3", s.SE[3]},
      {"SE4", s.SE[4]},
      {"RC_MODE", s.RC_MODE},
      {"WHEEL_MODE", s.WHEEL_MODE},
      {"CS_SWAP", s.CS_SWAP},
  };
  // One call for the whole list means one load and one save of the file instead of one per value.
  store.WriteIntegers(config.GAME_ID, values);
  // The result tells of a mode change, not of whether the write succeeded.
  return s.SMode != current_screen_mode;
}

// Must mirror ReadSettings: a setting added there needs an entry here with its stored name and
// stored form. NamedSetting owns its name, so the numbered names built in the loops below are fine
// as temporaries.
std::vector<NamedSetting> ListSettings(const Settings& s) {
  std::vector<NamedSetting> list = {{"CDDir", s.CDDir}};
  if (s.Left) list.push_back({"Left", *s.Left});
  if (s.Top) list.push_back({"Top", *s.Top});
  const std::vector<NamedSetting> rest = {
      {"BGM_ENA", s.BGM_ENA},
      {"SE_ENA", s.SE_ENA},
      {"Delay", s.char_by_char ? 0 : 1},
      {"GMode", s.GMode},
      {"SMode", s.SMode},
      {"Clear", s.Clear},
      {"Seen", s.Seen},
      {"BreakonSelect", s.BreakonSelect},
      {"MemorySaveMode", s.MemorySaveMode},
      {"FontName", s.FontName},
      {"DirectSoundGlobal", s.DirectSoundGlobal},
      {"RC_MODE", s.RC_MODE},
      {"WHEEL_MODE", s.WHEEL_MODE},
      {"CS_SWAP", s.CS_SWAP},
      {"EFX_CUT", s.EFX_CUT},
      {"CONFIG_MODE", s.CONFIG_MODE},
      {"DatePanel", s.DatePanel},
      {"TXWStyle", s.TXWStyle},
      {"CV_THROUGH", s.CV_THROUGH},
      {"CV1", s.CV1},
      {"CV2", s.CV2},
      {"Vol1", StoredFromVolume(s.Vol1)},
      {"Vol2", StoredFromVolume(s.Vol2)},
      {"Vol3", StoredFromVolume(s.Vol3)},
      {"FONTAA", s.FONTAA},
      {"FONTSIZE", s.FONTSIZE},
      {"FONTBold", s.FONTBold},
      {"PlayerName", s.PlayerName},
      {"PlayerName2", s.PlayerName2},
      {"PlayerName3", s.PlayerName3},
      {"TXBG_R", s.TXBG_R},
      {"TXBG_G", s.TXBG_G},
      {"TXBG_B", s.TXBG_B},
      {"TXBG_A", s.TXBG_A},
      {"TXBG_A2", s.TXBG_A2},
      {"WINDOW_SCALE", s.WINDOW_SCALE},
      {"SMOOTH_SCALING", s.SMOOTH_SCALING},
  };
  list.insert(list.end(), rest.begin(), rest.end());
  for (int i = 0; i < 5; ++i) {
    list.push_back({"SE" + std::to_string(i), s.SE[static_cast<std::size_t>(i)]});
    list.push_back({"SE_LVL" + std::to_string(i), s.SE_LVL[static_cast<std::size_t>(i)]});
  }
  for (int i = 0; i < 10; ++i)
    list.push_back({SettingVariableName(i), s.GV[static_cast<std::size_t>(i)]});
  return list;
}

// Opens the counter's key anew, so it sees what is on disk at the time of the call. Unlike
// ReadSettings it does not fall back to the game's own key; a missing counter is 0.
int ReadClearCount(const std::filesystem::path& config_dir) {
  return RegistryStore(config_dir, kClearCounterKeyPath)
      .ReadInteger(kClearCounterSection, kClearValue, 0);
}

int IncrementClearCount(const std::filesystem::path& config_dir) {
  RegistryStore store(config_dir, kClearCounterKeyPath);
  int count = store.ReadInteger(kClearCounterSection, kClearValue, 0);
  // The count stays at the largest int instead of overflowing, which would be undefined behaviour
  // for a signed number.
  if (count < std::numeric_limits<int>::max()) ++count;
  store.WriteInteger(kClearCounterSection, kClearValue, count);
  return count;
}

}  // namespace tsumugi
