// The reading records on the screen: opening the backlog view over a full backlog and drawing
// its page, and one step of the scene rewind from a history entry to the screen, with the demo
// game's layout and pictures of its sizes.

#include "text/backlog.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "image/packed_picture.h"
#include "platform/headless_platform.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

void UseDemoLayout(LayoutConfig& c) {
  c.TXW_OFS_X = 20;
  c.TXW_OFS_Y = 420;
  c.TXW_SIZE_X = 760;
  c.TXW_SIZE_Y = 170;
  c.TX_OFS_X = 24;
  c.TX_OFS_Y = 12;
  c.TX_PITCH_X = 13;
  c.TX_PITCH_Y = 30;
  c.MOJI_MAX_X = 52;
  c.MOJI_MAX_Y = 5;
  c.LOG_BAR = {740, 60, 0, 0};
  c.LOG_BAR_INSIDE = {8, 36, 32, 404};
  c.LOG_BAR_UP = {744, 66, 776, 90};
  c.LOG_BAR_DOWN = {744, 470, 776, 494};
  c.LOG_WINDOW = {60, 50, 700, 560};
  c.LOG_FONTSIZE = 15;
  c.LOG_PITCH = 32;
  c.LOG_LINES = 15;
}

// A picture whose bytes change smoothly, as drawn art does.
Picture Gradient(int w, int h) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* px = p.Row(y) + 3 * x;
      px[0] = static_cast<std::uint8_t>(x / 4);
      px[1] = static_cast<std::uint8_t>(y / 3);
      px[2] = static_cast<std::uint8_t>((x + y) / 6);
    }
  }
  return p;
}

class RecordsBench {
 public:
  RecordsBench() : dir_(std::filesystem::temp_directory_path() / "tsumugi-bench-records") {
    std::filesystem::create_directories(dir_);
    std::vector<ArchiveMember> members;
    const auto add = [&members](const char* name, int w, int h) {
      members.push_back({name, EncodePackedPicture(Gradient(w, h))});
    };
    add("BG01", 800, 600);
    add("BG02", 800, 600);
    add("sys_tw", 760, 340);
    add("sys_bl_bar", 80, 440);
    add("sys_bl_cur", 48, 40);
    add("sys_bl_VR1", 24, 40);
    add("sys_bl_VR2", 24, 40);
    for (const char* arrow : {"sys_bl_up1", "sys_bl_up2", "sys_bl_down1", "sys_bl_down2"}) {
      add(arrow, 64, 24);
    }
    WriteArchive(dir_ / "kv_gra.kvl", members, IndexLayout::kB);
    EngineOptions options;
    options.game_dir = dir_;
    form_ = std::make_unique<TForm1>(platform_, options);
    TForm1& f = *form_;
    UseDemoLayout(f.config);
    f.settings.FontName = "IPAGothic";
    f.settings.FONTSIZE = 22;
    LoadMediaArchiveIndexes(f.archives, dir_, ArchiveCounts{.gra = 1}, "", false);
    CreateMessageWindow(f);
    f.vars.S[sys::kSavingAllowed] = 1;
    FillRecords();
  }
  ~RecordsBench() {
    form_.reset();
    std::filesystem::remove_all(dir_);
  }
  TForm1& f() { return *form_; }
  bool HasFont() const { return form_->text.glyphs.font != nullptr; }

 private:
  // 200 rows of 30 full-width characters, every fifth a voice mark; 50 pages of four full rows.
  void FillRecords() {
    TForm1& f = *form_;
    const std::string row = [] {
      std::string s;
      for (int i = 0; i < 30; ++i) s += "\x8A\xBF";  // 漢
      return s;
    }();
    for (int i = 0; i < kBacklogEntries; ++i) {
      AppendBacklogText(f.backlog.saved, i % 5 == 0 ? "@V001" : row);
      BreakBacklogLine(f.backlog.saved);
    }
    for (int k = 0; k < kHistoryEntries; ++k) {
      HistoryEntry& e = f.backlog.saved.history[k];
      e.picture = k % 2 == 0 ? "BG01," : "BG02,";
      for (int r = 1; r < 5; ++r) {
        for (int c = 0; c < 52; c += 2) {
          e.chars[r][c] = 0x8A;
          e.chars[r][c + 1] = 0xBF;
        }
      }
    }
    f.backlog.saved.page_count = 120;
    f.text.saved.shown = true;
  }

  std::filesystem::path dir_;
  HeadlessPlatform platform_;
  std::unique_ptr<TForm1> form_;
};

// The pictures loaded, the backdrop darkened and a page of 15 rows drawn. Goal: 2 ms.
void BM_OpenBacklogView(benchmark::State& state) {
  RecordsBench bench;
  if (!bench.HasFont()) state.SkipWithError("no Japanese font installed");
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

// One step between two pages with different backgrounds, both decoded before: the scene
// composed, the window laid over it and the page drawn in the rewind colour. Goal: 2 ms.
void BM_RewindStep(benchmark::State& state) {
  RecordsBench bench;
  if (!bench.HasFont()) state.SkipWithError("no Japanese font installed");
  TForm1& f = bench.f();
  StartSceneRewind(f);
  int direction = 1;
  for (auto _ : state) {
    StepSceneRewind(f, direction);
    direction = -direction;
  }
  state.counters["goal_ms"] = 2;
}
BENCHMARK(BM_RewindStep)->Unit(benchmark::kMillisecond);

// The same step to a page whose 800x600 background is decoded afresh, as the first visit of
// each page of a scene is.
void BM_RewindStepNewBackground(benchmark::State& state) {
  RecordsBench bench;
  if (!bench.HasFont()) state.SkipWithError("no Japanese font installed");
  TForm1& f = bench.f();
  StartSceneRewind(f);
  int direction = 1;
  for (auto _ : state) {
    state.PauseTiming();
    f.backlog.rewind.backgrounds.clear();
    state.ResumeTiming();
    StepSceneRewind(f, direction);
    direction = -direction;
  }
}
BENCHMARK(BM_RewindStepNewBackground)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tsumugi

BENCHMARK_MAIN();
