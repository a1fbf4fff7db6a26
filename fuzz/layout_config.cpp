// Arbitrary bytes as the `_config` data script: either a configuration or an error that
// names its line, never a crash or a read past the buffer.

#include "config/layout_config.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly `size` bytes, so that a read past the end is caught.
  const std::vector<std::uint8_t> buffer(data, data + size);
  tsumugi::LayoutConfig config;
  tsumugi::ConfigError error;
  if (!tsumugi::ParseLayoutConfiguration(buffer.data(), buffer.size(), config, &error)) {
    if (error.line < 1 || error.message.rfind("_config line ", 0) != 0) std::abort();
  }
  return 0;
}
