// tsumugi-tool movie writes a file the engine's movie decoder plays.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive/archive_fixture.h"
#include "image/png_io.h"
#include "platform/movie_decoder.h"
#include "sound/wav_io.h"
#include "support/picture_fixtures.h"
#include "tool_runner.h"

namespace tsumugi {
namespace {

// Both tracks last one second, 25 frames at 25 a second and 22050 mono samples at 22050 Hz, so
// every figure checked below can be worked out by hand.
TEST(MovieTool, FramesAndAMonoSoundBecomeAMovie) {
  testing::TempFolder dir;
  for (int i = 0; i < 25; ++i) {
    // The last frame gets 24 * 10 = 240, which still fits in a byte.
    const auto level = static_cast<std::uint8_t>(i * 10);
    ASSERT_TRUE(WritePng(dir.path() / ("f" + std::to_string(100 + i) + ".png"),
                         testing::SolidPicture(64, 48, {level, level, level})));
  }
  PcmSound sound;
  sound.channels = 1;
  sound.rate = 22050;
  sound.samples.assign(22050, 1000);
  testing::WriteFile(dir.path() / "s.wav", WriteWav(sound));
  std::vector<std::string> args = {"movie", "-o", "clip.mpg", "--sound", "s.wav"};
  for (int i = 0; i < 25; ++i) args.push_back("f" + std::to_string(100 + i) + ".png");
  const testing::ToolRun run = testing::RunTool(args, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::HasSubstr("25 frames at 25 a second"));

  auto decoder = MovieDecoder::Open(dir.path() / "clip.mpg");
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decoder->width(), 64);
  ASSERT_TRUE(decoder->has_audio());
  // Room for two seconds of stereo, two samples to a frame. The request is for twice what the clip
  // holds, so the count returned shows the real length: about 44100 frames, the mono sound having
  // come out at 44100 Hz.
  std::vector<std::int16_t> stereo(44100 * 4);
  const std::size_t frames = decoder->ReadAudio(stereo.data(), 44100 * 2);
  EXPECT_NEAR(static_cast<double>(frames), 44100.0, 2000.0);
  // 25 frames last 1000 ms, so 1100 lies past the end.
  EXPECT_FALSE(decoder->AdvanceTo(1100));

  // A frame rate of 7 is refused as a bad command line, hence 2.
  const testing::ToolRun bad =
      testing::RunTool({"movie", "f100.png", "-o", "x.mpg", "--fps", "7"}, dir.path());
  EXPECT_EQ(bad.exit_code, 2);
}

}  // namespace
}  // namespace tsumugi
