#pragma once
// Turning authors' sounds into archive members and members back into sounds: the three kinds
// of member the engine plays, each in the codec its channel expects.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sound/pcm.h"
#include "sound/wady_encoder.h"

namespace tsumugi {

enum class SoundKind : std::uint8_t {
  kEffect,  // WADY block codec, decoded whole
  kMusic,   // WADY streaming codec with a loop start
  kVoice,   // Ogg Vorbis
};

// "effect", "music" or "voice".
std::optional<SoundKind> ParseSoundKind(std::string_view text);

struct SoundEncodeOptions {
  std::size_t loop_start = 0;  // music: the frame the track loops back to
  float quality = 0.4f;        // voice: Vorbis quality from -0.1 to 1.0
};

// Encodes `sound` as a member of `kind`; the reported signal-to-noise ratio is that of the
// member as the engine will decode it.
std::optional<EncodedSound> EncodeSoundMember(const PcmSound& sound, SoundKind kind,
                                              const SoundEncodeOptions& options,
                                              std::string* error = nullptr);

// Decodes a member of any kind: Ogg Vorbis by its signature; a WADY file whose header
// describes a stream that fills it exactly by the streaming codec, any other by the block
// codec. Nothing, with `error`, for other data or a damaged member.
std::optional<PcmSound> DecodeSoundMember(std::span<const std::uint8_t> member,
                                          std::string* error = nullptr);

}  // namespace tsumugi
