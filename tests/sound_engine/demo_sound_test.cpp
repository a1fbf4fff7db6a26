// The demo game's sounds, heard while clicking through it with a sound device present.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "core/system_variables.h"
#include "sound_game.h"
#include "support/shell_command.h"

namespace tsumugi {
namespace {

using testing::Quote;

// The playthrough's input turns to the title menu after this.
constexpr std::uint32_t kBeforeTheTitle = 24900;

TEST(DemoSound, TheDemoPlaysMusicARainLoopAndVoicedLines) {
  const std::filesystem::path build = std::filesystem::path(TSUMUGI_TOOL_PATH).parent_path();
  testing::TempDir dir;
  const std::filesystem::path game = dir.path() / "game";
  const std::string command =
      "bash " + Quote(std::filesystem::path(TSUMUGI_SOURCE_DIR) / "demo/build-demo-game") + " " +
      Quote(build) + " " + Quote(game) + " >/dev/null";
  ASSERT_EQ(testing::RunCommand(command), 0)
      << "the demo game could not be built (are the demo generators built?)";

  HeadlessPlatform platform;
  platform.SetAudioDevice(true);
  EngineOptions options;
  options.game_dir = game;
  options.config_dir = dir.path() / "config";
  TForm1 f(platform, options);
  ASSERT_TRUE(FormCreate(f).ok);
  // The playthrough's clicks, through the choices and the village map, up to its return to
  // the title.
  std::string error;
  ASSERT_TRUE(platform.LoadInputFile(
      std::filesystem::path(TSUMUGI_SOURCE_DIR) / "tests/choices/demo_playthrough.input", &error))
      << error;

  std::set<std::string> voices_heard;
  bool rain_heard = false;
  bool music_throughout = true;
  while (platform.Now() < kBeforeTheTitle) {
    ProcessMessages(f);
    AppIdle(f);
    if (platform.Now() < 1000) continue;
    const Mixer& mixer = f.sound.output->mixer();
    music_throughout = music_throughout && f.vars.S[sys::kMusicPlaying] == 1 &&
                       mixer.IsPlaying(MixerChannel::kMusic);
    if (mixer.IsPlaying(MixerChannel::kVoice)) voices_heard.insert(f.sound.saved.last_voice);
    rain_heard = rain_heard || (f.sound.saved.loop_effect == "SEL01" &&
                                mixer.IsPlaying(MixerChannel::kLoopEffect));
  }
  EXPECT_TRUE(music_throughout);
  EXPECT_TRUE(rain_heard);
  EXPECT_EQ(voices_heard, (std::set<std::string>{"V001", "V002"}));
}

}  // namespace
}  // namespace tsumugi
