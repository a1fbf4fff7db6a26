#pragma once
// The scripts and archives of a game as `check` reads them: a game folder's script archives,
// or a folder of UTF-8 script sources (with the game's media archives, when given).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_set.h"
#include "check_findings.h"
#include "config/layout_config.h"

namespace tsumugi::tool {

struct CheckedScript {
  std::string where;                // shown in findings: the source file, or the member name
  std::vector<std::uint8_t> bytes;  // NUL-terminated Shift-JIS lines, as the engine holds them
};

struct GameUnderCheck {
  std::filesystem::path game_dir;  // where the media archives and movie files are; may be empty
  bool has_media = false;          // the archives of pictures, sounds and animations were read
  // By upper-case script name: the name the engine looks the script up by.
  std::map<std::string, CheckedScript> scripts;
  ArchiveSet archives;
  LayoutConfig config;
  std::vector<std::string> bgset;  // the `_bgset` composites as the engine keeps them
};

// The script's lines, without their NULs.
std::vector<std::string> LinesOf(const CheckedScript& script);

// A game folder is one that holds kv_data.kvl (in any letter case).
bool IsGameFolder(const std::filesystem::path& folder);

// Reads the scripts of a game folder from its archives, as the engine finds them (kv_data2.kvl
// before kv_data.kvl), then its media archives with the counts of its `_config`.
std::optional<GameUnderCheck> ReadGameFolder(const std::filesystem::path& folder,
                                             std::string& error);

// Reads every .txt and .s file below `folder` as `pack --scripts` would store it. A line with
// a character that has no Shift-JIS form is reported and read as empty, so every such line
// is found in one run. `media_dir`, when not empty, is a game folder whose media archives hold
// the pictures and sounds.
std::optional<GameUnderCheck> ReadSourceFolder(const std::filesystem::path& folder,
                                               const std::filesystem::path& media_dir,
                                               Findings& findings, std::string& error);

}  // namespace tsumugi::tool
