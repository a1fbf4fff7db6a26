// Slot files: building and checking a slot image without the disk, reading and checking a slot
// file from the page cache, and the thumbnail. Goals: 1 ms, 2 ms and 0.3 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "archive/archive_writer.h"
#include "archive/script_text.h"
#include "core/save_layout.h"
#include "engine/form.h"
#include "platform/headless_platform.h"
#include "save/save_game.h"
#include "save/slot_checks.h"
#include "save/slot_image.h"
#include "shell/game_start.h"

namespace tsumugi {
namespace {

// A started engine over a small game in the temporary folder, with one slot saved.
class SavedGame {
 public:
  SavedGame() {
    std::random_device seed;
    dir_ = std::filesystem::temp_directory_path() / ("tsumugi-bench-" + std::to_string(seed()));
    std::filesystem::create_directories(dir_);
    const std::string config = "MAKER_REG:Software\\bench\nGAME_ID:bench\n";
    std::vector<ArchiveMember> members;
    for (const auto& [name, text] :
         {std::pair{"_config", config}, std::pair{"main", std::string("本文\\\n")}}) {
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
    StartGame(*form_);
    SaveGame(*form_, 1, true, "bench");
  }
  ~SavedGame() {
    form_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TForm1& form() { return *form_; }

 private:
  std::filesystem::path dir_;
  HeadlessPlatform platform_;
  std::unique_ptr<TForm1> form_;
};

SavedGame& Game() {
  static SavedGame game;
  return game;
}

void BM_BuildAndCheckSlotImage(benchmark::State& state) {
  TForm1& f = Game().form();
  for (auto _ : state) {
    const std::vector<std::uint8_t> image = BuildSlotImage(f, DateTime{}, "comment");
    const auto parts = ReadSlotImage(image);
    if (!parts || !SlotPartsProblem(*parts, f.script.saved.script_size).empty()) {
      state.SkipWithError("the image does not check");
    }
    benchmark::DoNotOptimize(parts);
  }
}
BENCHMARK(BM_BuildAndCheckSlotImage)->Unit(benchmark::kMicrosecond);

void BM_ReadAndCheckSlotFile(benchmark::State& state) {
  TForm1& f = Game().form();
  const std::filesystem::path path = SlotFilePath(f, 1);
  for (auto _ : state) {
    std::string problem;
    const auto checked = ReadCheckedSlot(f, path, problem);
    if (!checked) state.SkipWithError(problem.c_str());
    benchmark::DoNotOptimize(checked);
  }
}
BENCHMARK(BM_ReadAndCheckSlotFile)->Unit(benchmark::kMicrosecond);

void BM_Thumbnail(benchmark::State& state) {
  TForm1& f = Game().form();
  std::vector<std::uint8_t> image(kSaveFileSize);
  for (auto _ : state) {
    WriteThumbnail(f.screens.scene, image);
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tsumugi

BENCHMARK_MAIN();
