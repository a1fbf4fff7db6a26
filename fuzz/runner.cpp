// Feeds arbitrary bytes to the runner as a script and runs it for a while, with waits
// released as a player's clicks would.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/headless_platform.h"
#include "script/runner.h"
#include "shell/form.h"

namespace {

constexpr int kCalls = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumugi;
  static const std::filesystem::path config = std::filesystem::temp_directory_path() / "tsumugi-fuzz-runner";
  HeadlessPlatform platform;
  EngineOptions options;
  options.game_dir = config;
  options.config_dir = config;
  TForm1 f(platform, options);
  f.config.MOJI_MAX_X = 40;
  f.config.MOJI_MAX2_X = 40;
  const std::size_t length = size < kScriptBufferSize ? size : kScriptBufferSize;
  std::memcpy(f.script.script_buffer.data(), data, length);
  f.script.script_size = static_cast<int>(length);
  f.state.runner_enabled = true;
  for (int call = 0; call < kCalls && !f.closed; ++call) {
    f.state.skip_mode = call & 1;
    f.state.wait_state = kWaitNone;
    f.state.tick_wait = 0;
    f.state.runner_hold = 0;
    f.state.choice_kind = 0;
    RunScript(f);
  }
  return 0;
}
