// Damaged Ogg Vorbis voices must decode to nothing or to sound, never outside their buffers.

#include <cstddef>
#include <cstdint>
#include <span>

#include "sound/ogg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tsumugi::DecodeOgg(std::span<const std::uint8_t>(data, size));
  return 0;
}
