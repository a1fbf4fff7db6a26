#pragma once
// A small game played on the headless platform, saved and loaded, with the state dump as the
// measure of what a load brought back.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "platform/files.h"
#include "shell/state_dump.h"
#include "support/engine_harness.h"

namespace tsumugi::testing {

// Sets every kind of saved state, calls into a second script and stops at a page wait there.
inline Scripts SaveGameScripts() {
  return {{"main",
           "!S000=0\n!S028=1\n!V010=7\n!V999=-3\n@title 森の入口\n@string 3 合言葉\n@call sub\n"
           "戻った\n\\\n"},
          {"sub", "!V011=8\n一頁目の文\\\n二頁目\n\\\n@end\n"}};
}

// The dump without what moves on by itself (time, frames, dialogs shown) and the picture-change
// counter, which counts the load's own redraw of the sprites.
inline nlohmann::json SavedState(const TForm1& f) {
  nlohmann::json dump = nlohmann::json::parse(DumpState(f, 0));
  for (const char* moving : {"frame", "time_ms", "local_time", "dialog_log", "menu_lock",
                             "modal_lock", "popup_open", "voice_playing", "picture_changes"}) {
    dump.erase(moving);
  }
  return dump;
}

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  return ReadWholeFile(path).value_or(std::vector<std::uint8_t>{});
}

inline void PutFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  ASSERT_TRUE(WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

inline std::int32_t ReadLe32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return le::ReadI32(bytes, at);
}

inline void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
  le::WriteU32(bytes, at, static_cast<std::uint32_t>(value));
}

// Whether a message box whose caption or text holds `part` was shown.
inline bool ShowedBox(const HeadlessPlatform& platform, const std::string& part) {
  for (const std::string& box : platform.MessageBoxes()) {
    if (box.find(part) != std::string::npos) return true;
  }
  return false;
}

inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace tsumugi::testing
