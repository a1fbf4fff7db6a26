// Slot files: building and checking a slot image without the disk, reading and checking a slot
// file from the page cache, and the thumbnail. Goals: 1 ms, 2 ms and 0.3 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench_game.h"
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
  SavedGame() : game_("MAKER_REG:Software\\bench\nGAME_ID:bench\n", "本文\\\n") {
    StartGame(form());
    SaveGame(form(), 1, true, "bench");
  }
  TForm1& form() { return game_.form(); }

 private:
  BenchGame game_;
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
