/*
 * Builds a throwaway game for a benchmark to drive through its form. The constructor writes both
 * archives before it creates the engine object and runs FormCreate on it; the destructor goes the
 * other way, engine first and then the folder.
 */
#pragma once
// A game folder in the temporary directory, made from a `_config` and a `main` script, and an
// engine object created over it on the headless platform.

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/script_text.h"
#include "engine/form.h"
#include "platform/headless_platform.h"
#include "shell/game_start.h"

namespace tsumugi {

class BenchGame {
 public:
  BenchGame(const std::string& config_utf8, const std::string& main_utf8) {
    std::random_device seed;
    // The random suffix keeps benchmarks running at the same time in separate folders.
    dir_ = std::filesystem::temp_directory_path() / ("tsumugi-bench-" + std::to_string(seed()));
    std::filesystem::create_directories(dir_);
    std::vector<ArchiveMember> members;
    for (const auto& [name, text] :
         {std::pair{"_config", config_utf8}, std::pair{"main", main_utf8}}) {
      const auto script = ScriptFromUtf8(text);
      members.push_back({name, std::vector<std::uint8_t>(script->begin(), script->end())});
    }
    WriteArchive(dir_ / "kv_data.kvl", members, IndexLayout::kA);
    WriteArchive(dir_ / "kv_gra.kvl", {}, IndexLayout::kB);
    EngineOptions options;
    options.game_dir = dir_;
    options.config_dir = dir_ / "config";
    form_ = std::make_unique<TForm1>(platform_, options);
    FormCreate(*form_);
  }
  ~BenchGame() {
    form_.reset();
    // With an error code, a failed delete is reported here instead of thrown; an exception leaving
    // a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  TForm1& form() { return *form_; }
  HeadlessPlatform& platform() { return platform_; }

 private:
  std::filesystem::path dir_;
  // Declared before form_, which is constructed with it, so it is also destroyed after it.
  HeadlessPlatform platform_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace tsumugi
