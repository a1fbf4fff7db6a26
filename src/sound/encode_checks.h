#pragma once
// What every sound encoder demands of its input.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sound/pcm.h"
#include "sound/wady_encoder.h"

namespace tsumugi {

// True for a non-empty mono or stereo sound of whole frames at a rate the engine plays, short
// enough for 32-bit size fields; otherwise false with `error` saying why.
bool CheckEncodable(const PcmSound& sound, std::string* error);

// The encoded file with the signal-to-noise ratio of its own decoded sound (`decoded`) against
// `source`; nothing, with `error` set, when the file did not decode.
std::optional<EncodedSound> WithMeasuredQuality(std::vector<std::uint8_t> bytes,
                                                const PcmSound& source,
                                                const std::optional<PcmSound>& decoded,
                                                std::string* error);

// The samples of one channel of an interleaved sound.
std::vector<std::int16_t> ChannelSamples(const PcmSound& sound, int channel);

}  // namespace tsumugi
