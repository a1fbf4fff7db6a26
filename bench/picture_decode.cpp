// Decoding an 800x600 photo-like picture from the packed format, against libpng decoding the
// same picture from a PNG in memory in the same run.

#include <benchmark/benchmark.h>

#include <ostream>
#include <span>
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

}  // namespace
}  // namespace tsumugi

int main(int argc, char** argv) {
  return tsumugi::RunWithRatios(
      argc, argv, "BM_PngDecode",
      [](std::ostream& out, const tsumugi::RatioReporter::Run& run, double, double ratio) {
        if (run.benchmark_name() != "BM_PackedDecode") return;
        out << "  packed decode takes " << ratio << "x the time of libpng (goal: below 1)\n";
      });
}
