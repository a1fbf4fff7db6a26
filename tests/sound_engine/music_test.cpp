// The music channel on the timer's clock: streaming across the loop point, fades, play-once,
// the music switch and the start that waits for the window.

#include <gtest/gtest.h>

#include "core/system_variables.h"
#include "shell/questions.h"
#include "sound_game.h"

namespace tsumugi {
namespace {

using testing::SoundGame;
using testing::SoundMembers;

// The samples are interleaved left and right, so index / 2 is the frame: a first non-zero sample
// at index 7 gives frame 3. An all-silent buffer gives its frame count.
std::uint64_t FirstNonZero(const std::vector<std::int16_t>& samples) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != 0) return i / 2;
  }
  return samples.size() / 2;
}

// The output frame at which the track's first frame played.
std::uint64_t MusicStart(const SoundGame& game) {
  // The track is a sine that begins at zero, so its own leading silent frames are subtracted from
  // the first audible frame of the mix. This holds only if the music is the first thing to sound.
  return FirstNonZero(game.engine.platform.MixedAudio()) -
         FirstNonZero(SoundMembers::Get().music_first_pass);
}

// The click is due 10 ms ahead of the virtual clock, so it reaches the script only once the caller
// runs the engine on.
void Click(SoundGame& game) {
  game.engine.platform.QueueClick(game.engine.platform.Now() + 10, 400, 300);
}

// The click lets the script reach its second request for track 1. A restart there would shift
// every later sample, and the comparison below would fail at that frame.
TEST(Music, StreamsTheTrackSampleForSampleAcrossItsLoopPointAndIgnoresARepeat) {
  SoundGame game("@music 1\n一\\\n@music 1\n二\\\n");
  game.engine.RunUntil(1500);
  Click(game);
  game.engine.RunUntil(6000);  // past the loop point twice
  TForm1& f = game.f();
  EXPECT_EQ(f.vars.S[sys::kMusicRequested], 1);
  EXPECT_EQ(f.vars.S[sys::kMusicPlaying], 1);
  const std::uint64_t start = MusicStart(game);
  const std::vector<std::int16_t>& mixed = game.engine.platform.MixedAudio();
  // Keeps the loop below from passing on a short or empty mix. Five seconds cover the 2.5 s first
  // pass and two full rounds of the 1 s loop.
  ASSERT_GT(mixed.size() / 2, start + 5 * kMixerRate);
  const SoundMembers& m = SoundMembers::Get();
  for (std::uint64_t i = 0; start + i < mixed.size() / 2; ++i) {
    ASSERT_EQ(mixed[2 * (start + i)], m.MusicAt(i, 0)) << "frame " << i;
    ASSERT_EQ(mixed[2 * (start + i) + 1], m.MusicAt(i, 1)) << "frame " << i;
  }
}

TEST(Music, AFadeLowersTheVolumeEachTickFromWhereItIsAndStopsBelowMinus3000) {
  struct FadeCase {
    int music_volume;
    int step;
    // From -1000, four steps of 500 come to -3000; from -1, sixty steps of 50 come to -3001.
    std::uint32_t ticks;  // until the track stops
  };
  // From 0 the fade starts at -1: -501, ..., -3001 is the sixth tick.
  for (const FadeCase c : {FadeCase{0, 500, 6}, FadeCase{-1000, 500, 4}, FadeCase{0, 50, 60}}) {
    SCOPED_TRACE(c.step);
    SoundGame game("@music 1\n一\\\n@music -" + std::to_string(c.step) + "\n二\\\n");
    TForm1& f = game.f();
    f.settings.Vol3 = c.music_volume;
    game.engine.RunUntil(1000);
    Click(game);
    // SleepUntil only moves the clock, so the condition has to run the frame loop itself. Small
    // steps catch the fade on the tick where it begins, which the exact tick count below relies
    // on.
    ASSERT_TRUE(game.SleepUntil(
        [&] {
          game.engine.RunFor(1);
          return f.sound.fade_volume != 0;
        },
        200));
    // Both variables drop to 0 as the fade begins, while the channel is still sounding.
    EXPECT_EQ(f.vars.S[sys::kMusicPlaying], 0);
    EXPECT_EQ(f.vars.S[sys::kMusicRequested], 0);
    const std::uint32_t fade_tick = f.tick_counter;
    const std::uint64_t fade_frame = game.Frames();
    ASSERT_TRUE(game.SleepUntil(
        [&] {
          game.engine.RunFor(1);
          return !game.Playing(MixerChannel::kMusic);
        },
        5000));
    EXPECT_EQ(f.tick_counter - fade_tick, c.ticks);
    // Softer tick after tick (a step of 500 outweighs the track's own swell), then silence.
    const std::uint64_t tick = SoundGame::FrameAt(kTimerPeriodMs);
    // The step test sits in the loop condition, so the case with step 50 makes no comparison. The
    // first window begins one tick after the fade was seen, and the bound keeps both windows
    // within what was mixed by the stop.
    for (std::uint64_t from = fade_frame + tick; c.step >= 500 && from + 2 * tick < game.Frames();
         from += tick) {
      EXPECT_LT(game.Peak(from + tick, from + 2 * tick), game.Peak(from, from + tick) * 0.7);
    }
    const std::uint64_t stop = game.Frames();
    // Without more mixed audio the range from the stop would be empty, and an empty range has a
    // peak of 0 whatever the channel does.
    game.engine.RunFor(200);
    EXPECT_EQ(game.PeakSince(stop), 0);
  }
}

TEST(Music, PlayOnceFallsSilentAfterTheFirstPass) {
  SoundGame game("@music 1\n\\\n");
  TForm1& f = game.f();
  // Set before the engine runs, so the value is there when the script asks for the track. It has
  // turned to 2 by the time the single pass is over.
  f.vars.S[sys::kMusicOnce] = 1;
  game.engine.RunUntil(5000);
  EXPECT_EQ(f.vars.S[sys::kMusicOnce], 2);
  // The channel still counts as playing after the pass, so the silence has to be read from the
  // mix.
  EXPECT_TRUE(game.Playing(MixerChannel::kMusic));
  const std::uint64_t end = MusicStart(game) + SoundMembers::Get().music_first_pass.size() / 2;
  // The last 1000 frames hold about five cycles of the 220 Hz sine, so a pass cut short would show
  // as silence here.
  EXPECT_GT(game.Peak(end - 1000, end), 0);
  EXPECT_EQ(game.PeakSince(end), 0);
}

TEST(Music, ATrackAskedForInTheBackgroundStartsSoonAfterTheWindowIsActiveAgain) {
  SoundGame game("@music 1\n\\\n");
  TForm1& f = game.f();
  game.engine.platform.SetWindowActive(false);
  game.engine.RunUntil(1000);
  EXPECT_FALSE(game.Playing(MixerChannel::kMusic));
  // The variable already names the track although nothing sounds yet; it records the request, not
  // the state of the channel.
  EXPECT_EQ(f.vars.S[sys::kMusicPlaying], 1);

  game.engine.platform.SetWindowActive(true);
  const std::uint32_t active_tick = f.tick_counter;
  ASSERT_TRUE(game.SleepUntil(
      [&] {
        game.engine.RunFor(1);
        return game.Playing(MixerChannel::kMusic);
      },
      1000));
  // At least one tick must pass, so the start comes from the timer and not from the activation
  // itself.
  EXPECT_GE(f.tick_counter - active_tick, 1u);
  EXPECT_LE(f.tick_counter - active_tick, static_cast<std::uint32_t>(kPendingMusicTicks));
}

TEST(Music, AStopWhileTheStartIsPutOffCancelsIt) {
  SoundGame game("@music 1\n\\\n");
  TForm1& f = game.f();
  game.engine.platform.SetWindowActive(false);
  game.engine.RunUntil(500);
  // Called directly, without the script, after the request has been put off and before the window
  // is active again.
  SetMusic(f, 0);
  game.engine.platform.SetWindowActive(true);
  game.engine.RunFor(1000);
  EXPECT_FALSE(game.Playing(MixerChannel::kMusic));
  EXPECT_EQ(f.vars.S[sys::kMusicPlaying], 0);
}

TEST(Music, TheMusicSwitchStopsAndRestartsTheTrackAskedFor) {
  SoundGame game("@music 1\n\\\n");
  TForm1& f = game.f();
  f.settings.BGM_ENA = 0;
  game.engine.RunUntil(300);
  // The request is kept while the switch is off, which is how RestartMusic later knows the track
  // to start.
  EXPECT_EQ(f.vars.S[sys::kMusicRequested], 1);
  EXPECT_EQ(f.vars.S[sys::kMusicPlaying], 0);
  EXPECT_FALSE(game.Playing(MixerChannel::kMusic));

  f.settings.BGM_ENA = 1;
  // The clock is not run between this call and the checks, so the start must take effect within
  // the call; the stop further down is tested the same way.
  RestartMusic(f);
  EXPECT_TRUE(game.Playing(MixerChannel::kMusic));
  EXPECT_EQ(f.vars.S[sys::kMusicPlaying], 1);

  f.settings.BGM_ENA = 0;
  RestartMusic(f);
  EXPECT_FALSE(game.Playing(MixerChannel::kMusic));
  EXPECT_EQ(f.vars.S[sys::kMusicRequested], 1);
  EXPECT_EQ(f.vars.S[sys::kMusicPlaying], 0);
}

TEST(Music, AMissingTrackStopsTheOneBefore) {
  SoundGame game("@music 1\n一\\\n@music 7\n二\\\n");
  game.engine.RunUntil(500);
  ASSERT_TRUE(game.Playing(MixerChannel::kMusic));
  Click(game);
  game.engine.RunFor(200);
  // The music archive holds only M01, yet the variable takes the number 7, so it cannot be used to
  // tell whether a track sounds.
  EXPECT_EQ(game.f().vars.S[sys::kMusicPlaying], 7);
  EXPECT_FALSE(game.Playing(MixerChannel::kMusic));
}

TEST(Music, AnAnimationStreamTakesTheMusicChannelAndStopsOnlyItself) {
  SoundGame game("@music 1\n\\\n");
  game.engine.RunUntil(300);
  TForm1& f = game.f();
  const SoundMembers& m = SoundMembers::Get();
  StopAnimationMusic(f);  // the game's own music is not the animation's to stop
  EXPECT_TRUE(game.Playing(MixerChannel::kMusic));

  ASSERT_TRUE(StreamAnimationMusic(f, std::make_unique<MemoryByteSource>(m.music), m.music.size()));
  EXPECT_EQ(f.sound.music_source, kMusicAnimation);
  // Three seconds outlast the 2.5 s track, so the stream must also have looped.
  game.engine.RunFor(3000);  // refilled by the timer like any track
  EXPECT_TRUE(game.Playing(MixerChannel::kMusic));
  EXPECT_GT(game.PeakSince(game.Frames() - SoundGame::FrameAt(100)), 0);
  StopAnimationMusic(f);
  EXPECT_FALSE(game.Playing(MixerChannel::kMusic));

  const std::vector<std::uint8_t> damaged(48, 0);
  EXPECT_FALSE(
      StreamAnimationMusic(f, std::make_unique<MemoryByteSource>(damaged), damaged.size()));
  // A stream that fails to open leaves the channel with no owner.
  EXPECT_EQ(f.sound.music_source, kMusicNone);
}

TEST(Music, TheTitlesOwnTrackPlaysAgainAfterTheReturnToTheTitle) {
  // Both scripts ask for track 1. A repeated request for the track already playing is ignored, so
  // the title's request can start it again only if the return has cleared the old one.
  testing::Engine engine(
      testing::Scripts{{"main", "@music 1\n一\\\n"}, {"STITLE", "@music 1\nタイトル\\\n"}});
  testing::WriteSoundArchives(engine.dir());
  engine.platform.SetAudioDevice(true);
  ASSERT_TRUE(engine.Start().ok);
  engine.RunUntil(1500);
  TForm1& f = *engine.form;
  ASSERT_TRUE(f.sound.output->mixer().IsPlaying(MixerChannel::kMusic));
  ReturnToTitle(f);
  engine.RunFor(1500);
  EXPECT_EQ(f.script.saved.current_script_name, "STITLE");
  EXPECT_EQ(f.vars.S[sys::kMusicPlaying], 1);
  EXPECT_TRUE(f.sound.output->mixer().IsPlaying(MixerChannel::kMusic));
}

}  // namespace
}  // namespace tsumugi
