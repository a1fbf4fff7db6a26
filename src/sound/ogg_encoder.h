#pragma once
// Ogg Vorbis encoding of voices.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sound/pcm.h"

namespace tsumugi {

// Variable-bitrate Vorbis at `quality` from -0.1 (smallest) to 1.0 (best). The stream's serial
// number comes from the samples, so the same sound always gives the same bytes.
std::optional<std::vector<std::uint8_t>> EncodeOgg(const PcmSound& sound, float quality,
                                                   std::string* error = nullptr);

}  // namespace tsumugi
