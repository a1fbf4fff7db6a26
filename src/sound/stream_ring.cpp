/*
 * Keeps a looping channel fed from a reader by counting frames since the start. Start fills one
 * whole ring; Poll then works out how far playback has come and has Fill top the ring up.
 */
#include "sound/stream_ring.h"

#include <algorithm>

namespace tsumugi {

void StreamRing::Start(Mixer& mixer, MixerChannel channel, int volume, Reader reader) {
  channel_ = channel;
  reader_ = std::move(reader);
  PcmSound ring;
  ring.channels = 2;
  ring.rate = kMixerRate;
  ring.samples.assign(kFrames * 2, 0);
  const std::size_t got = reader_(ring.samples.data(), kFrames);
  (void)got;  // a short sound leaves silence after it
  written_ = kFrames;
  laps_ = 0;
  last_position_ = 0;
  mixer.Play(channel_, std::move(ring), volume, true);
}

void StreamRing::Fill(Mixer& mixer, std::size_t until) {
  while (written_ < until) {
    const std::size_t at = written_ % kFrames;
    const std::size_t n = std::min(until - written_, kFrames - at);
    chunk_.assign(n * 2, 0);
    reader_(chunk_.data(), n);
    mixer.WriteFrames(channel_, at, chunk_);
    written_ += n;
  }
}

void StreamRing::Poll(Mixer& mixer) {
  if (!active()) return;
  const std::size_t position = mixer.PlayPosition(channel_);
  // A position that went backwards means the ring wrapped; two wraps between polls would count as
  // one.
  if (position < last_position_) ++laps_;
  last_position_ = position;
  // After one lap, at position 1000, the target is 2 * kFrames + 1000, one full ring ahead of
  // playback.
  Fill(mixer, laps_ * kFrames + position + kFrames);
}

void StreamRing::Stop(Mixer& mixer) {
  if (!active()) return;
  mixer.Stop(channel_);
  reader_ = nullptr;
}

}  // namespace tsumugi
