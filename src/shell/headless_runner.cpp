#include "shell/headless_runner.h"

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "image/png_io.h"
#include "platform/files.h"
#include "platform/headless_platform.h"
#include "shell/frame_loop.h"
#include "shell/game_start.h"
#include "shell/state_dump.h"

namespace tsumugi {

HeadlessRunResult RunHeadless(HeadlessPlatform& platform, const HeadlessRunOptions& options) {
  HeadlessRunResult result;
  EngineOptions engine_options;
  engine_options.game_dir = options.game_dir;
  engine_options.config_dir = options.config_dir;
  TForm1 f(platform, engine_options);
  const StartupResult startup = FormCreate(f);
  if (!startup.ok) {
    result.exit_code = 1;
    result.error = startup.error;
    return result;
  }

  std::uint64_t fingerprint = StateFingerprint(f);
  std::uint32_t unchanged_since = platform.Milliseconds();
  while (!f.closed) {
    const std::uint32_t now = platform.Milliseconds();
    if (options.run_ms) {
      if (now >= *options.run_ms) break;
    } else {
      const std::uint64_t current = StateFingerprint(f);
      if (current != fingerprint || !platform.InputExhausted()) {
        fingerprint = current;
        unchanged_since = now;
      } else if (now - unchanged_since >= kSettledMs) {
        break;
      }
    }
    ProcessMessages(f);
    if (f.closed) break;
    AppIdle(f);
  }

  result.state_json = DumpState(f, platform.Milliseconds());
  if (!options.screenshot.empty()) {
    std::string error;
    if (!WritePng(options.screenshot, f.PB, &error)) {
      result.exit_code = 1;
      result.error = "cannot write " + options.screenshot.string() + ": " + error;
    }
  }
  if (!options.dump_state.empty() && !WriteFileAtomically(options.dump_state, result.state_json)) {
    result.exit_code = 1;
    result.error = "cannot write " + options.dump_state.string();
  }
  return result;
}

}  // namespace tsumugi
