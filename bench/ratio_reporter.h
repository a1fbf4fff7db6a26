#pragma once
// The console table of a benchmark program followed by each run's ratio to a baseline
// measured in the same run, so a ratio never compares two machines.

#include <benchmark/benchmark.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tsumugi {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Called for every run from the baseline on with the run's time and its ratio to the
  // baseline's time; it prints what that program's goal needs, or nothing.
  using Printer = std::function<void(std::ostream& out, const Run& run, double time, double ratio)>;

  RatioReporter(std::string baseline, Printer print)
      : baseline_(std::move(baseline)), print_(std::move(print)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Single runs, or the median when repetitions are asked for.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const double time = run.GetAdjustedRealTime();
      if (run.run_name.function_name == baseline_) baseline_time_ = time;
      if (baseline_time_ > 0) print_(GetOutputStream(), run, time, time / baseline_time_);
    }
  }

 private:
  std::string baseline_;
  Printer print_;
  double baseline_time_ = 0;
};

// The main() of a benchmark program that reports ratios to `baseline`.
inline int RunWithRatios(int argc, char** argv, std::string baseline,
                         RatioReporter::Printer print) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(baseline), std::move(print));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace tsumugi
