// Cost of the expression language per call, against reading a number of the same length with
// strtol in the same run.

#include "script/expression.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "ratio_reporter.h"

namespace tsumugi {
namespace {

constexpr const char* kExpression = "V001+V002*3-S005/G2+F007";
constexpr const char* kAssignments = "V001=V002+5;V003=V001*2-S010;F005=1";
// As long as the five-term expression, so the baseline reads as many bytes.
constexpr const char* kNumber = "123456789012345678901234";

struct Game {
  Game() {
    vars.V[1] = 7;
    vars.V[2] = -3;
    vars.S[5] = 40;
    vars.S[10] = 2;
    vars.G(2) = 4;
    vars.F.Set(7);
  }
  Variables vars;
  std::uint32_t seed = 1;
  ExpressionContext ctx{vars, [this] { return seed = seed * 1103515245u + 12345u; }, nullptr,
                        std::nullopt};
};

void BM_StrtolBaseline(benchmark::State& state) {
  const char* text = kNumber;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    char* end = nullptr;
    benchmark::DoNotOptimize(std::strtoll(text, &end, 10));
  }
}
BENCHMARK(BM_StrtolBaseline);

void BM_EvaluateExpression(benchmark::State& state) {
  Game game;
  const char* text = kExpression;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(EvaluateExpression(text, game.ctx));
  }
}
BENCHMARK(BM_EvaluateExpression);

void BM_ExecuteAssignments(benchmark::State& state) {
  Game game;
  const char* text = kAssignments;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    ExecuteAssignments(text, game.ctx);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ExecuteAssignments);

void BM_EvaluateCondition(benchmark::State& state) {
  Game game;
  const char* text = "(V001 >= 3 & F007 = 1 | S005 != 40)";
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(EvaluateCondition(text, game.ctx));
  }
}
BENCHMARK(BM_EvaluateCondition);

}  // namespace
}  // namespace tsumugi

// Prints each run's time per call and its ratio to the strtol baseline of the same run.
int main(int argc, char** argv) {
  return tsumugi::RunWithRatios(
      argc, argv, "BM_StrtolBaseline",
      [](std::ostream& out, const tsumugi::RatioReporter::Run& run, double ns, double ratio) {
        out << "  " << run.benchmark_name() << ": " << ns << " ns per call, " << ratio
            << "x the strtol baseline\n";
      });
}
