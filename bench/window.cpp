// The real window (scripts/run-benchmarks runs this under Xvfb when it is installed): presenting
// a changed frame against a memcpy of the screen, and, in child processes of this program, the
// demo game's launch to its first present, CPU use while typing and idle, and peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/frame_clock.h"
#include "demo_layout_game.h"
#include "demo_walk.h"
#include "engine/form.h"
#include "platform/sdl_platform.h"
#include "ratio_reporter.h"
#include "shell/frame_loop.h"
#include "shell/game_start.h"
#include "shell/window_start.h"

namespace tsumugi {
namespace {

constexpr int kWidth = kGameScreenWidth;
constexpr int kHeight = kGameScreenHeight;
constexpr std::size_t kScreenBytes = std::size_t{kWidth} * kHeight * 3;
// A typed line of the demo's window: its width, one glyph cell high.
constexpr ScreenRect kOneLine{20, 432, 760, 30};
// The typing game's page: lines typed one character a frame by default.
constexpr int kTypedLines = 4;
constexpr double kCharacterMs = 20;
// A child that has not finished by then has hung somewhere; it ends, and its figures are missing.
constexpr unsigned kChildSeconds = 300;
// The walk through the demo stops itself well before that when a step stalls.
constexpr double kWalkMs = 240000;
constexpr double kPeakMemoryGoalMb = 90;

double MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double PeakMemoryMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

bool HasDisplay() { return std::getenv("DISPLAY") != nullptr; }

// The window as the engine drives it, noting when it first presents a game screen. Nobody is
// there to answer a dialog or a message box, so it answers each itself as Return would: the
// name entry keeps its names and the question before leaving says yes.
class TimedPlatform : public SdlPlatform {
 public:
  using SdlPlatform::PresentScreen;
  void PresentScreen(const std::uint8_t* bgr, int width, int height, int stride,
                     std::span<const ScreenRect> changed) override {
    present_times.push_back(MonotonicMs());
    if (first_present_ms < 0) first_present_ms = present_times.back();
    ++presents;
    SdlPlatform::PresentScreen(bgr, width, height, stride, changed);
  }
  double first_present_ms = -1;
  int presents = 0;
  int dialogs_answered = 0;
  std::vector<double> present_times;

 private:
  void ShowModalDialog(DialogModel& model) override {
    ++dialogs_answered;
    model.Apply({DialogAction::Kind::kKey, {}, "Return"});
    if (model.IsOpen()) CancelDialog(model);
  }
};

// CPU over a stretch of the main loop, as a share of one core.
struct CpuShare {
  double process = 0;
  double main_thread = 0;
  int presents = 0;
};

class Session {
 public:
  explicit Session(const std::filesystem::path& game) {
    EngineOptions options;
    options.game_dir = game;
    options.config_dir = TempGameDir("config");
    config_dir_ = options.config_dir;
    form_ = OpenWindowWithForm(platform_, options);
    ok_ = form_ != nullptr && FormCreate(*form_).ok;
  }
  ~Session() {
    form_.reset();
    std::error_code ec;
    std::filesystem::remove_all(config_dir_, ec);
  }
  bool ok() const { return ok_; }
  TForm1& form() { return *form_; }
  TimedPlatform& platform() { return platform_; }

  // Runs the main loop's passes until `done` or `ms` have passed; false when the time ran out.
  bool RunUntil(
      double ms, const std::function<bool()>& done = [] { return false; }) {
    const double end = MonotonicMs() + ms;
    while (!form_->closed && MonotonicMs() < end) {
      ProcessMessages(*form_);
      if (form_->closed) break;
      AppIdle(*form_);
      if (done()) return true;
    }
    return false;
  }

  CpuShare Measure(double ms) {
    const double wall = MonotonicMs();
    const double process = ProcessCpuMs();
    const double thread = ThreadCpuMs();
    const int presents = platform_.presents;
    RunUntil(ms);
    const double elapsed = MonotonicMs() - wall;
    return {(ProcessCpuMs() - process) / elapsed, (ThreadCpuMs() - thread) / elapsed,
            platform_.presents - presents};
  }

 private:
  TimedPlatform platform_;
  std::filesystem::path config_dir_;
  std::unique_ptr<TForm1> form_;
  bool ok_ = false;
};

// The floor under any idle figure: this thread waking once a frame period and doing nothing
// else. On a virtual machine a wake-up alone can cost tens of microseconds.
CpuShare MeasureBareWakeups(double ms) {
  const double wall = MonotonicMs();
  const double process = ProcessCpuMs();
  const double thread = ThreadCpuMs();
  auto next = std::chrono::steady_clock::now();
  while (MonotonicMs() - wall < ms) {
    next += std::chrono::milliseconds(kFramePeriodMs);
    std::this_thread::sleep_until(next);
  }
  const double elapsed = MonotonicMs() - wall;
  return {(ProcessCpuMs() - process) / elapsed, (ThreadCpuMs() - thread) / elapsed};
}

void Print(const char* name, double value) { std::printf("%s %.6f\n", name, value); }

void PrintShare(const std::string& name, const CpuShare& share) {
  Print((name + "_process").c_str(), share.process);
  Print((name + "_main_thread").c_str(), share.main_thread);
  Print((name + "_presents").c_str(), share.presents);
}

// The demo game from launch to its first present; unless `launch_only`, then its title
// standing still and the whole story played by a player's clicks, for the peak memory.
int PlayDemo(const std::filesystem::path& game, bool launch_only) {
  Session session(game);
  if (!session.ok()) return 1;
  session.RunUntil(5000, [&] { return session.platform().first_present_ms >= 0; });
  Print("first_present_ms", session.platform().first_present_ms);
  if (launch_only) return 0;
  session.RunUntil(1500);
  PrintShare("title_idle", session.Measure(3000));
  const CpuShare bare = MeasureBareWakeups(3000);
  Print("bare_wakeups_process", bare.process);
  Print("bare_wakeups_main_thread", bare.main_thread);
  DemoWalk walk(session.form());
  const double start = MonotonicMs();
  session.RunUntil(kWalkMs, [&] { return !walk.Step(MonotonicMs()); });
  if (!walk.Finished()) {
    const std::string failure = walk.Failure().empty() ? "out of time" : walk.Failure();
    std::fprintf(stderr, "the walk through the demo stopped: %s\n", failure.c_str());
    return 1;
  }
  Print("play_s", (MonotonicMs() - start) / 1e3);
  Print("dialogs_answered", session.platform().dialogs_answered);
  Print("peak_mb", PeakMemoryMb());
  return 0;
}

// A page of the demo's layout typed one character a frame, then its click-wait mark. Each
// character is one present, so the presents time the typing.
int PlayTyping(const std::filesystem::path& game) {
  Session session(game);
  if (!session.ok()) return 1;
  TForm1& f = session.form();
  if (!session.RunUntil(5000, [&] { return f.text.saved.shown; })) return 1;
  const std::size_t first = session.platform().present_times.size() - 1;
  // The middle of the page, away from the window's opening.
  session.RunUntil(300);
  const CpuShare typing = session.Measure(1000);
  if (!session.RunUntil(5000, [&] { return IsPageWait(f.script.saved.wait_state); })) return 1;
  const std::vector<double>& times = session.platform().present_times;
  const auto characters = static_cast<double>(times.size() - first);
  const double typed_ms = times.back() - times[first] + kCharacterMs;
  Print("page_ms", typed_ms);
  Print("page_asked_ms", characters * kCharacterMs);
  Print("characters_per_s", characters * 1e3 / typed_ms);
  PrintShare("typing", typing);
  if (!session.RunUntil(1000, [&] { return f.text.mark.visible; })) return 1;
  PrintShare("mark_idle", session.Measure(3000));
  return 0;
}

std::string TypingScript() {
  std::string script = "@bg BG01\n";
  const std::string line = "機織りの音が、しずかに響いている。朝の光が、小屋に差しこむ。糸巻き。";
  for (int i = 0; i < kTypedLines; ++i) script += line + "\n";
  return script + "\\\n";
}

// Runs this program as a child in `mode` and reads back its figures; the launch is timed from
// just before the child starts.
std::map<std::string, double> RunChild(const std::string& mode, const std::filesystem::path& game,
                                       double* spawned_ms) {
  const std::string command =
      "'/proc/" + std::to_string(getpid()) + "/exe' --play " + mode + " '" + game.string() + "'";
  *spawned_ms = MonotonicMs();
  std::map<std::string, double> figures;
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return figures;
  char name[64];
  double value = 0;
  while (std::fscanf(child, "%63s %lf", name, &value) == 2) figures[name] = value;
  pclose(child);
  return figures;
}

void SetCounters(benchmark::State& state, const std::map<std::string, double>& figures) {
  for (const auto& [name, value] : figures) state.counters[name] = value;
}

void BM_ScreenMemcpy(benchmark::State& state) {
  std::vector<std::uint8_t> from(kScreenBytes, 0x40);
  std::vector<std::uint8_t> to(kScreenBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kScreenBytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScreenMemcpy)->Unit(benchmark::kMillisecond);

// One changed frame from the engine to the display, each after a frame period so that it is
// drawn at once: `area` converted, uploaded, drawn and sent.
void PresentChanged(benchmark::State& state, ScreenRect area) {
  if (!HasDisplay()) {
    state.SkipWithError("no display (install Xvfb)");
    return;
  }
  TimedPlatform platform;
  if (!platform.Open()) {
    state.SkipWithError("no window");
    return;
  }
  platform.SetMainMenu({MakeMenuItem(1, "システム"), MakeMenuItem(2, "画面")});
  std::vector<std::uint8_t> screen(kScreenBytes, 0x40);
  struct Quiet : EventSink {
    void OnMouseDown(MouseButton, int, int) override {}
    void OnMouseUp(MouseButton, int, int) override {}
    void OnMouseMove(int, int) override {}
    void OnMouseWheel(int) override {}
    void OnKeyDown(int) override {}
    void OnKeyUp(int) override {}
    void OnKeyPress(char) override {}
    void OnCloseRequest() override {}
    void OnFileDropped(const std::string&) override {}
    void OnMenuCommand(int) override {}
  } sink;
  // The menu bar's first frames settle before timing starts.
  for (int i = 0; i < 10; ++i) {
    platform.PresentScreen(screen.data(), kWidth, kHeight, kWidth * 3);
    platform.PumpEvents(sink);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::uint8_t shade = 0;
  double main_thread_ms = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    platform.PumpEvents(sink);
    ++shade;
    for (int y = area.y; y < area.y + area.height; ++y) {
      std::memset(screen.data() + (static_cast<std::size_t>(y) * kWidth + area.x) * 3, shade,
                  static_cast<std::size_t>(area.width) * 3);
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    platform.PresentScreen(screen.data(), kWidth, kHeight, kWidth * 3,
                           std::span<const ScreenRect>(&area, 1));
    main_thread_ms += ThreadCpuMs() - cpu;
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // The time also holds the wait for the display server's reply; this is the engine's own.
  state.counters["main_thread_ms"] = main_thread_ms / static_cast<double>(state.iterations());
}

void BM_PresentFullFrame(benchmark::State& state) {
  PresentChanged(state, ScreenRect{0, 0, kWidth, kHeight});
  state.counters["goal_ms"] = 0.6;
}
BENCHMARK(BM_PresentFullFrame)->UseManualTime()->Iterations(150)->Unit(benchmark::kMillisecond);

void BM_PresentOneLine(benchmark::State& state) {
  PresentChanged(state, kOneLine);
  state.counters["goal_ms"] = 0.1;
}
BENCHMARK(BM_PresentOneLine)->UseManualTime()->Iterations(150)->Unit(benchmark::kMillisecond);

bool HasDemoGame(benchmark::State& state) {
  if (!HasDisplay()) {
    state.SkipWithError("no display (install Xvfb)");
    return false;
  }
  // A missing game would wait in a message box for a player.
  if (!std::filesystem::exists(DemoGameDir() / "kv_data.kvl")) {
    state.SkipWithError("no demo game (make demo-game, or set TSUMUGI_DEMO_GAME)");
    return false;
  }
  return true;
}

// Launch to first present. Goal: 120 ms. Launches are repeated and the fastest reported: a
// busy neighbour only ever slows one down.
void BM_DemoLaunch(benchmark::State& state) {
  if (!HasDemoGame(state)) return;
  for (auto _ : state) {
    double fastest = 1e9;
    for (int run = 0; run < 7; ++run) {
      double spawned = 0;
      const auto figures = RunChild("launch", DemoGameDir(), &spawned);
      if (!figures.contains("first_present_ms")) {
        state.SkipWithError("the demo game did not start");
        return;
      }
      fastest = std::min(fastest, figures.at("first_present_ms") - spawned);
    }
    state.SetIterationTime(fastest / 1e3);
  }
  state.counters["goal_ms"] = 120;
}
BENCHMARK(BM_DemoLaunch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The title standing still (goal: 0.5% of a core) and the peak memory of playing the story
// (goal: 90 MB). The time is the launch of this run.
void BM_DemoInWindow(benchmark::State& state) {
  if (!HasDemoGame(state)) return;
  for (auto _ : state) {
    double spawned = 0;
    const auto figures = RunChild("demo", DemoGameDir(), &spawned);
    if (!figures.contains("peak_mb")) {
      state.SkipWithError("the demo game did not play through (why is printed above)");
      return;
    }
    state.SetIterationTime((figures.at("first_present_ms") - spawned) / 1e3);
    SetCounters(state, figures);
    state.counters.erase("first_present_ms");
  }
  state.counters["goal_mb"] = kPeakMemoryGoalMb;
}
BENCHMARK(BM_DemoInWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A page typed in the demo's layout (goals: within the asked time plus 30 ms, so 50 characters
// a second; 8% of a core) and its animated click-wait mark (goal 2%).
void BM_TypingInWindow(benchmark::State& state) {
  if (!HasDisplay()) {
    state.SkipWithError("no display (install Xvfb)");
    return;
  }
  DemoLayoutGame game(TypingScript());
  if (game.dir().empty()) {
    state.SkipWithError("no demo game (make demo-game, or set TSUMUGI_DEMO_GAME)");
    return;
  }
  for (auto _ : state) {
    double spawned = 0;
    const auto figures = RunChild("type", game.dir(), &spawned);
    if (!figures.contains("page_ms")) {
      state.SkipWithError("the page was not typed");
      return;
    }
    state.SetIterationTime(figures.at("page_ms") / 1e3);
    SetCounters(state, figures);
  }
}
BENCHMARK(BM_TypingInWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tsumugi

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--play") == 0) {
    alarm(tsumugi::kChildSeconds);
    const std::string mode = argv[2];
    if (mode == "type") return tsumugi::PlayTyping(argv[3]);
    return tsumugi::PlayDemo(argv[3], mode == "launch");
  }
  return tsumugi::RunWithRatios(
      argc, argv, "BM_ScreenMemcpy",
      [](std::ostream& out, const tsumugi::RatioReporter::Run& run, double, double ratio) {
        const std::string name = run.benchmark_name();
        if (const auto peak = run.counters.find("peak_mb"); peak != run.counters.end()) {
          out << "  " << name << " peaks at " << peak->second.value << " MB playing the demo (goal "
              << tsumugi::kPeakMemoryGoalMb << " MB)\n";
        }
        if (const auto idle = run.counters.find("title_idle_process");
            idle != run.counters.end() && run.counters.contains("bare_wakeups_process")) {
          out << "  " << name << ": the title standing still takes " << idle->second.value * 100
              << "% of a core (goal 0.5%); waking once a frame period and doing nothing takes "
              << run.counters.at("bare_wakeups_process").value * 100 << "% on this machine\n";
        }
        if (name.rfind("BM_Present", 0) != 0) return;
        out << "  " << name << " takes " << ratio << "x the time of a memcpy of the screen\n";
      });
}
