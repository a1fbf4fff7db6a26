#pragma once
// Plays a game folder on the headless platform: virtual time, scripted input, snapshots on the
// way and a state dump and screenshot at the end. For authors' automated playthroughs and our
// own tests.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/date_time.h"

namespace tsumugi {

class HeadlessPlatform;

struct HeadlessRunOptions {
  std::filesystem::path game_dir;
  std::filesystem::path config_dir;     // settings; empty: the user's own
  std::optional<std::uint32_t> run_ms;  // stop at this virtual time, inside any loop
  std::optional<DateTime> clock;        // the local time at virtual time 0 (2000-01-01 00:00)
  std::filesystem::path screenshot;     // PNG of the game screen at the end, when set
  std::filesystem::path dump_state;     // JSON state dump at the end, when set
};

// How long the game must stay unchanged, with the input used up, before the run ends.
inline constexpr std::uint32_t kSettledMs = 10000;

// A false `expect`, or a wait or choose the run never got past.
inline constexpr int kScenarioFailedExitCode = 3;

struct HeadlessRunResult {
  int exit_code = 0;
  std::string error;  // UTF-8, when start-up failed or an output could not be written
  std::string state_json;
};

// Runs until `run_ms`, or until the input is used up and nothing changed for kSettledMs, or
// until the game closes its window. Snapshots of the input are written as NAME.png and
// NAME.json. Input lines that could not be applied make the exit code 2, failed scenario
// lines 3.
HeadlessRunResult RunHeadless(HeadlessPlatform& platform, const HeadlessRunOptions& options);

}  // namespace tsumugi
