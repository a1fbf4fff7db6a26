#pragma once
// What the sound command and pack share: reading an author's WAV file and the option values.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "sound/pcm.h"
#include "sound/sound_conversion.h"

namespace tsumugi::tool {

// The Vorbis quality of a --quality value from -1 to 10; false for anything else.
bool ParseVorbisQuality(const std::string& text, float& quality);

// A frame number of --loop-start; false unless it is a plain decimal number.
bool ParseFrame(const std::string& text, std::size_t& frame);

// Reads a WAV file; false with `error` naming the problem (the caller names the file).
bool ReadWavFile(const std::filesystem::path& path, PcmSound& sound,
                 std::optional<std::size_t>& loop_start, std::string& error);

// "voice: 2.50 s, 23456 bytes, SNR 31.2 dB" for the report of a conversion.
std::string DescribeEncoded(SoundKind kind, const PcmSound& source, const EncodedSound& encoded);

}  // namespace tsumugi::tool
