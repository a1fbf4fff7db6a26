#pragma once
// A small game with a sound in every archive the engine plays from, run on a headless platform
// that has a sound device and keeps everything it mixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "sound/ogg_decoder.h"
#include "sound/ogg_encoder.h"
#include "sound/sound_engine.h"
#include "sound/wady_encoder.h"
#include "sound/wady_stream.h"
#include "support/engine_harness.h"

namespace tsumugi::testing {

inline PcmSound Sine(int channels, int rate, double seconds, double hz, double amplitude) {
  PcmSound sound;
  sound.channels = channels;
  sound.rate = rate;
  const auto frames = static_cast<std::size_t>(seconds * rate);
  for (std::size_t i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) sound.samples.push_back(static_cast<std::int16_t>(v));
  }
  return sound;
}

// Peaks of the sounds, far enough apart to tell from the mix which one played.
inline constexpr int kVoicePeak = 12000;
inline constexpr int kMaleVoicePeak = 16000;
inline constexpr int kQuietVoicePeak = 4000;
inline constexpr int kEffectPeak = 8000;
inline constexpr int kLoopPeak = 6000;

// Every member, encoded once for the whole test program.
struct SoundMembers {
  std::vector<std::uint8_t> voice;        // 0.4 s
  std::vector<std::uint8_t> male_voice;   // loud
  std::vector<std::uint8_t> quiet_voice;  // the same name in the first voice archive
  std::vector<std::uint8_t> effect;       // 0.2 s
  std::vector<std::uint8_t> loop;         // 0.1 s
  std::vector<std::uint8_t> music;        // 2.5 s, looping back to 1.5 s
  std::vector<std::int16_t> music_first_pass;
  static constexpr std::size_t kMusicLoopStart = 66150;

  static const SoundMembers& Get() {
    static const SoundMembers members;
    return members;
  }

  // The music as it should sound at output frame `frame` of the track, looping forever.
  std::int16_t MusicAt(std::size_t frame, int channel) const {
    const std::size_t frames = music_first_pass.size() / 2;
    if (frame >= frames) frame = kMusicLoopStart + (frame - frames) % (frames - kMusicLoopStart);
    return music_first_pass[2 * frame + channel];
  }

 private:
  SoundMembers() {
    voice = *EncodeOgg(Sine(1, 22050, 0.4, 440, kVoicePeak), 0.6f);
    male_voice = *EncodeOgg(Sine(1, 22050, 0.4, 330, kMaleVoicePeak), 0.6f);
    quiet_voice = *EncodeOgg(Sine(1, 22050, 0.4, 550, kQuietVoicePeak), 0.6f);
    effect = EncodeWadyBlock(Sine(1, 22050, 0.2, 660, kEffectPeak))->bytes;
    loop = EncodeWadyBlock(Sine(2, 44100, 0.1, 300, kLoopPeak))->bytes;
    PcmSound track;
    track.channels = 2;
    track.rate = kMixerRate;
    const PcmSound sine = Sine(2, kMixerRate, 2.5, 220, 9000);
    track.samples = sine.samples;
    // A rising envelope, so that the loop point is audible in the samples.
    for (std::size_t i = 0; i < track.samples.size(); ++i) {
      track.samples[i] =
          static_cast<std::int16_t>(track.samples[i] * (0.3 + 0.7 * i / track.samples.size()));
    }
    music = EncodeWadyStream(track, kMusicLoopStart)->bytes;
    music_first_pass = DecodeWadyStreamFile(music)->samples;
  }
};

// Voices: V001 and the settings dialog's SAMPLECV in kv_ogg1; VX in kv_ogg1 (quiet), kv_ogg2
// (loud) and kv_se0 (an effect). Effects: SE01, a damaged BAD, and SEH1X and SEH2X of effect
// categories 1 and 2 in kv_se0; the loops SEL01 and two level variants of a category-4 loop in
// kv_se2. Music: M01.
inline void WriteSoundArchives(const std::filesystem::path& dir) {
  const SoundMembers& m = SoundMembers::Get();
  const std::vector<std::uint8_t> damaged(64, 0x55);
  ASSERT_TRUE(WriteArchive(dir / "kv_ogg1.kvl",
                           {{"V001", m.voice}, {"VX", m.quiet_voice}, {"SAMPLECV", m.voice}},
                           IndexLayout::kB));
  ASSERT_TRUE(WriteArchive(dir / "kv_ogg2.kvl", {{"VX", m.male_voice}}, IndexLayout::kB));
  ASSERT_TRUE(WriteArchive(dir / "kv_se0.kvl",
                           {{"SE01", m.effect},
                            {"VX", m.effect},
                            {"BAD", damaged},
                            {"SEH1X", m.effect},
                            {"SEH2X", m.effect}},
                           IndexLayout::kB));
  ASSERT_TRUE(WriteArchive(dir / "kv_se2.kvl",
                           {{"SEL01", m.loop}, {"SEH4LOOP2A1", m.loop}, {"SEH4LOOP2A3", m.loop}},
                           IndexLayout::kB));
  ASSERT_TRUE(WriteArchive(dir / "kv_bgm.kvl", {{"M01", m.music}}, IndexLayout::kB));
}

class SoundGame {
 public:
  explicit SoundGame(const std::string& main_script, bool with_device = true)
      : SoundGame(Scripts{{"main", main_script}}, {}, with_device) {}
  // A game with its own scripts (and `_config`) and pictures.
  SoundGame(const Scripts& scripts, const Pictures& pictures, bool with_device = true)
      : engine(scripts, pictures) {
    WriteSoundArchives(engine.dir());
    engine.platform.SetAudioDevice(with_device);
    engine.platform.KeepMixedAudio(true);
    EXPECT_TRUE(engine.Start().ok);
  }

  TForm1& f() { return *engine.form; }
  Mixer& mixer() { return f().sound.output->mixer(); }
  bool Playing(MixerChannel channel) { return mixer().IsPlaying(channel); }

  // The output frame that plays at `ms` of virtual time (the device opens with the game).
  static std::uint64_t FrameAt(std::uint32_t ms) { return std::uint64_t{ms} * kMixerRate / 1000; }
  std::uint64_t Frames() const { return engine.platform.AudioFrames(); }

  // The largest sample, left or right, of the mix over frames [from, to).
  int Peak(std::uint64_t from, std::uint64_t to) const {
    const std::vector<std::int16_t>& mixed = engine.platform.MixedAudio();
    to = std::min<std::uint64_t>(to, mixed.size() / 2);
    int peak = 0;
    for (std::uint64_t i = 2 * from; i < 2 * to; ++i) peak = std::max(peak, std::abs(mixed[i]));
    return peak;
  }
  int PeakSince(std::uint64_t from) const { return Peak(from, Frames()); }

  // Advances the virtual clock by single milliseconds until `done`, at most `limit_ms`.
  template <typename Done>
  bool SleepUntil(Done done, std::uint32_t limit_ms) {
    for (std::uint32_t i = 0; i < limit_ms; ++i) {
      if (done()) return true;
      engine.platform.Sleep(1);
    }
    return done();
  }

  Engine engine;
};

}  // namespace tsumugi::testing
