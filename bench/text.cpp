// The text renderer: typing a full page of kanji into the message window with a cold and with
// a warm glyph cache, and building the glyph cache at start-up.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/form.h"
#include "platform/headless_platform.h"
#include "text/glyph_renderer.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

// The demo game's window and text layout.
void UseDemoLayout(TForm1& f) {
  LayoutConfig& c = f.config;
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
  f.settings.FontName = "IPAGothic";
  f.settings.FONTSIZE = 22;
}

// Distinct kanji, none of them among the characters the cache holds from the start.
std::vector<std::string> Kanji(int count) {
  std::vector<std::string> kanji;
  for (int lead = 0x88; lead <= 0x9F && static_cast<int>(kanji.size()) < count; ++lead) {
    for (int trail = 0x40; trail <= 0xFC && static_cast<int>(kanji.size()) < count; ++trail) {
      const int code = lead * 256 + trail;
      if (trail == 0x7F || code < 0x889F || !CodePointOfSjis(code)) continue;
      kanji.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  return kanji;
}

class TextBench {
 public:
  TextBench() : form_(platform_, Options()) {
    UseDemoLayout(form_);
    CreateMessageWindow(form_);
    page_ = Kanji(form_.config.MOJI_MAX_X / 2 * form_.config.MOJI_MAX_Y);
  }
  TForm1& form() { return form_; }
  bool HasFont() const { return form_.text.glyphs.font != nullptr; }

  void TypePage() {
    for (const std::string& c : page_) PutCharacter(form_, c.data(), 2);
  }
  void StartPage() { NewPage(form_); }

 private:
  static EngineOptions Options() {
    EngineOptions options;
    options.game_dir = std::filesystem::temp_directory_path() / "tsumugi-bench-no-game";
    return options;
  }
  HeadlessPlatform platform_;
  TForm1 form_;
  std::vector<std::string> page_;
};

// Every kanji of the page goes through the rasteriser. Goal: under 20 ms a page.
void BM_TypePageColdCache(benchmark::State& state) {
  TextBench bench;
  if (!bench.HasFont()) state.SkipWithError("no Japanese font installed");
  for (auto _ : state) {
    state.PauseTiming();
    bench.form().text.glyphs.cache.Clear();
    bench.StartPage();
    state.ResumeTiming();
    bench.TypePage();
  }
  state.counters["goal_ms"] = 20;
}
BENCHMARK(BM_TypePageColdCache)->Unit(benchmark::kMillisecond);

// The same page once its glyphs are cached. Goal: under 1 ms.
void BM_TypePageWarmCache(benchmark::State& state) {
  TextBench bench;
  if (!bench.HasFont()) state.SkipWithError("no Japanese font installed");
  bench.StartPage();
  bench.TypePage();
  for (auto _ : state) {
    state.PauseTiming();
    bench.StartPage();
    state.ResumeTiming();
    bench.TypePage();
  }
  state.counters["goal_ms"] = 1;
}
BENCHMARK(BM_TypePageWarmCache)->Unit(benchmark::kMillisecond);

// Kana, digits and punctuation rendered at start-up. Goal: under 100 ms.
void BM_BuildGlyphCache(benchmark::State& state) {
  TextBench bench;
  if (!bench.HasFont()) state.SkipWithError("no Japanese font installed");
  for (auto _ : state) BuildGlyphCache(bench.form());
  state.counters["cached"] = static_cast<double>(bench.form().text.glyphs.cache.size());
  state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_BuildGlyphCache)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tsumugi

BENCHMARK_MAIN();
