#pragma once
// The game's layout configuration: the `_config` data script, read once at start-up.
// Fields carry the names of their keys; text is Shift-JIS as the script holds it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_set.h"

namespace tsumugi {

inline constexpr int kSpeakerCount = 60;
inline constexpr int kQuickButtonCount = 19;  // buttons 1..19; entry 0 of the tables is unused

struct SpeakerEntry {
  std::string name;
  int colour = 0;  // 0x00BBGGRR
  bool defined = false;
};

using Rect4 = std::array<int, 4>;  // x1, y1, x2, y2
using Pair2 = std::array<int, 2>;

struct LayoutConfig {
  // Identity and names.
  std::string TITLE;
  std::string MAKER;
  std::string MAKER_REG;
  std::string GAME_ID;
  std::string DEFAULT_NAME;
  std::string DEFAULT_NAME2;
  std::string DEFAULT_NAME3;
  std::string DEFAULT_NAME4;
  std::array<SpeakerEntry, kSpeakerCount> NAME{};

  // Message window and text.
  int TXW_OFS_X = 0;
  int TXW_OFS_Y = 0;
  int TXW_OFS_Y2 = 0;
  int TXW_SIZE_X = 0;
  int TXW_SIZE_Y = 0;
  int TXW_COLOR_R = 0;
  int TXW_COLOR_G = 0;
  int TXW_COLOR_B = 0;
  int TXW_ALPHA = 0;
  int TXW_ALPHA2 = 0;
  std::string FONT_NAME;
  int FONT_SIZE = 0;
  int TX_OFS_X = 0;
  int TX_OFS_Y = 0;
  int TX_PITCH_X = 0;
  int TX_PITCH_Y = 0;
  int MOJI_MAX_X = 0;
  int MOJI_MAX_Y = 0;
  int TX2_OFS_X = 0;
  int TX2_OFS_Y = 0;
  int TX2_PITCH_X = 0;
  int TX2_PITCH_Y = 0;
  int MOJI_MAX2_X = 0;
  int MOJI_MAX2_Y = 0;
  int NP_OFS_X = 0;
  int NP_OFS_Y = 0;
  int NP_SZ_X = 0;
  int NP_SZ_Y = 0;
  int NP_TYPE = 0;
  int CLICK_WAIT_OFS_X = 0;
  int CLICK_WAIT_OFS_Y = 0;
  int CLICK_WAIT_SIZE_X = 0;
  int CLICK_WAIT_SIZE_Y = 0;
  int CLICK_WAIT_PAT = 0;
  int CLICK_WAIT_TIMING = 0;

  // Choices.
  int SELECT_Y_POS = 0;
  int SELECT_Y_PITCH = 0;
  int SELECT_EXPAND = 0;
  int SELECT_TXT_OY = 0;

  // Auto-speed bar.
  int SPD_MAX = 0;
  int SPD_OFS_X = 0;
  int SPD_OFS_Y = 0;
  int SPD_DOT_OFS_X = 0;
  int SPD_DOT_OFS_Y = 0;
  int SPD_DOT_SIZE = 0;
  int SPD_DIR = 0;
  int SPD_TW = 0;

  // Confirmation panel.
  int PANEL_USE = 0;
  Pair2 PANEL_BASE{};
  Pair2 PANEL_YES{};
  Pair2 PANEL_NO{};

  // Archive counts.
  int KVD_GRA = 0;
  int KVD_GJP = 0;
  int KVD_GDT = 0;
  int KVD_WAV = 0;
  int KVD_OGG = 0;
  int KVD_SE = 0;
  int KVD_ANIM = 0;

  // Sound: defaults of the volume settings Vol1..Vol3 (VOLUME4 is accepted, unused).
  int VOLUME1 = 0;
  int VOLUME2 = 0;
  int VOLUME3 = 0;
  int VOLUME4 = 0;

  // Pictures.
  int TACHI_TYPE = 0;

  // In-game config screen.
  std::array<std::string, 2> CFG_GRA;  // normal, highlight
  Rect4 CFG_WM_WIN{};
  Rect4 CFG_WM_FULL{};
  Rect4 CFG_GM_NORMAL{};
  Rect4 CFG_GM_FAST{};
  Rect4 CFG_TM_NORMAL{};
  Rect4 CFG_TM_FAST{};
  Rect4 CFG_MS_STOP{};
  Rect4 CFG_MS_NONE{};
  Rect4 CFG_MW_SCENE{};
  Rect4 CFG_MW_LOG{};
  Rect4 CFG_CLOSE{};
  Rect4 CFG_DETAIL{};
  Rect4 CFG_DEFAULT{};
  Rect4 CFG_VOL_DEFAULT{};
  Rect4 CFG_VOL_CVTEST{};
  Rect4 CFG_AUTO{};
  Pair2 CFG_VOL_BAR{};
  // CFG_VOL1..CFG_VOL4 (master, voice, effect, music bars): field 0 and field 1 of each key.
  std::array<int, 4> cfg_vol_x{};
  std::array<int, 4> cfg_vol_y{};
  std::string CFG_VOL_KNOB;
  std::string CFG_AUTO_KNOB;
  std::array<int, 12> CFG_RIGHT_CLICK{};
  std::array<int, 12> CFG_HSE{};
  std::array<int, 10> CFG_SOUND{};
  Pair2 CFG_SHASEL_SIZE{};
  std::array<std::array<int, 6>, 3> cfg_shasel{};  // CFG_SHASEL1..CFG_SHASEL3

  // Backlog.
  Rect4 LOG_BAR{};
  Rect4 LOG_BAR_INSIDE{};
  Rect4 LOG_BAR_UP{};
  Rect4 LOG_BAR_DOWN{};
  Rect4 LOG_WINDOW{};
  int LOG_FONTSIZE = 0;
  int LOG_PITCH = 0;
  int LOG_LINES = 0;

  // Quick buttons QB_MS..QB_S7 are buttons 1..19. A button whose use is 0 keeps whatever
  // the six tables held before.
  std::array<int, 20> qb_use{};  // 0 absent, 1 relative to the message window, 2 on screen
  std::array<int, 20> qb_width{};
  std::array<int, 20> qb_height{};
  std::array<int, 20> qb_x{};
  std::array<int, 20> qb_y{};
  std::array<int, 20> qb_colour_x{};  // colour area inside the button pictures
  std::array<int, 20> qb_colour_y{};
};

// The `_config` keys of the quick buttons, button 1 first.
inline constexpr std::array<const char*, kQuickButtonCount> kQuickButtonKeys = {
    "QB_MS", "QB_AT", "QB_WC", "QB_QS", "QB_QL", "QB_BL", "QB_VR", "QB_CF", "QB_M1", "QB_M2",
    "QB_A+", "QB_A-", "QB_S1", "QB_S2", "QB_S3", "QB_S4", "QB_S5", "QB_S6", "QB_S7"};

struct ConfigError {
  int line = 0;         // 1-based line of the data script
  std::string key;      // upper-cased, Shift-JIS
  std::string value;    // the offending field as written, Shift-JIS
  std::string message;  // UTF-8, for the error box
  std::string detail;   // the message without its place
};

// Parses `_config` from the data buffer (NUL-terminated Shift-JIS lines). Starts from an
// all-zero configuration. A value that must be a number and is not fails: `config` is left
// untouched and `error` (when given) says where.
bool ParseLayoutConfiguration(const std::uint8_t* data, std::size_t size, LayoutConfig& config,
                              ConfigError* error);

// What an author should hear about `_config`, for the checker: every value that would stop
// start-up and every speaker index that names no entry (errors), unknown keys and keys set
// twice (warnings), in line order.
struct ConfigFinding {
  int line = 0;  // 1-based
  bool error = false;
  std::string message;  // UTF-8
};
std::vector<ConfigFinding> ReviewLayoutConfiguration(const std::uint8_t* data, std::size_t size);

ArchiveCounts ArchiveCountsOf(const LayoutConfig& config);

// Every key `_config` reads, sorted; the authors' reference is held to this list.
std::vector<std::string> LayoutConfigKeys();

}  // namespace tsumugi
