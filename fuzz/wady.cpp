// Damaged WADY members must decode to nothing or to sound, never outside their buffers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sound/sound_conversion.h"
#include "sound/wady_block.h"
#include "sound/wady_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumugi;
  const std::span<const std::uint8_t> file(data, size);
  DecodeWadyBlock(file);
  DecodeWadyStreamFile(file);
  DecodeSoundMember(file);

  // Music: several segments, so the decoder wraps at the loop point at least once.
  if (auto decoder = WadyStreamDecoder::Open(file, size)) {
    MemoryByteSource source(file);
    const std::size_t frames = decoder->segment_frames() < 4096 ? decoder->segment_frames() : 4096;
    std::vector<std::int16_t> out(frames * decoder->channels());
    std::int32_t play_once = 1;
    const std::uint64_t passes =
        decoder->header().coded_length / (frames * decoder->channels()) + 2;
    for (std::uint64_t i = 0; i < passes && i < 64; ++i) {
      if (!decoder->Decode(source, out, frames, play_once)) break;
    }
  }
  return 0;
}
