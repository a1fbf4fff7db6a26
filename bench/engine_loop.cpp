// The engine's own loop: an idle frame-loop pass, and the runner passing text in skip mode, in a
// bare layout and in the demo game's, with the pump's present of the screen included.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench_game.h"
#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "demo_layout_game.h"
#include "engine/form.h"
#include "platform/headless_platform.h"
#include "script/script_store.h"
#include "shell/frame_loop.h"
#include "shell/game_start.h"

namespace tsumugi {
namespace {

// Enough short lines to fill most of the 256 KiB script buffer.
constexpr int kSkipLines = 30000;

// The bare layout of the loop's games.
constexpr const char* kBareConfig = "MOJI_MAX_X:40\nMOJI_MAX_Y:5\nMAKER_REG:Software\\bench\n";

// Baseline: a loop that only reads the clock, as every pass does.
void BM_ClockRead(benchmark::State& state) {
  HeadlessPlatform platform;
  for (auto _ : state) benchmark::DoNotOptimize(platform.Milliseconds());
}
BENCHMARK(BM_ClockRead);

// A pass with the page waiting for a click: the work a player's idle machine does 50 times a
// second. Goal: under 0.05 ms of CPU. The virtual clock makes its sleep free.
void BM_IdleFramePass(benchmark::State& state) {
  BenchGame game(kBareConfig, "待っています。\n\\\n");
  TForm1& f = game.form();
  for (int i = 0; i < 10; ++i) {
    ProcessMessages(f);
    AppIdle(f);
  }
  for (auto _ : state) {
    ProcessMessages(f);
    AppIdle(f);
  }
  if (f.closed || f.exit_request) state.SkipWithError("the game did not start");
  state.counters["goal_ms"] = 0.05;
}
BENCHMARK(BM_IdleFramePass)->Unit(benchmark::kMicrosecond);

// Pages of three text lines and a page end, `lines` lines in all, looping.
std::string SkipScript(const std::string& line, int lines) {
  std::string script = ":top\n";
  for (int i = 0; i < lines; ++i) script += (i % 4 == 3) ? "\\\n" : line + "\n";
  return script + "@go top\n";
}

// Frame-loop passes in skip mode: each turns the page, passes three text lines, yields at the
// next page end and presents what changed. Only the text lines count.
void RunSkipMode(benchmark::State& state, TForm1& f, double goal) {
  f.start_request = false;
  if (!LoadScript(f, "main", kTargetScript)) state.SkipWithError("the script does not fit");
  f.script.skip_mode = 1;
  std::int64_t lines = 0;
  for (auto _ : state) {
    ProcessMessages(f);
    AppIdle(f);
    lines += 3;
  }
  if (f.closed || f.exit_request) state.SkipWithError("the game did not start");
  state.counters["lines_per_s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  state.counters["goal_lines_per_s"] = goal;
}

// Short lines in a layout without a window picture. Goal: at least a million lines a second.
void BM_SkipModeLines(benchmark::State& state) {
  BenchGame game(kBareConfig, SkipScript("はい。", kSkipLines));
  RunSkipMode(state, game.form(), 1e6);
}
BENCHMARK(BM_SkipModeLines)->Unit(benchmark::kMicrosecond);

// The same lines in the demo game's layout: its window panel, name plate and click-wait mark, and
// the headless platform's copy of the changed screen. Goal: at least 500 k lines a second.
void BM_SkipModeDemoLayout(benchmark::State& state) {
  DemoLayoutGame game(SkipScript("はい。", kSkipLines));
  if (game.dir().empty()) {
    state.SkipWithError("no demo game (make demo-game, or set TSUMUGI_DEMO_GAME)");
    return;
  }
  HeadlessPlatform platform;
  EngineOptions options;
  options.game_dir = game.dir();
  options.config_dir = game.dir() / "config";
  TForm1 f(platform, options);
  FormCreate(f);
  RunSkipMode(state, f, 5e5);
}
BENCHMARK(BM_SkipModeDemoLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tsumugi

BENCHMARK_MAIN();
