#include "sound/music_ring.h"

#include <gtest/gtest.h>

#include "sound/wady_encoder.h"
#include "sound_fixtures.h"

namespace tsumugi {
namespace {

// A 2.5-second track at the output rate that loops back to 1.5 seconds from its start.
struct Track {
  std::vector<std::uint8_t> file;
  std::vector<std::int16_t> first_pass;
  std::size_t loop_start = 66150;

  Track() {
    const PcmSound sound = test::SineSweep(2, kMixerRate, 2.5, 100, 1000, 9000);
    file = EncodeWadyStream(sound, loop_start)->bytes;
    first_pass = DecodeWadyStreamFile(file)->samples;
  }

  // What the music should sound like, frame after frame, looping forever.
  std::int16_t Expected(std::size_t frame, int channel) const {
    const std::size_t frames = first_pass.size() / 2;
    if (frame >= frames) frame = loop_start + (frame - frames) % (frames - loop_start);
    return first_pass[2 * frame + channel];
  }
};

TEST(MusicRingTest, PlaysAcrossTheLoopPointWithoutAGap) {
  const Track track;
  Mixer mixer;
  MusicRing ring;
  std::int32_t play_once = 0;
  ASSERT_TRUE(ring.Start(mixer, MixerChannel::kMusic,
                         std::make_unique<MemoryByteSource>(track.file), track.file.size(), 0,
                         play_once));
  // The engine's timer polls every 55 ms; the device asks for output in its own pieces.
  std::vector<std::int16_t> out(2 * 2425);
  for (std::size_t frame = 0; frame < 8 * kMixerRate; frame += 2425) {
    mixer.Mix(out.data(), 2425);
    ASSERT_TRUE(ring.Poll(mixer, play_once));
    for (std::size_t i = 0; i < 2425; ++i) {
      ASSERT_EQ(out[2 * i], track.Expected(frame + i, 0)) << "frame " << frame + i;
      ASSERT_EQ(out[2 * i + 1], track.Expected(frame + i, 1)) << "frame " << frame + i;
    }
  }
}

TEST(MusicRingTest, PlayOnceFallsSilentAfterTheFirstPass) {
  const Track track;
  Mixer mixer;
  MusicRing ring;
  std::int32_t play_once = 1;
  ASSERT_TRUE(ring.Start(mixer, MixerChannel::kMusic,
                         std::make_unique<MemoryByteSource>(track.file), track.file.size(), 0,
                         play_once));
  EXPECT_EQ(play_once, 2);  // four seconds of a 2.5-second track already wrapped
  std::vector<std::int16_t> out(2 * 4410);
  bool heard_after_end = false;
  for (std::size_t frame = 0; frame < 6 * kMixerRate; frame += 4410) {
    mixer.Mix(out.data(), 4410);
    ASSERT_TRUE(ring.Poll(mixer, play_once));
    for (std::size_t i = 0; i < 4410; ++i) {
      if (frame + i >= track.first_pass.size() / 2 && out[2 * i] != 0) heard_after_end = true;
    }
  }
  EXPECT_FALSE(heard_after_end);
  EXPECT_TRUE(mixer.IsPlaying(MixerChannel::kMusic));
}

TEST(MusicRingTest, DamagedOrUnreadableTracksDoNotStart) {
  const Track track;
  Mixer mixer;
  MusicRing ring;
  std::int32_t play_once = 0;
  std::vector<std::uint8_t> damaged = track.file;
  damaged[24] = 0xFF;  // loop start past the data
  damaged[25] = 0xFF;
  damaged[26] = 0xFF;
  EXPECT_FALSE(ring.Start(mixer, MixerChannel::kMusic, std::make_unique<MemoryByteSource>(damaged),
                          damaged.size(), 0, play_once));
  // The header promises more bytes than the source holds.
  const std::span<const std::uint8_t> cut(track.file.data(), track.file.size() / 2);
  EXPECT_FALSE(ring.Start(mixer, MixerChannel::kMusic, std::make_unique<MemoryByteSource>(cut),
                          track.file.size(), 0, play_once));
  EXPECT_FALSE(ring.active());
  EXPECT_FALSE(mixer.IsPlaying(MixerChannel::kMusic));
}

}  // namespace
}  // namespace tsumugi
