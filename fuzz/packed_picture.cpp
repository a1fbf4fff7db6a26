// Packed picture decoding of arbitrary bytes; whatever decodes must survive a round trip
// through the encoder.

#include "image/packed_picture.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<tsumugi::Picture> picture =
      tsumugi::DecodePackedPicture(std::span<const std::uint8_t>(data, size));
  if (!picture) return 0;
  if (picture->pixels.size() != std::size_t(picture->width) * picture->height * 3) std::abort();
  // Keep each run short: only small pictures go back through the encoder.
  if (picture->pixels.size() <= 64 * 64 * 3) {
    const tsumugi::PackedStages stages{(data[2] & 1) != 0, (data[2] & 2) != 0};
    const std::optional<tsumugi::Picture> again =
        tsumugi::DecodePackedPicture(tsumugi::EncodePackedPicture(*picture, stages));
    if (!again || again->pixels != picture->pixels) std::abort();
  }
  return 0;
}
