#pragma once
// File helpers shared by every area: whole-file reads and crash-safe writes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

// Reads `size` bytes at `offset`; nothing when the file is shorter or cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadFileRange(const std::filesystem::path& path,
                                                       std::uint64_t offset, std::uint64_t size);

// Writes through a temporary file in the same folder, fsync and rename, so a crash leaves
// either the old file or the new one. Creates missing parent folders.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// $XDG_CONFIG_HOME/tsumugi, $XDG_DATA_HOME/tsumugi, $XDG_RUNTIME_DIR (with the usual fall-backs).
std::filesystem::path UserConfigDir();
std::filesystem::path UserDataDir();
std::filesystem::path UserRuntimeDir();

}  // namespace tsumugi
