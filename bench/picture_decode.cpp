// Decoding an 800x600 photo-like picture from the packed format, against libpng decoding the
// same picture from a PNG in memory in the same run. The two decodes run repeatedly, their
// repetitions interleaved, and the fastest of each is compared: a busy neighbour only ever
// slows a run down, so neither it nor the order of the runs decides the ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "../tests/image/sample_pictures.h"
#include "image/packed_picture.h"
#include "image/png_io.h"
#include "ratio_reporter.h"

namespace tsumugi {
namespace {

const Picture& Photo() {
  static const Picture photo = testing::PhotoLikePicture(800, 600);
  return photo;
}

void FastestOfRepeats(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->MinWarmUpTime(0.1)
      ->Repetitions(9)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
      });
}

void BM_PngDecode(benchmark::State& state) {
  const std::vector<std::uint8_t> png = EncodePng(Photo());
  for (auto _ : state) {
    std::optional<PngPicture> picture = ReadPng(std::span<const std::uint8_t>(png));
    benchmark::DoNotOptimize(picture);
  }
  state.SetBytesProcessed(state.iterations() * Photo().pixels.size());
  state.counters["stored_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_PngDecode)->Apply(FastestOfRepeats);

void BM_PackedDecode(benchmark::State& state) {
  const std::vector<std::uint8_t> packed = EncodePackedPicture(Photo());
  for (auto _ : state) {
    std::optional<Picture> picture = DecodePackedPicture(packed);
    benchmark::DoNotOptimize(picture);
  }
  state.SetBytesProcessed(state.iterations() * Photo().pixels.size());
  state.counters["stored_bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_PackedDecode)->Apply(FastestOfRepeats);

// The encoder runs in the authoring tool; its speed decides how long packing a game takes.
void BM_PackedEncode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EncodePackedPicture(Photo()));
}
BENCHMARK(BM_PackedEncode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tsumugi

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  return tsumugi::RunWithRatios(
      static_cast<int>(args.size()), args.data(), "BM_PngDecode",
      [](std::ostream& out, const tsumugi::RatioReporter::Run& run, double time, double ratio) {
        if (run.run_name.function_name != "BM_PackedDecode") return;
        const double seconds = time / 1e3;  // the runs report milliseconds
        out << "  packed decode: "
            << static_cast<double>(tsumugi::Photo().pixels.size()) / seconds / 1e9
            << " GB/s of output (goal: at least 1), " << 1 / ratio
            << "x the speed of libpng on the same picture (goal: at least 4)\n";
      },
      "min");
}
