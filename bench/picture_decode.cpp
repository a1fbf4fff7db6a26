// Decoding an 800x600 photo-like picture from the packed format, against libpng decoding the
// same picture from a PNG in memory in the same run.

#include <benchmark/benchmark.h>

#include <ostream>
#include <span>
#include <vector>

#include "../tests/image/sample_pictures.h"
#include "image/packed_picture.h"
#include "image/png_io.h"

namespace tsumugi {
namespace {

const Picture& Photo() {
  static const Picture photo = testing::PhotoLikePicture(800, 600);
  return photo;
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
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);

void BM_PackedDecode(benchmark::State& state) {
  const std::vector<std::uint8_t> packed = EncodePackedPicture(Photo());
  for (auto _ : state) {
    std::optional<Picture> picture = DecodePackedPicture(packed);
    benchmark::DoNotOptimize(picture);
  }
  state.SetBytesProcessed(state.iterations() * Photo().pixels.size());
  state.counters["stored_bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_PackedDecode)->Unit(benchmark::kMillisecond);

// The encoder runs in the authoring tool; its speed decides how long packing a game takes.
void BM_PackedEncode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EncodePackedPicture(Photo()));
}
BENCHMARK(BM_PackedEncode)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const double ms = run.GetAdjustedRealTime();
      if (run.benchmark_name() == "BM_PngDecode") png_ms_ = ms;
      if (run.benchmark_name() == "BM_PackedDecode" && png_ms_ > 0) {
        GetOutputStream() << "  packed decode takes " << ms / png_ms_
                          << "x the time of libpng (goal: below 1)\n";
      }
    }
  }

 private:
  double png_ms_ = 0;
};

}  // namespace
}  // namespace tsumugi

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  tsumugi::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
