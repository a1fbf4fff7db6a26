#pragma once
// The developer settings: section DBG of developer.ini in the settings folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tsumugi {

inline constexpr int kMaxDeveloperFilters = 100;  // DBG_FILTER00..DBG_FILTER99
inline constexpr int kDefaultEditFontSize = 12;

struct DeveloperSettings {
  std::string DBG_SCRIPT_PATH;  // developer script folder, a path on disk (UTF-8)
  int DBG_EDIT_ENA = 0;         // 0/1: the script editor button is enabled
  int DBG_MODE = 0;             // 0/1: the developer panel shows its buttons
  // Saved search filters of the script editor, 13 comma-separated fields each (Shift-JIS).
  std::vector<std::string> DBG_FILTER;
  std::optional<int> WinTop;  // script editor position; unset: centred
  std::optional<int> WinLeft;
  int EDIT_FONTSIZE = kDefaultEditFontSize;  // 8..36
};

std::filesystem::path DeveloperSettingsPath(const std::filesystem::path& config_dir);

// A missing file or value gives the defaults; 0/1 values are reduced, the font size is kept
// in its range, and the filter list ends at the first missing or empty entry.
DeveloperSettings ReadDeveloperSettings(const std::filesystem::path& config_dir);

// Writes every value in one atomic rewrite; filter entries past the list are removed.
bool WriteDeveloperSettings(const std::filesystem::path& config_dir,
                            const DeveloperSettings& settings);

// The variable editor's watch list, kept in the same file in the section named by the game's
// GAME_ID as `WatchCount` and `Watch00`...: the entries' names in order.
std::vector<std::string> ReadWatchList(const std::filesystem::path& config_dir,
                                       const std::string& section);
bool WriteWatchList(const std::filesystem::path& config_dir, const std::string& section,
                    const std::vector<std::string>& names);

}  // namespace tsumugi
