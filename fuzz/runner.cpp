// Feeds arbitrary bytes to the runner as a script and runs it for a while, with waits
// released as a player's clicks would.

#include "script/runner.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "engine/form.h"
#include "platform/headless_platform.h"

namespace {

// Few calls: a looping script runs its full line allowance in each one.
constexpr int kCalls = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumugi;
  // One engine for all inputs, its script state reset each time: building the screen buffers
  // anew would cost more than running most inputs. The message window keeps its pictures
  // (the panel over the scene is rebuilt only when the scene changed) and loses its page.
  static HeadlessPlatform platform;
  static TForm1 f(platform, [] {
    EngineOptions options;
    options.game_dir = std::filesystem::temp_directory_path() / "tsumugi-fuzz-runner";
    options.config_dir = options.game_dir;
    return options;
  }());
  f.saved = CoreSaved{};
  f.guards = InputGuards{};
  f.exit_request = false;
  // Assigned from a fresh state kept aside, so the script buffers are copied into the ones
  // already there instead of being allocated and faulted in anew for every input.
  static const ScriptState fresh_script;
  f.script = fresh_script;
  f.vars = Variables{};
  f.text.saved = TextSaved{};
  f.text.window_state = 0;
  f.text.speaker_colour = 0xFFFFFF;
  f.closed = false;
  f.config.MOJI_MAX_X = 40;
  f.config.MOJI_MAX2_X = 40;
  const std::size_t length = size < kScriptBufferSize ? size : kScriptBufferSize;
  std::memcpy(f.script.script_buffer.data(), data, length);
  f.script.saved.script_size = static_cast<int>(length);
  f.script.saved.runner_enabled = true;
  for (int call = 0; call < kCalls && !f.closed; ++call) {
    f.script.skip_mode = call & 1;
    f.script.saved.wait_state = kWaitNone;
    f.script.saved.tick_wait = 0;
    f.script.runner_hold = 0;
    f.choice.kind = 0;
    RunScript(f);
  }
  return 0;
}
