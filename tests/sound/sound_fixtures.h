/*
 * Builds test input in memory: WADY files byte by byte, and sine sweeps as PCM. The file builders
 * take coded bytes as given and put a matching header before them, so a test can pair a block with
 * any size it likes. Nothing here checks that the codes fit the header, which leaves that to the
 * decoder under test.
 */
#pragma once
// Small WADY and PCM builders for the sound tests.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/little_endian.h"
#include "sound/pcm.h"
#include "sound/wady_format.h"

namespace tsumugi::test {

// A channel block: unread value, code count, first sample, code bytes.
inline std::vector<std::uint8_t> ChannelBlock(std::int16_t first, std::uint32_t count,
                                              const std::vector<std::uint8_t>& codes) {
  std::vector<std::uint8_t> block;
  le::AppendU32(block, 0);
  le::AppendU32(block, count);
  // The cast keeps the bit pattern, so -7 is stored as 0xFFF9.
  le::AppendU16(block, static_cast<std::uint16_t>(first));
  block.insert(block.end(), codes.begin(), codes.end());
  return block;
}

// pcm_size counts bytes of decoded sound, not samples or frames. The channel count goes in twice,
// once in the header itself and once in its format part.
inline WadyHeader MakeHeader(int channels, int rate, std::uint32_t pcm_size) {
  WadyHeader header;
  header.channels = static_cast<std::uint16_t>(channels);
  header.pcm_size = pcm_size;
  header.format = Pcm16Format(channels, rate);
  return header;
}

inline std::vector<std::uint8_t> WithHeader(const WadyHeader& header,
                                            const std::vector<std::uint8_t>& body) {
  const auto head = SerializeWadyHeader(header);
  std::vector<std::uint8_t> file(head.size() + body.size());
  std::memcpy(file.data(), head.data(), head.size());
  // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
  if (!body.empty()) std::memcpy(file.data() + head.size(), body.data(), body.size());
  return file;
}

inline std::vector<std::uint8_t> MonoBlockFile(const std::vector<std::uint8_t>& block,
                                               std::uint32_t samples) {
  // Two bytes per sample: 5 samples give a pcm_size of 10. The count may exceed what the block
  // produces, to test how the rest is filled.
  return WithHeader(MakeHeader(1, 22050, samples * 2), block);
}

inline std::vector<std::uint8_t> StereoBlockFile(const std::vector<std::uint8_t>& left,
                                                 const std::vector<std::uint8_t>& right,
                                                 std::uint32_t frames) {
  // In stereo each block follows its own 32-bit length, which a mono file does not have. Three
  // frames give a pcm_size of 12.
  std::vector<std::uint8_t> body;
  le::AppendU32(body, static_cast<std::uint32_t>(left.size()));
  body.insert(body.end(), left.begin(), left.end());
  le::AppendU32(body, static_cast<std::uint32_t>(right.size()));
  body.insert(body.end(), right.begin(), right.end());
  return WithHeader(MakeHeader(2, 22050, frames * 4), body);
}

// A streaming-codec file around raw coded bytes.
inline std::vector<std::uint8_t> StreamFile(
    int channels, int scale, const std::vector<std::uint8_t>& coded, std::uint32_t segment_frames,
    std::uint32_t loop_offset = 0, std::int16_t loop_left = 0, std::int16_t loop_right = 0) {
  // One coded byte stands for one 16-bit sample, hence twice the size. Ten coded stereo bytes give
  // a pcm_size of 20 and a frame_count of 5.
  WadyHeader header = MakeHeader(channels, 22050, static_cast<std::uint32_t>(coded.size() * 2));
  header.scale = static_cast<std::uint8_t>(scale);
  header.frames_per_second = segment_frames;
  header.coded_length = static_cast<std::uint32_t>(coded.size());
  header.frame_count = static_cast<std::uint32_t>(coded.size() / channels);
  header.loop_offset = loop_offset;
  header.loop_left = loop_left;
  header.loop_right = loop_right;
  return WithHeader(header, coded);
}

// A sine whose frequency glides exponentially from `from_hz` to `to_hz`; in stereo the right
// channel runs a quarter turn ahead so the two differ.
inline PcmSound SineSweep(int channels, int rate, double seconds, double from_hz, double to_hz,
                          double amplitude) {
  PcmSound sound;
  sound.channels = channels;
  sound.rate = rate;
  // Fractions of a frame are dropped.
  const auto frames = static_cast<std::size_t>(seconds * rate);
  sound.samples.reserve(frames * channels);
  double phase = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    // Equal times multiply the frequency by equal factors: from 100 to 5000 Hz, the halfway point
    // is about 707 Hz.
    const double hz = from_hz * std::pow(to_hz / from_hz, static_cast<double>(i) / frames);
    // Summing the phase keeps the wave continuous while the frequency changes. Multiplying the
    // current frequency by the elapsed time would give a different pitch.
    phase += 2 * M_PI * hz / rate;
    for (int c = 0; c < channels; ++c) {
      sound.samples.push_back(
          static_cast<std::int16_t>(std::lround(amplitude * std::sin(phase + c * M_PI / 2))));
    }
  }
  return sound;
}

}  // namespace tsumugi::test
