#pragma once
// What every sound encoder demands of its input.

#include <cstdint>
#include <string>
#include <vector>

#include "sound/pcm.h"

namespace tsumugi {

// True for a non-empty mono or stereo sound of whole frames at a rate the engine plays, short
// enough for 32-bit size fields; otherwise false with `error` saying why.
bool CheckEncodable(const PcmSound& sound, std::string* error);

// The samples of one channel of an interleaved sound.
std::vector<std::int16_t> ChannelSamples(const PcmSound& sound, int channel);

}  // namespace tsumugi
