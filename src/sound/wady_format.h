#pragma once
// The WADY container shared by the block codec (effects) and the streaming codec (music and
// animation sound): a 48-byte little-endian header followed by coded data.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "sound/pcm.h"

namespace tsumugi {

inline constexpr std::size_t kWadyHeaderSize = 48;

// Rates outside this range are damage, not sound; they would also make segment buffers absurd.
inline constexpr std::uint32_t kWadyMinRate = 1000;
inline constexpr std::uint32_t kWadyMaxRate = 384000;

struct WadyHeader {
  std::uint8_t reserved = 0;  // byte 4; the decoders never look at it
  std::uint8_t scale = 0;     // streaming codec: multiplies every delta
  std::uint16_t channels = 0;
  std::uint32_t frames_per_second = 0;  // streaming codec: one segment, in frames
  std::uint32_t coded_length = 0;       // streaming codec: bytes after the header
  std::uint32_t frame_count = 0;        // streaming codec: frames of a whole-file decode
  std::uint32_t pcm_size = 0;           // bytes of decoded PCM
  std::uint32_t loop_offset = 0;        // streaming codec: loop start in the coded data
  std::int16_t loop_left = 0;           // streaming codec: decoder values at the loop start
  std::int16_t loop_right = 0;
  WaveFormat format;
};

// Reads the header of a WADY file. Nothing unless the magic is right, the channel count is 1
// or 2 and the wave format describes 16-bit PCM of that channel count at a plausible rate;
// codec-specific counts are checked by the decoders against the data they cover.
std::optional<WadyHeader> ParseWadyHeader(std::span<const std::uint8_t> bytes);

std::array<std::uint8_t, kWadyHeaderSize> SerializeWadyHeader(const WadyHeader& header);

// Decoding tables. The block codec adds deltas or interpolates runs; the streaming codec adds
// scaled steps.
extern const std::array<std::int16_t, 64> kWadyBlockDeltas;
extern const std::array<std::uint16_t, 8> kWadyRunLengths;
extern const std::array<std::int16_t, 128> kWadyStreamSteps;

}  // namespace tsumugi
