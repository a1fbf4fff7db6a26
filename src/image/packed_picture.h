#pragma once
// The engine's lossless picture format: a 16-byte header, then an LZ stream whose output is
// either the raw BGR pixels or a run-length stream of them, optionally delta-filtered per
// channel before packing.
//
// Header (little-endian): [0..1] unused, [2] flags, [3] bytes per pixel (3), [4..7] LZ stream
// length, [8..11] run-length stream length (when flagged), [12..13] width, [14..15] height.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "image/picture.h"

namespace tsumugi {

inline constexpr std::size_t kPackedHeaderSize = 16;
inline constexpr std::uint8_t kPackedRunLengthFlag = 0x40;
inline constexpr std::uint8_t kPackedDeltaFlag = 0x80;

// Decodes one packed picture from the start of `bytes` (trailing bytes are ignored). Nothing
// when the data is truncated or inconsistent: the picture then counts as missing.
std::optional<Picture> DecodePackedPicture(std::span<const std::uint8_t> bytes);

struct PackedStages {
  bool run_length = false;
  bool delta = false;
};

// Encodes with every combination of the optional stages and keeps the smallest result.
// Empty when the picture is empty or larger than the format allows (65535 per side, and
// kMaxPicturePixels).
std::vector<std::uint8_t> EncodePackedPicture(const Picture& picture);

// Encodes with exactly the stages asked for.
std::vector<std::uint8_t> EncodePackedPicture(const Picture& picture, PackedStages stages);

}  // namespace tsumugi
