// The reading records on the screen, in the demo game's layout with its pictures: opening the
// backlog view over a full backlog and drawing its page, and one step of the scene rewind from
// a history entry to the screen.

#include "text/backlog.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/system_variables.h"
#include "demo_layout_game.h"
#include "engine/form.h"
#include "platform/encoding.h"
#include "platform/headless_platform.h"
#include "shell/game_start.h"

namespace tsumugi {
namespace {

constexpr const char* kFullWidthRow =
    "漢字の行が三十文字ならぶ一行を何度も記録しておく表示の試験です。";

class RecordsBench {
 public:
  RecordsBench() : game_("\\\n") {
    if (game_.dir().empty()) return;
    EngineOptions options;
    options.game_dir = game_.dir();
    options.config_dir = game_.dir() / "config";
    form_ = std::make_unique<TForm1>(platform_, options);
    FormCreate(*form_);
    form_->vars.S[sys::kSavingAllowed] = 1;
    FillRecords();
  }
  // Why the benchmark cannot run, or empty.
  std::string Missing() const {
    if (!form_) return "no demo game (make demo-game, or set TSUMUGI_DEMO_GAME)";
    if (form_->text.glyphs.font == nullptr) return "no Japanese font installed";
    return {};
  }
  TForm1& f() { return *form_; }

 private:
  // 200 rows of 30 full-width characters, every fifth a voice mark; 50 pages of four rows, on
  // the demo's two room backgrounds in turn.
  void FillRecords() {
    TForm1& f = *form_;
    const std::string row = *Utf8ToSjis(kFullWidthRow);
    for (int i = 0; i < kBacklogEntries; ++i) {
      AppendBacklogText(f.backlog.saved, i % 5 == 0 ? "@V001" : row);
      BreakBacklogLine(f.backlog.saved);
    }
    for (int k = 0; k < kHistoryEntries; ++k) {
      HistoryEntry& e = f.backlog.saved.history[k];
      e.picture = k % 2 == 0 ? "BG01,B01A" : "BG03,B02A";
      for (int r = 1; r < 5; ++r) std::copy(row.begin(), row.begin() + 52, e.chars[r].begin());
    }
    f.backlog.saved.page_count = 120;
    f.text.saved.shown = true;
  }

  DemoLayoutGame game_;
  HeadlessPlatform platform_;
  std::unique_ptr<TForm1> form_;
};

// The eight pictures loaded, the backdrop darkened and a page of 15 rows drawn. Goal: 2 ms.
void BM_OpenBacklogView(benchmark::State& state) {
  RecordsBench bench;
  if (const std::string missing = bench.Missing(); !missing.empty()) {
    state.SkipWithError(missing.c_str());
    return;
  }
  TForm1& f = bench.f();
  OpenBacklog(f);  // the font is opened once, on the first opening
  CloseBacklog(f);
  for (auto _ : state) {
    OpenBacklog(f);
    state.PauseTiming();
    CloseBacklog(f);
    state.ResumeTiming();
  }
  state.counters["goal_ms"] = 2;
}
BENCHMARK(BM_OpenBacklogView)->Unit(benchmark::kMillisecond);

// Steps back and forth between two pages with other backgrounds and sprites, both shown before:
// the scene composed, the window laid over it, the page drawn in the rewind colour. Goal: 2 ms.
void RewindSteps(benchmark::State& state, bool new_backgrounds) {
  RecordsBench bench;
  if (const std::string missing = bench.Missing(); !missing.empty()) {
    state.SkipWithError(missing.c_str());
    return;
  }
  TForm1& f = bench.f();
  StartSceneRewind(f);
  int direction = 1;
  for (auto _ : state) {
    if (new_backgrounds) {
      state.PauseTiming();
      f.backlog.rewind.backgrounds.clear();
      state.ResumeTiming();
    }
    StepSceneRewind(f, direction);
    direction = -direction;
  }
}

void BM_RewindStep(benchmark::State& state) {
  RewindSteps(state, false);
  state.counters["goal_ms"] = 2;
}
BENCHMARK(BM_RewindStep)->Unit(benchmark::kMillisecond);

// The same step to a page whose 800x600 background is decoded afresh, as the first visit of
// each page of a scene is.
void BM_RewindStepNewBackground(benchmark::State& state) { RewindSteps(state, true); }
BENCHMARK(BM_RewindStepNewBackground)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tsumugi

BENCHMARK_MAIN();
