#pragma once
// Decoded sound as every codec hands it over and the mixer takes it: signed 16-bit samples,
// stereo interleaved left then right, at the sound's own rate.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tsumugi {

struct PcmSound {
  int channels = 0;  // 1 or 2
  int rate = 0;      // frames per second
  std::vector<std::int16_t> samples;

  std::size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
};

// The sound-output format record carried by WADY files, field for field.
struct WaveFormat {
  std::uint16_t format_tag = 1;  // PCM
  std::uint16_t channels = 0;
  std::uint32_t samples_per_sec = 0;
  std::uint32_t avg_bytes_per_sec = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits_per_sample = 16;
};

// The record that describes 16-bit PCM of the given shape.
WaveFormat Pcm16Format(int channels, int rate);

}  // namespace tsumugi
