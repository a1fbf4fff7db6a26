#pragma once
// The demo game (built by `make demo-game`), and game folders with its layout and pictures but
// a script of the benchmark's own, so a figure reflects a real window, plate and click-wait mark.

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "archive/archive_writer.h"
#include "archive/script_text.h"

namespace tsumugi {

// TSUMUGI_DEMO_GAME, else the build folder's demo game seen from the source folder.
inline std::filesystem::path DemoGameDir() {
  const char* dir = std::getenv("TSUMUGI_DEMO_GAME");
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path("build/demo-game");
}

inline std::filesystem::path TempGameDir(const std::string& what) {
  std::random_device seed;
  return std::filesystem::temp_directory_path() /
         ("tsumugi-bench-" + what + "-" + std::to_string(seed()));
}

class DemoLayoutGame {
 public:
  // Empty dir() when the demo game is missing.
  explicit DemoLayoutGame(const std::string& main_utf8) {
    const std::filesystem::path demo = DemoGameDir();
    const ArchiveIndex scripts = ReadArchiveIndex(demo / "kv_data.kvl", IndexLayout::kA);
    std::optional<std::vector<std::uint8_t>> config =
        ReadMember(scripts, FindMember(scripts, "_config"));
    const auto main = ScriptFromUtf8(main_utf8);
    if (!config || !main) return;
    NegateBytes(config->data(), config->size());
    dir_ = TempGameDir("layout");
    std::filesystem::create_directories(dir_);
    WriteArchive(
        dir_ / "kv_data.kvl",
        {{"_config", *config}, {"main", std::vector<std::uint8_t>(main->begin(), main->end())}},
        IndexLayout::kA);
    std::filesystem::copy_file(demo / "kv_gra.kvl", dir_ / "kv_gra.kvl");
  }
  ~DemoLayoutGame() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  DemoLayoutGame(const DemoLayoutGame&) = delete;
  DemoLayoutGame& operator=(const DemoLayoutGame&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace tsumugi
