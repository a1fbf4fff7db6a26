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
// to 16 bits). Anything else fails with `error` saying what was found and where.
std::optional<PcmSound> ReadWav(std::span<const std::uint8_t> file, std::string* error = nullptr);

// A 16-bit PCM WAVE file of the sound.
std::vector<std::uint8_t> WriteWav(const PcmSound& sound);

}  // namespace tsumugi
