#pragma once
// What `@web` may hand to the desktop's opener. Game data is not trusted to start programs or
// open files elsewhere on the system.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tsumugi {

// An http:, https: or mailto: address as it is, or a relative path (with '/' or '\') inside
// `game_dir`, made absolute. Nothing for anything else, with `why` saying what is wrong.
std::optional<std::string> WebTarget(std::string_view target_utf8,
                                     const std::filesystem::path& game_dir, std::string& why);

}  // namespace tsumugi
