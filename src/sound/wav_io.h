#pragma once
// RIFF WAVE files, the form authors hand sounds in and get decoded sounds back in.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sound/pcm.h"

namespace tsumugi {

// Reads 8-bit or 16-bit integer PCM, mono or stereo, at any rate (8-bit samples are widened
// to 16 bits). Anything else fails with `error` saying what was found and where. When the file
// marks a loop (the first loop of a sampler chunk) that starts inside the sound, `loop_start`
// receives its first frame.
std::optional<PcmSound> ReadWav(std::span<const std::uint8_t> file, std::string* error = nullptr,
                                std::optional<std::size_t>* loop_start = nullptr);

// A 16-bit PCM WAVE file of the sound.
std::vector<std::uint8_t> WriteWav(const PcmSound& sound);

}  // namespace tsumugi
