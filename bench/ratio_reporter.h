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
  // Called once every run is done, for every run, with its time and its ratio to the
  // baseline's time; it prints what that program's goal needs, or nothing.
  using Printer = std::function<void(std::ostream& out, const Run& run, double time, double ratio)>;

  // With repetitions, `aggregate` names the statistic compared ("median", or "min" where the
  // program computes one).
  RatioReporter(std::string baseline, Printer print, std::string aggregate = "median")
      : baseline_(std::move(baseline)),
        print_(std::move(print)),
        aggregate_(std::move(aggregate)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Single runs, or the chosen statistic when repetitions are asked for.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != aggregate_) continue;
      if (run.run_name.function_name == baseline_) baseline_time_ = run.GetAdjustedRealTime();
      runs_.push_back(run);
    }
  }

  // After all runs, since interleaved repetitions may report the baseline last.
  void Finalize() override {
    if (baseline_time_ > 0) {
      for (const Run& run : runs_) {
        const double time = run.GetAdjustedRealTime();
        print_(GetOutputStream(), run, time, time / baseline_time_);
      }
    }
    ConsoleReporter::Finalize();
  }

 private:
  std::string baseline_;
  Printer print_;
  std::string aggregate_;
  double baseline_time_ = 0;
  std::vector<Run> runs_;
};

// The main() of a benchmark program that reports ratios to `baseline`.
inline int RunWithRatios(int argc, char** argv, std::string baseline, RatioReporter::Printer print,
                         std::string aggregate = "median") {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(baseline), std::move(print), std::move(aggregate));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace tsumugi
