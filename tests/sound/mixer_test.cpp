/*
 * Each test plays known signals into a Mixer of its own and checks the interleaved stereo samples
 * it returns. Time in a mixer moves on only through Mix, so the order of Play, volume and Mix
 * calls decides which output frame a change lands in. Constant signals show the gain in a single
 * sample, ramps show which source frame was heard, and sines test rate conversion. The last test
 * runs the device side on a second thread.
 */
#include "sound/mixer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "sound/snr.h"
#include "sound_fixtures.h"

namespace tsumugi {
namespace {

// A constant signal makes gain readable from one output sample. The right value is ignored for
// mono, which stores one sample per frame.
PcmSound Dc(int channels, int rate, std::size_t frames, std::int16_t left, std::int16_t right = 0) {
  PcmSound sound;
  sound.channels = channels;
  sound.rate = rate;
  for (std::size_t i = 0; i < frames; ++i) {
    sound.samples.push_back(left);
    if (channels == 2) sound.samples.push_back(right);
  }
  return sound;
}

// Sample i is 10 * i, so an output value names its source frame: 990 is frame 99. Above 3277
// frames the value no longer fits 16 bits and the reading becomes ambiguous.
PcmSound Ramp(std::size_t frames) {
  PcmSound sound;
  sound.channels = 1;
  sound.rate = kMixerRate;
  for (std::size_t i = 0; i < frames; ++i)
    sound.samples.push_back(static_cast<std::int16_t>(i * 10));
  return sound;
}

// Frame i has its left sample at out[2 * i] and its right one at out[2 * i + 1]. A call also
// advances the mixer, even where the test drops the result.
std::vector<std::int16_t> MixFrames(Mixer& mixer, int frames) {
  std::vector<std::int16_t> out(2 * frames);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(MixerTest, VolumeIsAGainOfTenToTheVolumeOver2000) {
  struct Case {
    int volume;
    std::int16_t expected;
  };
  // At -600 the gain is 10^-0.3, about 0.5012, so 10000 becomes 5012. At -10000 the result is far
  // below one step and rounds to 0, and a volume above 0 gives no boost.
  for (const Case c : {Case{0, 10000}, Case{-600, 5012}, Case{-2000, 1000}, Case{-4000, 100},
                       Case{-10000, 0}, Case{-20000, 0}, Case{500, 10000}}) {
    Mixer mixer;
    mixer.Play(MixerChannel::kEffect, Dc(1, kMixerRate, 100, 10000), c.volume, false);
    const auto out = MixFrames(mixer, 10);
    EXPECT_EQ(out[0], c.expected) << c.volume;
    EXPECT_EQ(out[1], c.expected) << c.volume;  // mono goes to both sides
  }
  EXPECT_FLOAT_EQ(VolumeToGain(-600), std::pow(10.0f, -0.3f));
}

TEST(MixerTest, MasterVolumeScalesTheMix) {
  Mixer mixer;
  mixer.Play(MixerChannel::kVoice, Dc(2, kMixerRate, 100, 10000, -8000), -2000, false);
  // Channel and master gains multiply: 10000 * 0.1 * 0.1 is 100. The master volume applies in full
  // from the first frame mixed here, without a glide.
  mixer.SetMasterVolume(-2000);
  const auto out = MixFrames(mixer, 4);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], -80);
}

TEST(MixerTest, ChannelsAddUpAndClip) {
  Mixer mixer;
  mixer.Play(MixerChannel::kVoice, Dc(2, kMixerRate, 100, 20000, 1000), 0, false);
  mixer.Play(MixerChannel::kMusic, Dc(2, kMixerRate, 100, 20000, -3000), 0, true);
  mixer.Play(MixerChannel::kEffect, Dc(1, kMixerRate, 100, -30000), 0, false);
  mixer.Play(MixerChannel::kEffect, Dc(1, kMixerRate, 100, 5), 0, false);  // replaces the last
  const auto out = MixFrames(mixer, 4);
  // The left sum is 20000 + 20000 + 5 = 40005, which clips instead of wrapping. Had the replaced
  // effect still counted, it would be 10005. The right sum is 1000 - 3000 + 5.
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], -1995);
}

TEST(MixerTest, ConvertsOtherRatesToTheOutputRate) {
  struct Case {
    int rate;
    double hz;
  };
  for (const Case c : {Case{22050, 1000}, Case{11025, 300}, Case{48000, 2000}, Case{32000, 500}}) {
    const std::size_t frames = static_cast<std::size_t>(c.rate) / 5;  // 0.2 s
    PcmSound sine;
    sine.channels = 1;
    sine.rate = c.rate;
    for (std::size_t i = 0; i < frames; ++i) {
      sine.samples.push_back(
          static_cast<std::int16_t>(std::lround(10000 * std::sin(2 * M_PI * c.hz * i / c.rate))));
    }
    Mixer mixer;
    mixer.Play(MixerChannel::kEffect, std::move(sine), 0, false);
    // A quarter of a second outlasts the 0.2 s sound, so the one-shot must have ended by the end
    // of this call.
    const auto out = MixFrames(mixer, kMixerRate / 4);
    EXPECT_FALSE(mixer.IsPlaying(MixerChannel::kEffect));

    // It lasts 0.2 s at the output rate and sounds like the same sine.
    const auto expected_frames = static_cast<std::size_t>(std::lround(0.2 * kMixerRate));
    std::size_t last_sound = 0;
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> ideal;
    for (std::size_t i = 0; i < out.size() / 2; ++i) {
      if (out[2 * i] != 0) last_sound = i;
      // The last two frames stay out of the comparison, so that the way the sound ends does not
      // weigh on the ratio.
      if (i < expected_frames - 2) {
        left.push_back(out[2 * i]);
        ideal.push_back(static_cast<std::int16_t>(
            std::lround(10000 * std::sin(2 * M_PI * c.hz * i / kMixerRate))));
      }
    }
    // The last of N frames has index N - 1, so even an exact result uses one of the three frames
    // of slack.
    EXPECT_NEAR(static_cast<double>(last_sound), static_cast<double>(expected_frames), 3) << c.rate;
    EXPECT_GE(SignalToNoiseDb(ideal, left), 30) << c.rate;
  }
}

TEST(MixerTest, OneShotsEndAndLoopsWrap) {
  Mixer mixer;
  mixer.Play(MixerChannel::kEffect, Ramp(100), 0, false);
  // The loop is silent so that it adds nothing to the ramp's samples while still showing that a
  // loop outlives its length.
  mixer.Play(MixerChannel::kLoopEffect, Dc(1, kMixerRate, 100, 0), 0, true);
  auto out = MixFrames(mixer, 150);
  EXPECT_EQ(out[2 * 99], 990);
  EXPECT_EQ(out[2 * 100], 0);
  EXPECT_FALSE(mixer.IsPlaying(MixerChannel::kEffect));
  EXPECT_TRUE(mixer.IsPlaying(MixerChannel::kLoopEffect));

  mixer.Play(MixerChannel::kLoopEffect, Ramp(100), 0, true);
  out = MixFrames(mixer, 250);
  // Frame 100 must be 0 again and frame 101 must be 10: the seam neither drops nor repeats a
  // frame. After 250 frames of a 100-frame loop the position is 50.
  for (int i = 0; i < 250; ++i) ASSERT_EQ(out[2 * i], (i % 100) * 10) << i;
  EXPECT_EQ(mixer.PlayPosition(MixerChannel::kLoopEffect), 50u);
}

TEST(MixerTest, AOneShotEndsInTheCallThatPlaysItsLastFrame) {
  // At both rates of a whole and a half step per output frame.
  for (const int rate : {kMixerRate, kMixerRate / 2}) {
    Mixer mixer;
    mixer.Play(MixerChannel::kVoice, Dc(1, rate, 50, 1000), 0, false);
    const std::size_t length = rate == kMixerRate ? 50 : 100;
    // Stops one frame short of the end, where the sound must still count as playing. The single
    // frame after it must end the sound at once, not in a later call.
    MixFrames(mixer, static_cast<int>(length) - 1);
    EXPECT_TRUE(mixer.IsPlaying(MixerChannel::kVoice)) << rate;
    MixFrames(mixer, 1);
    EXPECT_FALSE(mixer.IsPlaying(MixerChannel::kVoice)) << rate;
  }
}

TEST(MixerTest, SmallAndLargeMixCallsGiveTheSameSound) {
  const PcmSound sweep = test::SineSweep(2, 22050, 0.3, 100, 5000, 9000);
  Mixer whole;
  Mixer pieces;
  for (Mixer* m : {&whole, &pieces}) {
    m->Play(MixerChannel::kMusic, sweep, -300, true);
    m->Play(MixerChannel::kVoice, Ramp(3000), 0, false);
    m->Fade(MixerChannel::kMusic, -3000, 5000, false);
  }
  const auto expected = MixFrames(whole, 20000);
  std::vector<std::int16_t> got;
  // The pieces add up to 20000 frames. The first six make 1776, so the 5000-frame fade and the
  // 3000-frame voice both run across every call boundary, and the music wraps at about frame 13230
  // inside the last piece.
  for (int n : {1, 7, 255, 256, 257, 1000, 18224}) {
    const auto part = MixFrames(pieces, n);
    got.insert(got.end(), part.begin(), part.end());
  }
  EXPECT_EQ(got, expected);
}

TEST(MixerTest, FadesOverTheGivenFramesAndCanStop) {
  Mixer mixer;
  mixer.Play(MixerChannel::kMusic, Dc(1, kMixerRate, 100000, 10000), 0, true);
  mixer.Fade(MixerChannel::kMusic, -2000, 1000, false);
  auto out = MixFrames(mixer, 1100);
  // The volume moves by 2 per frame, about 7 in sample value here, so the tolerance allows for a
  // few frames of difference in where halfway falls.
  EXPECT_NEAR(out[2 * 499], 3162, 40);  // halfway in decibels: -10 dB
  EXPECT_EQ(out[2 * 999], 1000);
  EXPECT_EQ(out[2 * 1099], 1000);
  for (int i = 1; i < 1000; ++i) ASSERT_LE(out[2 * i], out[2 * (i - 1)]) << i;

  // Looping music does not end by itself, so the channel can only become idle because the last
  // argument asks the fade to stop it. The earlier fade passed false and the music played on.
  mixer.Fade(MixerChannel::kMusic, kSilentVolume, 300, true);
  out = MixFrames(mixer, 400);
  EXPECT_GT(out[0], 0);
  EXPECT_EQ(out[2 * 300], 0);
  EXPECT_FALSE(mixer.IsPlaying(MixerChannel::kMusic));
}

TEST(MixerTest, VolumeChangesGlideInsteadOfJumping) {
  Mixer mixer;
  mixer.Play(MixerChannel::kMusic, Dc(1, kMixerRate, 100000, 10000), 0, true);
  mixer.SetVolume(MixerChannel::kMusic, -2000);
  const auto out = MixFrames(mixer, Mixer::kVolumeGlideFrames + 10);
  // A jump would give 1000 in the first frame. The bound is below 10000 because that frame may
  // already include the first step of the glide.
  EXPECT_GT(out[0], 9000);
  EXPECT_EQ(out[2 * (Mixer::kVolumeGlideFrames - 1)], 1000);
  EXPECT_EQ(out[2 * (Mixer::kVolumeGlideFrames + 5)], 1000);
}

TEST(MixerTest, PausedSoundsKeepTheirPlace) {
  Mixer mixer;
  mixer.Play(MixerChannel::kVoice, Ramp(1000), 0, false);
  MixFrames(mixer, 100);
  mixer.Pause(MixerChannel::kVoice);
  // A paused channel still counts as playing. Its position holds at 100 while silence is mixed,
  // and frame 100 of the ramp, with value 1000, is the first one heard after Resume.
  EXPECT_TRUE(mixer.IsPlaying(MixerChannel::kVoice));
  EXPECT_TRUE(mixer.IsPaused(MixerChannel::kVoice));
  auto out = MixFrames(mixer, 50);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(mixer.PlayPosition(MixerChannel::kVoice), 100u);
  mixer.Resume(MixerChannel::kVoice);
  out = MixFrames(mixer, 1);
  EXPECT_EQ(out[0], 1000);
  mixer.Stop(MixerChannel::kVoice);
  EXPECT_FALSE(mixer.IsPlaying(MixerChannel::kVoice));
  EXPECT_EQ(mixer.PlayPosition(MixerChannel::kVoice), 0u);
}

TEST(MixerTest, RingRefillsAheadOfThePlayPosition) {
  // Music plays from a looping ring whose parts are rewritten while it runs.
  Mixer mixer;
  mixer.Play(MixerChannel::kMusic, Dc(2, kMixerRate, 400, 100, 100), 0, true);
  MixFrames(mixer, 150);
  const std::vector<std::int16_t> segment(2 * 200, 7);
  // Offsets count frames, and this write fills ring frames 200 to 399 exactly. The refused ones
  // run past the end, hold one and a half stereo frames, or name a channel with no sound.
  EXPECT_TRUE(mixer.WriteFrames(MixerChannel::kMusic, 200, segment));
  EXPECT_FALSE(mixer.WriteFrames(MixerChannel::kMusic, 201, segment));  // past the ring's end
  EXPECT_FALSE(mixer.WriteFrames(MixerChannel::kMusic, 0, {segment.data(), 3}));
  EXPECT_FALSE(mixer.WriteFrames(MixerChannel::kExtra, 0, segment));
  const auto out = MixFrames(mixer, 300);
  // Output frame 0 is ring frame 150, so frame 50 is ring frame 200, the first rewritten one.
  // Frame 250 wraps to ring frame 0, whose old value shows that the refused writes left no trace
  // there.
  EXPECT_EQ(out[2 * 49], 100);
  EXPECT_EQ(out[2 * 50], 7);
  EXPECT_EQ(out[2 * 249 + 1], 7);
  EXPECT_EQ(out[2 * 250], 100);
}

TEST(MixerTest, UnplayableSoundsLeaveTheChannelEmpty) {
  Mixer mixer;
  mixer.Play(MixerChannel::kExtra, Ramp(10), 0, false);
  // An unplayable sound still replaces what the channel held: the ramp must not play on.
  mixer.Play(MixerChannel::kExtra, PcmSound{}, 0, false);
  EXPECT_FALSE(mixer.IsPlaying(MixerChannel::kExtra));
  PcmSound quad = Dc(1, kMixerRate, 8, 1);
  // Eight samples make two whole frames of four channels, so only the channel count can be the
  // reason for refusal.
  quad.channels = 4;
  mixer.Play(MixerChannel::kExtra, quad, 0, false);
  EXPECT_FALSE(mixer.IsPlaying(MixerChannel::kExtra));
  EXPECT_EQ(MixFrames(mixer, 4), std::vector<std::int16_t>(8, 0));
}

TEST(MixerTest, TheEngineMayChangeChannelsWhileTheDeviceMixes) {
  Mixer mixer;
  std::atomic<bool> done{false};
  std::atomic<long> mixed{0};
  std::thread device([&] {
    std::vector<std::int16_t> out(2 * 512);
    while (!done) {
      mixer.Mix(out.data(), 512);
      ++mixed;
    }
  });
  const std::vector<std::int16_t> segment(2 * 1000, 3);
  // Runs for at least 300 rounds and until the device has mixed 50 times, since the engine side
  // could otherwise finish before the other thread gets going. What is heard depends on timing, so
  // the calls' results are not checked.
  for (int i = 0; i < 300 || mixed < 50; ++i) {
    mixer.Play(MixerChannel::kVoice, Ramp(200 + i), -i, false);
    mixer.Play(MixerChannel::kMusic, Dc(2, 22050, 4000, 100, -100), 0, true);
    mixer.WriteFrames(MixerChannel::kMusic, 1000, segment);
    mixer.Fade(MixerChannel::kMusic, -3000, 300, i % 2 == 0);
    mixer.SetVolume(MixerChannel::kVoice, -500);
    if (i % 7 == 0) mixer.StopAll();
    mixer.IsPlaying(MixerChannel::kVoice);
    mixer.PlayPosition(MixerChannel::kMusic);
  }
  done = true;
  // The thread uses the mixer and both atomics by reference, so it must end before they go out of
  // scope. Destroying a thread that is still joinable would also end the program.
  device.join();
  EXPECT_GE(mixed.load(), 50);
}

}  // namespace
}  // namespace tsumugi
