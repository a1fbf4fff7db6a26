#pragma once
// Ogg Vorbis voices, decoded whole from the archive member's bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "sound/pcm.h"

namespace tsumugi {

// Decodes a mono or stereo Ogg Vorbis stream to 16-bit PCM and trims its trailing silence.
// Nothing when the stream cannot be opened or has another channel count. Damage after the
// start ends the sound there; a gap in the data is skipped.
std::optional<PcmSound> DecodeOgg(std::span<const std::uint8_t> member);

// How many of `samples` a decoded voice keeps. Sounds under 30001 bytes keep everything;
// longer ones drop trailing all-zero four-byte groups, never below half their length, so a
// voice stops as soon as its speech does instead of running on through the encoder's padding.
std::size_t TrimmedSampleCount(std::span<const std::int16_t> samples);

}  // namespace tsumugi
