#pragma once
// Encoders for the two WADY codecs. Both track the decoder's state exactly and pick, sample
// by sample, the code that lands closest to the source, so the error never accumulates.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sound/pcm.h"

namespace tsumugi {

struct EncodedSound {
  std::vector<std::uint8_t> bytes;  // the whole file
  double snr_db = 0;                // of the file's decoded sound against the source
};

// A block-codec file (one-shot effects): level, delta and straight-run codes chosen by least
// squared error with a small weight on size.
std::optional<EncodedSound> EncodeWadyBlock(const PcmSound& sound, std::string* error = nullptr);

// A streaming-codec file (music, animation sound) that loops back to `loop_start`, a frame of
// the sound. The step scale is chosen for the least error over the whole sound.
std::optional<EncodedSound> EncodeWadyStream(const PcmSound& sound, std::size_t loop_start = 0,
                                             std::string* error = nullptr);

}  // namespace tsumugi
