// Which channel a sound goes to, when it is cut, how long it lasts and how loud it is, heard
// through the headless platform's sound device.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/system_variables.h"
#include "shell/state_dump.h"
#include "sound_game.h"

namespace tsumugi {
namespace {

using testing::SoundGame;
using testing::SoundMembers;

// The routing and stop-all tests walk this list, so a channel left out of it would be checked by
// neither.
constexpr MixerChannel kChannels[] = {MixerChannel::kVoice, MixerChannel::kEffect,
                                      MixerChannel::kLoopEffect, MixerChannel::kMusic,
                                      MixerChannel::kExtra};

// Searches five rows one at a time, so text broken across two rows is not found.
bool PageShows(SoundGame& game, const std::string& text) {
  for (int row = 0; row < 5; ++row) {
    if (game.engine.Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// The first output frame that is not silent.
std::uint64_t FirstSound(const SoundGame& game) {
  // The samples are interleaved stereo, so index / 2 is the frame: sample 7 belongs to frame 3. If
  // all is silent, the result is the number of frames so far.
  const std::vector<std::int16_t>& mixed = game.engine.platform.MixedAudio();
  for (std::size_t i = 0; i < mixed.size(); ++i) {
    if (mixed[i] != 0) return i / 2;
  }
  return mixed.size() / 2;
}

struct RouteCase {
  const char* what;
  const char* name;
  void (*configure)(Settings&);
  // What the call returns, which is not whether something plays: the damaged member gives 0 in
  // silence, while an unknown name or effects turned off give 1.
  int result;
  std::optional<MixerChannel> channel;  // none: nothing plays
  int peak;
};

// VX exists in more than one archive, and the settings decide which copy wins. Male voices are
// searched first; with CV2 at 0 the ordinary voice is used, and with CV1 at 0 the search falls
// through to the effect. The copies have different peaks, so loudness tells which one was played.
TEST(SoundChannels, EachNameGoesToTheChannelOfTheArchiveThatHoldsIt) {
  const RouteCase cases[] = {
      {"voice", "V001", [](Settings&) {}, 0, MixerChannel::kVoice, testing::kVoicePeak},
      {"male voices come first", "VX", [](Settings&) {}, 0, MixerChannel::kVoice,
       testing::kMaleVoicePeak},
      {"male voices off", "VX", [](Settings& s) { s.CV2 = 0; }, 0, MixerChannel::kVoice,
       testing::kQuietVoicePeak},
      {"voices off leaves the effect", "VX", [](Settings& s) { s.CV1 = 0; }, 0,
       MixerChannel::kEffect, testing::kEffectPeak},
      {"effect", "SE01", [](Settings&) {}, 0, MixerChannel::kEffect, testing::kEffectPeak},
      {"names in any case", "se01", [](Settings&) {}, 0, MixerChannel::kEffect,
       testing::kEffectPeak},
      {"effects off", "SE01", [](Settings& s) { s.SE_ENA = 0; }, 1, std::nullopt, 0},
      {"loop effect", "SEL01", [](Settings&) {}, 0, MixerChannel::kLoopEffect, testing::kLoopPeak},
      {"in no archive", "NOPE", [](Settings&) {}, 1, std::nullopt, 0},
      {"damaged member", "BAD", [](Settings&) {}, 0, std::nullopt, 0},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a game of its own, so settings and remembered names do not carry over. Its
    // script merely waits at the end of a page, which leaves the call below as the source of any
    // sound.
    SoundGame game("\\\n");
    game.engine.RunFor(100);
    ASSERT_TRUE(game.f().sound.ready);
    c.configure(game.f().settings);
    // Taken before the call, so the peak covers the sound from its first frame.
    const std::uint64_t from = game.Frames();
    EXPECT_EQ(PlaySoundByName(game.f(), c.name), c.result);
    game.engine.platform.Sleep(60);
    for (MixerChannel channel : kChannels) {
      // An empty optional equals no channel, so the cases without one require all of them to be
      // idle.
      EXPECT_EQ(game.Playing(channel), c.channel == channel) << static_cast<int>(channel);
    }
    if (c.peak == 0) {
      EXPECT_EQ(game.PeakSince(from), 0);
    } else {
      EXPECT_NEAR(game.PeakSince(from), c.peak, c.peak * 0.12);
    }
    // Just the looping effect is remembered under this name; voices and single effects leave it
    // empty.
    EXPECT_EQ(game.f().sound.saved.loop_effect,
              c.channel == MixerChannel::kLoopEffect ? c.name : "");
  }
}

TEST(SoundChannels, AVoiceEndsWhenItsSamplesHavePlayedAndReleasesTheVoiceWait) {
  SoundGame game("@cv V001\n@wait_v_end\n続き\\\n");
  game.engine.RunUntil(100);
  TForm1& f = game.f();
  ASSERT_TRUE(IsVoicePlaying(f));
  EXPECT_TRUE(f.script.voice_wait);
  EXPECT_FALSE(PageShows(game, "続き"));

  // 22,050 Hz doubled to the output rate: output frame 2k plays sample k, and the frame before
  // it is already halfway there.
  const std::vector<std::int16_t> voice = DecodeOgg(SoundMembers::Get().voice)->samples;
  std::uint64_t k = 0;
  while (k < voice.size() && voice[k] == 0) ++k;
  // Works back from the first audible frame to where the voice began. With k = 3, frame 5 is
  // already halfway from sample 2 to sample 3, so the voice began 2 * 3 - 1 = 5 frames earlier. If
  // sound is first heard at frame 1005, the start is 1000, and 8820 samples end at 1000 + 17640 =
  // 18640. With k = 0 nothing is taken off.
  const std::uint64_t end = FirstSound(game) - (k > 0 ? 2 * k - 1 : 0) + 2 * voice.size();
  ASSERT_TRUE(game.SleepUntil([&] { return !IsVoicePlaying(f); }, 1000));
  EXPECT_GE(game.Frames(), end);
  // The voice must be reported as ended within a millisecond of its last frame, neither cut short
  // nor held on.
  EXPECT_LT(game.Frames(), end + SoundGame::FrameAt(1) + 1);
  // Sound right up to the end and none after it shows that the channel stopped with the data and
  // not merely in its state.
  EXPECT_GT(game.Peak(end - 100, end), 0);
  EXPECT_EQ(game.PeakSince(end), 0);

  // The script wait is let go when the engine next runs and sees the voice gone, so give it time
  // before looking.
  game.engine.RunFor(150);
  EXPECT_FALSE(f.script.voice_wait);
  EXPECT_TRUE(PageShows(game, "続き"));

  // The replay key plays the same voice again.
  EXPECT_EQ(f.sound.saved.last_voice, "V001");
  const std::uint64_t replay = game.Frames();
  // Uses the remembered name, which outlives the end of the voice.
  ReplayLastVoice(f);
  game.engine.platform.Sleep(50);
  EXPECT_TRUE(IsVoicePlaying(f));
  EXPECT_NEAR(game.PeakSince(replay), testing::kVoicePeak, testing::kVoicePeak * 0.12);
}

TEST(SoundChannels, AClickCutsTheVoiceUnlessThePlayerKeepsIt) {
  for (const int cv_through : {0, 1}) {
    SCOPED_TRACE(cv_through);
    SoundGame game("@cv V001\n一頁目\\\n二頁目\\\n");
    game.engine.RunUntil(100);
    TForm1& f = game.f();
    // 0 lets the click that turns the page cut the voice, 1 lets it play on.
    f.settings.CV_THROUGH = cv_through;
    ASSERT_TRUE(IsVoicePlaying(f));
    const std::uint32_t click = game.engine.platform.Now() + 10;
    game.engine.platform.QueueClick(click, 400, 300);
    // About 170 ms into the game, well inside the 400 ms voice. If it is silent here, the click
    // stopped it and not its own end.
    game.engine.RunUntil(click + 60);
    ASSERT_TRUE(PageShows(game, "二頁目"));
    // The click reaches the engine within one frame-loop pass.
    const std::uint64_t after = SoundGame::FrameAt(click + 25);
    if (cv_through == 0) {
      EXPECT_FALSE(IsVoicePlaying(f));
      EXPECT_EQ(game.PeakSince(after), 0);
    } else {
      EXPECT_TRUE(IsVoicePlaying(f));
      EXPECT_GT(game.PeakSince(after), testing::kVoicePeak / 2);
    }
  }
}

// The page turns when both the countdown and the voice are done, so the later of the two sets the
// time. With the voice, speed 1 waits for 400 ms although 220 have been counted, and speed 9 waits
// for its 20 ticks of 55 ms, 1100 ms. Without a voice the 220 ms count alone.
TEST(SoundChannels, AutoModeTurnsThePageOnlyOnceTheVoiceHasEnded) {
  // Speed 1 counts down 4 ticks (220 ms), less than the voice's 400 ms; speed 9 counts 20.
  struct Case {
    const char* label;
    const char* script;
    int speed;
    std::uint32_t earliest_ms;  // the second page shows in [earliest, latest)
    std::uint32_t latest_ms;
  };
  const Case cases[] = {
      {"short countdown, voice", "@cv V001\n一頁目\\\n二頁目\\\n", 1, 400, 600},
      {"long countdown, voice", "@cv V001\n一頁目\\\n二頁目\\\n", 9, 20 * 55, 2000},
      {"short countdown, no voice", "一頁目\\\n二頁目\\\n", 1, 4 * 55, 6 * 55 + 40},
  };
  for (const Case& c : cases) {
    SoundGame game(c.script);
    game.f().vars.S[sys::kAutoSpeed] = c.speed;
    std::uint32_t turned = 0;
    // Looks every 5 ms and keeps the first time the second page is seen. If it never turns within
    // 3 seconds, the value stays 0 and fails the lower bound.
    for (std::uint32_t ms = 0; ms < 3000 && turned == 0; ms += 5) {
      game.engine.RunUntil(ms);
      if (PageShows(game, "二頁目")) turned = ms;
    }
    EXPECT_GE(turned, c.earliest_ms) << c.label;
    EXPECT_LT(turned, c.latest_ms) << c.label;
  }
}

TEST(SoundChannels, ALoopingEffectLoopsUntilStoppedAndStartsAgain) {
  SoundGame game("@seloop SEL01\n一\\\n@seoff\n二\\\n@seloop sel01\n三\\\n");
  Platform& platform = game.engine.platform;
  game.engine.RunUntil(500);  // five lengths of the loop
  TForm1& f = game.f();
  EXPECT_TRUE(game.Playing(MixerChannel::kLoopEffect));
  // The window is 100 ms, one full length of the loop, so it holds the loudest part wherever the
  // loop stands.
  EXPECT_NEAR(game.Peak(SoundGame::FrameAt(400), SoundGame::FrameAt(500)), testing::kLoopPeak,
              testing::kLoopPeak * 0.12);
  EXPECT_EQ(f.sound.saved.loop_effect, "SEL01");
  EXPECT_FALSE(IsVoicePlaying(f));  // a loop does not hold a voice wait

  game.engine.platform.QueueClick(platform.Milliseconds() + 10, 400, 300);
  game.engine.RunFor(100);
  ASSERT_TRUE(PageShows(game, "二"));
  EXPECT_FALSE(game.Playing(MixerChannel::kLoopEffect));
  EXPECT_EQ(f.sound.saved.loop_effect, "");
  // Covers the last 50 of the 100 ms just run. The click came at 10 ms, which leaves 40 ms for it
  // to arrive and for the effect to stop.
  EXPECT_EQ(game.PeakSince(game.Frames() - SoundGame::FrameAt(50)), 0);

  game.engine.platform.QueueClick(platform.Milliseconds() + 10, 400, 300);
  game.engine.RunFor(300);
  ASSERT_TRUE(PageShows(game, "三"));
  EXPECT_TRUE(game.Playing(MixerChannel::kLoopEffect));
  // The script wrote sel01, but the name is remembered in upper case.
  EXPECT_EQ(f.sound.saved.loop_effect, "SEL01");
  EXPECT_GT(game.PeakSince(game.Frames() - SoundGame::FrameAt(100)), testing::kLoopPeak / 2);
}

TEST(SoundChannels, VolumesAreHundredthsOfADecibel) {
  struct VolumeCase {
    const char* what;
    void (*set)(TForm1&);
    const char* sound;
    int peak;
    // The linear factor for the volume, 10 to the power of hundredths / 2000: -600 gives 0.501,
    // -1000 gives 0.316 and -2000 gives 0.1.
    double gain;
  };
  const VolumeCase cases[] = {
      {"voice -6 dB", [](TForm1& f) { f.settings.Vol1 = -600; }, "V001", testing::kVoicePeak,
       0.501},
      {"effect -10 dB", [](TForm1& f) { f.settings.Vol2 = -1000; }, "SE01", testing::kEffectPeak,
       0.316},
      {"loop -20 dB", [](TForm1& f) { f.settings.Vol2 = -2000; }, "SEL01", testing::kLoopPeak, 0.1},
      {"master -6 dB", [](TForm1& f) { f.sound.master_volume = -600; }, "V001", testing::kVoicePeak,
       0.501},
      {"muted", [](TForm1& f) { MuteMaster(f); }, "V001", testing::kVoicePeak, 0},
      {"unmuted", [](TForm1& f) { MuteMaster(f), UnmuteMaster(f); }, "V001", testing::kVoicePeak,
       1},
  };
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(c.what);
    SoundGame game("\\\n");
    game.engine.RunFor(100);
    TForm1& f = game.f();
    c.set(f);
    // The settings are written directly above, so they must be passed on before the sound starts.
    ApplyVolumes(f);
    PlaySoundByName(f, c.sound);
    const std::uint64_t from = game.Frames() + SoundGame::FrameAt(10);  // past the glide
    game.engine.platform.Sleep(60);
    // The extra 1 keeps a tolerance when the expected peak is 0, as in the muted case.
    EXPECT_NEAR(game.PeakSince(from), c.peak * c.gain, c.peak * c.gain * 0.12 + 1);
  }
}

TEST(SoundChannels, InTheBackgroundNothingStartsAndTheOutputFollowsTheFocusSetting) {
  for (const int keep_sound : {0, 1}) {
    SCOPED_TRACE(keep_sound);
    SoundGame game("@seloop SEL01\n\\\n");
    game.engine.RunUntil(200);
    TForm1& f = game.f();
    f.settings.DirectSoundGlobal = keep_sound;
    game.engine.platform.SetWindowActive(false);
    // Returns 0 as if it had played, because the name was found; the next check shows that the
    // channel stayed idle.
    EXPECT_EQ(PlaySoundByName(f, "SE01"), 0);
    EXPECT_FALSE(game.Playing(MixerChannel::kEffect));
    // The settings dialog's voice test plays although the dialog is in front.
    EXPECT_EQ(PlaySoundByName(f, "SAMPLECV"), 0);
    EXPECT_TRUE(game.Playing(MixerChannel::kVoice));

    game.engine.RunFor(100);  // a timer tick notices the lost focus
    const std::uint64_t from = game.Frames();
    game.engine.RunFor(100);
    // The setting decides whether the output stays audible without focus: 0 silences it, 1 keeps
    // it.
    EXPECT_EQ(game.PeakSince(from) > 0, keep_sound == 1);

    game.engine.platform.SetWindowActive(true);
    game.engine.RunFor(100);
    const std::uint64_t back = game.Frames();
    game.engine.RunFor(100);
    // Sound returns with no new script command, so losing the focus did not end the loop for good.
    EXPECT_GT(game.PeakSince(back), 0);
  }
}

// Without a device the bookkeeping goes on as usual: the voice name is remembered, the return
// values still tell found from not found, and the music variable is set. The voice wait must not
// hold, since no voice would ever end to release it.
TEST(SoundChannels, WithoutADeviceTheGameRunsSilently) {
  SoundGame game("@cv V001\n@wait_v_end\n続き\\\n", /*with_device=*/false);
  game.engine.RunUntil(100);
  TForm1& f = game.f();
  EXPECT_FALSE(f.sound.ready);
  EXPECT_FALSE(IsVoicePlaying(f));
  EXPECT_FALSE(f.script.voice_wait);
  EXPECT_TRUE(PageShows(game, "続き"));
  EXPECT_EQ(f.sound.saved.last_voice, "V001");
  EXPECT_EQ(PlaySoundByName(f, "V001"), 0);
  EXPECT_EQ(PlaySoundByName(f, "NOPE"), 1);
  EXPECT_TRUE(SoundExists(f, "SEL01"));
  SetMusic(f, 1);
  EXPECT_EQ(f.vars.S[sys::kMusicPlaying], 1);
  // Must cope with music marked as playing while there is no output to feed.
  PollMusicStream(f);
  EXPECT_TRUE(game.engine.platform.MixedAudio().empty());
}

TEST(SoundChannels, StopAllChannelsSilencesEverythingButKeepsTheNamesToRestore) {
  SoundGame game("@music 1\n@seloop SEL01\n@cv V001\n@se SE01\n\\\n");
  game.engine.RunUntil(200);
  TForm1& f = game.f();
  const auto dump = nlohmann::json::parse(DumpState(f, 0));
  EXPECT_EQ(dump["music_playing"], 1);
  EXPECT_EQ(dump["voice_playing"], true);
  EXPECT_EQ(dump["loop_effect"], "SEL01");
  EXPECT_EQ(dump["last_voice"], "V001");

  StopAllChannels(f);
  for (MixerChannel channel : kChannels) EXPECT_FALSE(game.Playing(channel));
  const std::uint64_t from = game.Frames();
  game.engine.RunFor(200);
  // Running the engine on for 200 ms shows that the music and the loop are not started again by
  // themselves, although their state below still names them.
  EXPECT_EQ(game.PeakSince(from), 0);
  EXPECT_EQ(f.vars.S[sys::kMusicPlaying], 1);
  EXPECT_EQ(f.sound.saved.loop_effect, "SEL01");
}

TEST(SoundChannels, AnimationSoundPlaysOnceOnTheExtraChannel) {
  SoundGame game("\\\n");
  game.engine.RunFor(100);
  TForm1& f = game.f();
  const SoundMembers& m = SoundMembers::Get();
  PlayAnimationSound(f, m.music);
  EXPECT_TRUE(game.Playing(MixerChannel::kExtra));
  // Longer than the sound lasts, so a channel still busy here would mean that it loops.
  game.engine.RunFor(2600);
  EXPECT_FALSE(game.Playing(MixerChannel::kExtra));

  // A damaged file plays nothing and leaves the channel as it was.
  PlayAnimationSound(f, std::vector<std::uint8_t>(100, 0x57));
  EXPECT_FALSE(game.Playing(MixerChannel::kExtra));
  PlayAnimationSound(f, m.music);
  // Follows a fresh start, so it is this call that empties the channel and not the end of the
  // sound.
  StopAnimationSound(f);
  EXPECT_FALSE(game.Playing(MixerChannel::kExtra));
}

}  // namespace
}  // namespace tsumugi
