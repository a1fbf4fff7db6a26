/*
 * Plays a game without a display and turns the outcome into files, a state dump and an exit code.
 * RunHeadless starts the engine with FormCreate, then alternates message handling and frame
 * passes, writing out the snapshots as they come. The loop ends at the time limit, when the game
 * has settled, or when its window closes. The first output error is kept, but a failed scenario
 * overrides it.
 */
#include "shell/headless_runner.h"

#include <algorithm>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "image/png_io.h"
#include "platform/files.h"
#include "platform/headless_platform.h"
#include "shell/frame_loop.h"
#include "shell/game_start.h"
#include "shell/shutdown.h"
#include "shell/state_dump.h"

namespace tsumugi {
namespace {

Picture ScreenPicture(const HeadlessSnapshot& snapshot) {
  Picture picture(snapshot.width, snapshot.height);
  // The copy is bounded by the snapshot alone, so its screen must hold no more than width times
  // height pixels.
  std::copy(snapshot.screen.begin(), snapshot.screen.end(), picture.pixels.begin());
  return picture;
}

// Writes what there is to write; the first failure is the run's error.
void WriteOutputs(const std::filesystem::path& png, const Picture& screen,
                  const std::filesystem::path& json, const std::string& state_json,
                  HeadlessRunResult& result) {
  std::string error;
  // The write runs before the error test, so a file is still attempted after an earlier failure;
  // only the message of the later one is dropped.
  if (!png.empty() && !WritePng(png, screen, &error) && result.error.empty()) {
    result.exit_code = 1;
    result.error = "cannot write " + png.string() + ": " + error;
  }
  if (!json.empty() && !WriteFileAtomically(json, state_json) && result.error.empty()) {
    result.exit_code = 1;
    result.error = "cannot write " + json.string();
  }
}

void WriteSnapshots(HeadlessPlatform& platform, HeadlessRunResult& result) {
  for (const HeadlessSnapshot& snapshot : platform.TakeSnapshots()) {
    // Names serve as paths just as they stand, so a relative one lands in the current directory.
    WriteOutputs(snapshot.name + ".png", ScreenPicture(snapshot), snapshot.name + ".json",
                 snapshot.state_json, result);
  }
}

// Why the run failed its scenario lines, or nothing when it passed them all.
std::string ScenarioFailure(const HeadlessPlatform& platform, bool settled, bool time_up) {
  // An input that failed outright is reported ahead of a step that was merely never reached.
  if (!platform.ScenarioFailure().empty()) return "input " + platform.ScenarioFailure();
  const ScriptedEvent* step = platform.UnfinishedScenarioStep();
  if (step == nullptr) return {};
  std::string message =
      "input line " + std::to_string(step->line) + " '" + step->source + "' was never passed: ";
  if (settled) {
    message += "nothing changed for " + std::to_string(kSettledMs / 1000) + " s";
  } else if (time_up) {
    message += "the run reached its time limit at " + std::to_string(platform.Now()) + " ms";
  } else {
    message += "the game closed at " + std::to_string(platform.Now()) + " ms";
  }
  if (platform.WaitingForGame() && !platform.PendingReason().empty()) {
    message += "; " + platform.PendingReason();
  }
  return message;
}

}  // namespace

HeadlessRunResult RunHeadless(HeadlessPlatform& platform, const HeadlessRunOptions& options) {
  HeadlessRunResult result;
  // Both are set before the engine exists, so start-up already runs under them.
  if (options.clock) platform.SetClockStart(*options.clock);
  if (options.run_ms) platform.SetStopTime(*options.run_ms);
  EngineOptions engine_options;
  engine_options.game_dir = options.game_dir;
  engine_options.config_dir = options.config_dir;
  TForm1 f(platform, engine_options);
  f.diagnostics.enabled = true;  // authors' runs tell the faults players never see
  const StartupResult startup = FormCreate(f);
  if (!startup.ok) {
    result.exit_code = 1;
    result.error = startup.error;
    return result;
  }

  std::uint64_t fingerprint = StateFingerprint(f);
  std::uint32_t unchanged_since = platform.Milliseconds();
  bool settled = false;
  while (!f.closed) {
    const std::uint32_t now = platform.Milliseconds();
    if (options.run_ms) {
      // With a time limit the settling test is skipped, and an idle game runs on until the limit.
      if (now >= *options.run_ms) break;
    } else {
      // Input that waits for the game cannot change it: a game that stops there has settled.
      const std::uint64_t current = StateFingerprint(f);
      // A change restarts the count, and so does pending input that is not waiting for the game.
      // If the last change came at 4000 ms, the run ends on the first pass at 14000 ms or later.
      if (current != fingerprint || (!platform.InputExhausted() && !platform.WaitingForGame())) {
        fingerprint = current;
        unchanged_since = now;
      } else if (now - unchanged_since >= kSettledMs) {
        settled = true;
        break;
      }
    }
    ProcessMessages(f);
    // A game closed by a message must not get another frame pass.
    if (f.closed) break;
    AppIdle(f);
    WriteSnapshots(platform, result);
  }
  // The loop can break before its own write, for example when a message closed the game, so what
  // is left is collected here.
  WriteSnapshots(platform, result);
  // The object itself outlives this call, so DumpState and the picture below still read it, as
  // FormDestroy left it.
  FormDestroy(f);

  // A stop time reached inside an effect or a dialog was captured at that moment.
  if (const std::optional<HeadlessSnapshot>& last = platform.FinalSnapshot()) {
    result.state_json = last->state_json;
    WriteOutputs(options.screenshot, ScreenPicture(*last), options.dump_state, result.state_json,
                 result);
  } else {
    result.state_json = DumpState(f, platform.Milliseconds());
    WriteOutputs(options.screenshot, f.PB, options.dump_state, result.state_json, result);
  }
  // The game's own code, such as 1 for a missing archive, counts only when no output error was
  // recorded.
  if (f.exit_code != 0 && result.exit_code == 0) result.exit_code = f.exit_code;
  if (const std::string failure =
          ScenarioFailure(platform, settled, options.run_ms && platform.Now() >= *options.run_ms);
      !failure.empty()) {
    // Replaces any earlier code and message: an unwritable PNG together with a false `expect` ends
    // as 3.
    result.exit_code = kScenarioFailedExitCode;
    result.error = failure;
  } else if (platform.InputErrors() > 0 && result.exit_code == 0) {
    result.exit_code = 2;
    result.error = std::to_string(platform.InputErrors()) +
                   " line(s) of the input found no dialog or control (see above)";
  }
  return result;
}

}  // namespace tsumugi
