// Authors' WAV files may be anything; reading one gives a sound or an error, nothing worse.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "sound/wav_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  std::optional<std::size_t> loop;
  tsumugi::ReadWav(std::span<const std::uint8_t>(data, size), &error, &loop);
  return 0;
}
