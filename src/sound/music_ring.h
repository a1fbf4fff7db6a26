#pragma once
// Music plays from a ring of four one-second segments on a looping mixer channel. The engine's
// timer polls the ring, which decodes the next second into each segment playback has left, so
// only two seconds of coded data and four of PCM are ever held, however long the track.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sound/mixer.h"
#include "sound/wady_stream.h"

namespace tsumugi {

class MusicRing {
 public:
  static constexpr int kSegments = 4;

  // Reads the header of the WADY file behind `source` (`file_size` bytes), decodes the first
  // four seconds and starts them looping on `channel` at `volume`. False, with nothing playing
  // and the channel left as it was, when the header is damaged or the source cannot be read.
  bool Start(Mixer& mixer, MixerChannel channel, std::unique_ptr<WadyByteSource> source,
             std::uint64_t file_size, int volume, std::int32_t& play_once);

  // Refills every segment that playback has moved past since the last call. False, and the
  // ring stops, when the source can no longer be read.
  bool Poll(Mixer& mixer, std::int32_t& play_once);

  // Stops the channel and lets the source go.
  void Stop(Mixer& mixer);

  bool active() const { return decoder_.has_value(); }

 private:
  std::optional<WadyStreamDecoder> decoder_;
  std::unique_ptr<WadyByteSource> source_;
  MixerChannel channel_ = MixerChannel::kMusic;
  int next_segment_ = 0;
  std::vector<std::int16_t> segment_;  // one decoded second
};

}  // namespace tsumugi
