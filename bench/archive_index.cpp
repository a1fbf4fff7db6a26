// Loading the index of a 10,000-member media archive, against reading the same index bytes
// alone in the same run, and looking names up in it.

#include "archive/archive_index.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ostream>

#include "../tests/archive/archive_fixture.h"
#include "archive/archive_writer.h"
#include "platform/files.h"
#include "ratio_reporter.h"

namespace tsumugi {
namespace {

constexpr int kMembers = 10000;

std::string MemberName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "V%05d", i);
  return name;
}

// Written once; the folder goes when the program ends.
const std::filesystem::path& ArchivePath() {
  static testing::TempFolder folder;
  static const std::filesystem::path path = [] {
    std::vector<ArchiveMember> members;
    for (int i = 0; i < kMembers; ++i) members.push_back(testing::Member(MemberName(i), "voice"));
    const std::filesystem::path p = folder / "kv_wav1.kvl";
    WriteArchive(p, members, IndexLayout::kB);
    return p;
  }();
  return path;
}

std::uint64_t IndexBytes() { return 8 + (MemberName(0).size() + 1 + 8) * kMembers; }

void BM_ReadIndexBytesOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadFileRange(ArchivePath(), 0, IndexBytes()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(IndexBytes()));
}
BENCHMARK(BM_ReadIndexBytesOnly)->Unit(benchmark::kMillisecond);

void BM_ReadArchiveIndex(benchmark::State& state) {
  for (auto _ : state) {
    ArchiveIndex index = ReadArchiveIndex(ArchivePath(), IndexLayout::kB);
    if (index.count() != kMembers) state.SkipWithError("index did not load");
    benchmark::DoNotOptimize(index);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(IndexBytes()));
}
BENCHMARK(BM_ReadArchiveIndex)->Unit(benchmark::kMillisecond);

// The last member is the slowest hit of a linear search; a miss costs the same.
void BM_FindMember(benchmark::State& state) {
  const ArchiveIndex index = ReadArchiveIndex(ArchivePath(), IndexLayout::kB);
  const std::string name = state.range(0) == 0 ? "v00000" : "v09999";
  for (auto _ : state) benchmark::DoNotOptimize(FindMember(index, name));
}
BENCHMARK(BM_FindMember)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tsumugi

int main(int argc, char** argv) {
  return tsumugi::RunWithRatios(
      argc, argv, "BM_ReadIndexBytesOnly",
      [](std::ostream& out, const tsumugi::RatioReporter::Run& run, double ms, double ratio) {
        if (run.benchmark_name() != "BM_ReadArchiveIndex") return;
        out << "  loading the index takes " << ratio << "x the time of reading its bytes (" << ms
            << " ms per load; goal: below 5 ms)\n";
      });
}
