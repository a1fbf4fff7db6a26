// The per-frame cost of the moving pictures against their goals: an @anim frame (JPEG decode
// and draw) at 800x600 within 3 ms, a shake or effect frame within 1 ms, a movie frame from a
// 640x480 source scaled into the game screen within 4 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "engine/form.h"
#include "graphics/blend.h"
#include "graphics/screen_effects.h"
#include "image/jpeg_decoder.h"
#include "image/jpeg_encoder.h"
#include "image/picture_copy.h"
#include "platform/headless_platform.h"
#include "platform/movie_decoder.h"
#include "platform/movie_encoder.h"

namespace tsumugi {
namespace {

// Soft shapes with grain, as drawn backgrounds look; plain noise would make JPEG crawl.
Picture Painting(int width, int height, unsigned seed) {
  Picture p(width, height);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* px = p.Row(y) + 3 * x;
      const double v = std::sin(x * 0.02 + seed) * std::cos(y * 0.015) * 80;
      px[0] = static_cast<std::uint8_t>(120 + v + rng() % 12);
      px[1] = static_cast<std::uint8_t>(100 + v / 2 + rng() % 12);
      px[2] = static_cast<std::uint8_t>(140 - v + rng() % 12);
    }
  }
  return p;
}

// One frame of an animation: a JPEG of `width` x `height` decoded and drawn at (x, y).
void AnimationFrame(benchmark::State& state, int width, int height, int seed, int x, int y) {
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(Painting(width, height, seed), 90);
  Picture screen(800, 600);
  for (auto _ : state) {
    const std::optional<Picture> frame = DecodeJpeg(jpeg);
    CopyArea(*frame, {0, 0, frame->width, frame->height}, screen, x, y);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
}

void BM_AnimationKeyFrame(benchmark::State& state) { AnimationFrame(state, 800, 600, 1, 0, 0); }
BENCHMARK(BM_AnimationKeyFrame)->Unit(benchmark::kMicrosecond);

void BM_AnimationPartialFrame(benchmark::State& state) {
  AnimationFrame(state, 320, 240, 2, 240, 180);
}
BENCHMARK(BM_AnimationPartialFrame)->Unit(benchmark::kMicrosecond);

// An engine object without a game: the effects only touch its screen buffers.
struct EngineFixture {
  HeadlessPlatform platform;
  std::unique_ptr<TForm1> form;
  EngineFixture() {
    EngineOptions options;
    options.game_dir = std::filesystem::temp_directory_path();
    options.config_dir = std::filesystem::temp_directory_path() / "tsumugi-bench-config";
    form = std::make_unique<TForm1>(platform, options);
    form->screens.display = Painting(800, 600, 3);
  }
};

void BM_ShakeFrame(benchmark::State& state) {
  EngineFixture e;
  int a = 20;
  for (auto _ : state) {
    DrawShifted(*e.form, 0, (a & 2) != 0 ? a : -a);
    a = a > 2 ? a - 2 : 20;
    benchmark::DoNotOptimize(e.form->PB.pixels.data());
  }
}
BENCHMARK(BM_ShakeFrame)->Unit(benchmark::kMicrosecond);

void BM_TintFrame(benchmark::State& state) {
  EngineFixture e;
  Picture colour(800, 600);
  FillPicture(colour, 0, 0, 255);
  for (auto _ : state) {
    BlendConstant(colour, e.form->screens.display, e.form->screens.blend, 96);
    e.form->PB.pixels = e.form->screens.blend.pixels;
    benchmark::DoNotOptimize(e.form->PB.pixels.data());
  }
}
BENCHMARK(BM_TintFrame)->Unit(benchmark::kMicrosecond);

void BM_MovieFrame(benchmark::State& state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("tsumugi-bench-" + std::to_string(std::random_device{}()) + ".mpg");
  MovieSpec spec;
  spec.width = 640;
  spec.height = 480;
  spec.fps = 25;
  spec.frame_count = 100;
  const Picture painting = Painting(640 + 200, 480, 4);
  spec.draw = [&painting](int index, std::uint8_t* bgr, int stride) {
    for (int y = 0; y < 480; ++y)
      std::copy_n(painting.Row(y) + index * 6, 640 * 3, bgr + y * stride);
  };
  std::string error;
  if (!WriteMovie(file, spec, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Picture screen(800, 600);
  std::unique_ptr<MovieDecoder> decoder = MovieDecoder::Open(file);
  std::uint32_t ms = 0;
  for (auto _ : state) {
    ms += 40;
    if (!decoder->AdvanceTo(ms)) {
      state.PauseTiming();
      decoder = MovieDecoder::Open(file);
      ms = 0;
      state.ResumeTiming();
    }
    decoder->ScaleInto(screen.pixels.data(), 800, 600, screen.stride);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_MovieFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tsumugi

BENCHMARK_MAIN();
