#pragma once
// The WADY block codec of one-shot effects: per channel a first sample, then one-byte codes
// (add a delta or set a coarse level) and two-byte codes (a straight run to a target).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "sound/pcm.h"

namespace tsumugi {

// A code this many codes before the end of a block starts from silence; encoders rely on it
// to bring every channel cleanly to rest.
inline constexpr std::uint32_t kWadyBlockTailCodes = 300;

// Decodes one channel block into output[0], output[step], output[2 * step], ... False when the
// block ends before its codes do, or the codes make more samples than `output` has room for.
bool DecodeWadyChannel(std::span<const std::uint8_t> block, std::span<std::int16_t> output,
                       std::size_t step);

// Decodes a whole block-codec WADY file. Nothing when the header or the channel blocks are
// damaged; samples that the blocks do not reach stay silent.
std::optional<PcmSound> DecodeWadyBlock(std::span<const std::uint8_t> file);

}  // namespace tsumugi
