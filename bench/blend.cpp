// Blend throughput against plain copies and SDL's alpha blit, and the per-frame cost of every
// transition at screen size. Ratios are printed at the end of the run.

#include "graphics/blend.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/screen_buffers.h"
#include "graphics/transition_frames.h"

namespace tsumugi {
namespace {

constexpr int kSpriteWidth = 300;
constexpr int kSpriteHeight = 500;
constexpr int kSpriteX = 250;
constexpr int kSpriteY = 50;

Picture Noise(int width, int height, unsigned seed) {
  Picture p(width, height);
  std::mt19937 rng(seed);
  for (auto& b : p.pixels) b = static_cast<std::uint8_t>(rng());
  return p;
}

// A standing figure: opaque inside an ellipse, clear outside, with a soft 8-pixel edge, the way
// sprite masks look.
Picture FigureMask(int width, int height) {
  Picture mask(width, height);
  const double cx = width / 2.0, cy = height / 2.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = (x - cx) / (width * 0.45), dy = (y - cy) / (height * 0.48);
      const double edge = (1.0 - std::sqrt(dx * dx + dy * dy)) * width * 0.45 / 8.0;
      const int level = edge >= 1.0 ? 255 : edge <= 0.0 ? 0 : static_cast<int>(edge * 255);
      std::memset(mask.Row(y) + x * 3, level, 3);
    }
  }
  return mask;
}

struct Fixture {
  Picture a = Noise(kScreenWidth, kScreenHeight, 1);
  Picture b = Noise(kScreenWidth, kScreenHeight, 2);
  Picture mask = Noise(kScreenWidth, kScreenHeight, 3);
  Picture out{kScreenWidth, kScreenHeight};
  Picture sprite = Noise(kSpriteWidth, kSpriteHeight, 4);
  Picture sprite_mask = FigureMask(kSpriteWidth, kSpriteHeight);
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

constexpr std::int64_t kScreenBytes = std::int64_t{kScreenWidth} * kScreenHeight * 3;

// Screen-size runs are repeated after a warm-up that brings every buffer into the caches, and
// their fastest repetitions compared: a neighbour on a shared machine only ever slows a run
// down, so neither it nor the order of the runs decides a ratio.
void ScreenRun(benchmark::internal::Benchmark* b) {
  b->MinWarmUpTime(0.1)->Repetitions(9)->ReportAggregatesOnly(true)->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void BM_Memcpy(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    std::memcpy(f.out.pixels.data(), f.a.pixels.data(), f.a.pixels.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_Memcpy)->Apply(ScreenRun);

// The memory's own limit for a blend: the same reads and writes with a single xor per byte, so
// a blend that matches it is bound by the memory, not by its arithmetic. The loops are built
// for the instruction set the blends use on this processor, so the limit is not set lower by
// narrower vectors.
template <bool kWithMask>
void XorStreams(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* m,
                std::uint8_t* out) {
  for (std::int64_t i = 0; i < kScreenBytes; ++i) {
    out[i] = kWithMask ? a[i] ^ b[i] ^ m[i] : a[i] ^ b[i];
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
template <bool kWithMask>
__attribute__((target("avx2"))) void XorStreamsAvx2(const std::uint8_t* a, const std::uint8_t* b,
                                                    const std::uint8_t* m, std::uint8_t* out) {
  for (std::int64_t i = 0; i < kScreenBytes; ++i) {
    out[i] = kWithMask ? a[i] ^ b[i] ^ m[i] : a[i] ^ b[i];
  }
}
#endif

template <bool kWithMask>
auto StreamsLoop() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return &XorStreamsAvx2<kWithMask>;
#endif
  return &XorStreams<kWithMask>;
}

void BM_StreamsOnly(benchmark::State& state) {
  Fixture& f = Data();
  const auto loop = state.range(0) == 3 ? StreamsLoop<true>() : StreamsLoop<false>();
  for (auto _ : state) {
    loop(f.a.pixels.data(), f.b.pixels.data(), f.mask.pixels.data(), f.out.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_StreamsOnly)->Arg(2)->Arg(3)->Apply(ScreenRun);

void BM_BlendConstant(benchmark::State& state) {
  Fixture& f = Data();
  int w = 0;
  for (auto _ : state) {
    BlendConstant(f.a, f.b, f.out, w);
    w = (w + 37) % 257;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_BlendConstant)->Apply(ScreenRun);

void BM_BlendMasked(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    BlendMasked(f.a, f.b, f.mask, f.out, ZeroMaskGroups::kBlend);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_BlendMasked)->Apply(ScreenRun);

// The sprite draw: each sprite row blended in place into the scene through its own mask row.
void BM_SpriteMasked(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    for (int y = 0; y < kSpriteHeight; ++y) {
      std::uint8_t* target = f.out.Row(kSpriteY + y) + kSpriteX * 3;
      BlendMasked(target, f.sprite.Row(y), f.sprite_mask.Row(y), target, kSpriteWidth * 3,
                  ZeroMaskGroups::kKeepBase);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SpriteMasked)->Apply(ScreenRun);

// SDL's blit of the same sprite with its mask as per-pixel alpha, onto a target in the screen's
// own 24-bit layout and onto SDL's favoured 32-bit one.
void SdlSpriteBlit(benchmark::State& state, Uint32 target_format) {
  Fixture& f = Data();
  SDL_Surface* sprite =
      SDL_CreateRGBSurfaceWithFormat(0, kSpriteWidth, kSpriteHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, target_format);
  if (sprite == nullptr || target == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  for (int y = 0; y < kSpriteHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(sprite->pixels) + y * sprite->pitch);
    for (int x = 0; x < kSpriteWidth; ++x) {
      const std::uint8_t* c = f.sprite.Row(y) + x * 3;
      row[x] =
          Uint32{f.sprite_mask.Row(y)[x * 3]} << 24 | Uint32{c[2]} << 16 | Uint32{c[1]} << 8 | c[0];
    }
  }
  SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
  SDL_Rect place{kSpriteX, kSpriteY, kSpriteWidth, kSpriteHeight};
  for (auto _ : state) {
    SDL_Rect at = place;
    SDL_BlitSurface(sprite, nullptr, target, &at);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(target);
}

void BM_SdlSprite24(benchmark::State& state) { SdlSpriteBlit(state, SDL_PIXELFORMAT_BGR24); }
BENCHMARK(BM_SdlSprite24)->Apply(ScreenRun);

void BM_SdlSprite32(benchmark::State& state) { SdlSpriteBlit(state, SDL_PIXELFORMAT_RGB888); }
BENCHMARK(BM_SdlSprite32)->Apply(ScreenRun);

// One intermediate frame of transition n, cycling through its positions.
void BM_TransitionFrame(benchmark::State& state) {
  Fixture& f = Data();
  TransitionSetup setup;
  setup.number = static_cast<int>(state.range(0));
  setup.wipe_mask = &f.mask;
  std::uint32_t seed = 7;
  TransitionJob job =
      PrepareTransition(setup, [&seed] { return seed = seed * 1664525u + 1013904223u; });
  const int intermediate = std::max(job.frame_count - 1, 1);
  int position = 0;
  for (auto _ : state) {
    DrawTransitionFrame(job, f.a, f.b, position, f.out);
    position = (position + 1) % intermediate;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TransitionFrame)->DenseRange(1, 22)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Collects seconds per iteration of every run (the fastest of repeated ones), keyed by function
// and argument, so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      if ((single || fastest) && run.iterations > 0 && !run.error_occurred) {
        std::string key = run.run_name.function_name;
        if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
        seconds_[key] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary() const {
    auto ratio = [&](const char* what, const std::string& slow, const std::string& fast,
                     double goal) {
      if (!seconds_.count(slow) || !seconds_.count(fast)) return;
      const double r = seconds_.at(slow) / seconds_.at(fast);
      if (goal <= 0) {
        std::printf("%-52s %6.2fx\n", what, r);
      } else {
        std::printf("%-52s %6.2fx  (goal %.1fx) %s\n", what, r, goal, r >= goal ? "ok" : "MISSED");
      }
    };
    std::printf("\n");
    ratio("BlendConstant throughput / memcpy", "BM_Memcpy", "BM_BlendConstant", 0.5);
    ratio("BlendMasked throughput / memcpy", "BM_Memcpy", "BM_BlendMasked", 0.5);
    // No goal of their own: they tell whether a missed goal is the arithmetic or the memory.
    ratio("BlendConstant throughput / its reads and writes alone", "BM_StreamsOnly/2",
          "BM_BlendConstant", 0);
    ratio("BlendMasked throughput / its reads and writes alone", "BM_StreamsOnly/3",
          "BM_BlendMasked", 0);
    ratio("sprite draw speed-up over SDL blit (24-bit target)", "BM_SdlSprite24", "BM_SpriteMasked",
          3.0);
    ratio("sprite draw speed-up over SDL blit (32-bit target)", "BM_SdlSprite32", "BM_SpriteMasked",
          3.0);
    double worst = 0;
    for (const auto& [name, seconds] : seconds_) {
      if (name.rfind("BM_TransitionFrame/", 0) != 0) continue;
      const double ms = seconds * 1000.0;
      worst = std::max(worst, ms);
      std::printf("transition %-5s per frame %7.3f ms  (goal 2 ms) %s\n",
                  name.substr(sizeof("BM_TransitionFrame/") - 1).c_str(), ms,
                  ms < 2.0 ? "ok" : "MISSED");
    }
    std::printf("slowest transition frame %.3f ms\n", worst);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace
}  // namespace tsumugi

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tsumugi::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
