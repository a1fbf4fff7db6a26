#pragma once
// A sound made while it plays (a movie's track) on a looping mixer channel: a ring of two
// seconds that each poll refills up to two seconds ahead of the play position.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "sound/mixer.h"

namespace tsumugi {

class StreamRing {
 public:
  // Writes up to `frames` interleaved stereo 44.1 kHz frames and returns how many; fewer once
  // the sound has ended (the rest plays as silence).
  using Reader = std::function<std::size_t(std::int16_t* stereo, std::size_t frames)>;
  static constexpr std::size_t kFrames = 2 * kMixerRate;

  // Fills the ring and starts it looping on `channel`.
  void Start(Mixer& mixer, MixerChannel channel, int volume, Reader reader);
  // Refills what playback has moved past since the last poll; called more often than every
  // two seconds.
  void Poll(Mixer& mixer);
  void Stop(Mixer& mixer);
  bool active() const { return static_cast<bool>(reader_); }

 private:
  void Fill(Mixer& mixer, std::size_t until);

  Reader reader_;
  MixerChannel channel_ = MixerChannel::kExtra;
  std::size_t written_ = 0;  // frames written since the start
  std::size_t laps_ = 0;     // times the play position came round
  std::size_t last_position_ = 0;
  std::vector<std::int16_t> chunk_;
};

}  // namespace tsumugi
