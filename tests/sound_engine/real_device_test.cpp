// The engine on SDL's real audio thread (with SDL's dummy drivers): sounds play in real time
// and the engine can go while the device is still mixing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sdl_platform.h"
#include "sound_game.h"

namespace tsumugi {
namespace {

TEST(RealDevice, AVoicePlaysInRealTimeAndTheEngineClosesTheDeviceBeforeItGoes) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::TempDir dir;
  testing::WriteGame(dir.path(), {{"main", "\\\n"}});
  testing::WriteSoundArchives(dir.path());
  SdlPlatform platform;
  ASSERT_TRUE(platform.Open()) << platform.LastError();
  EngineOptions options;
  options.game_dir = dir.path();
  options.config_dir = dir.path() / "config";
  auto f = std::make_unique<TForm1>(platform, options);
  ASSERT_TRUE(FormCreate(*f).ok);
  const auto start = std::chrono::steady_clock::now();
  const auto run_for = [&](std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
      ProcessMessages(*f);
      AppIdle(*f);
    }
  };
  run_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(f->sound.ready);

  // The settings dialog's test voice plays whichever window is in front.
  ASSERT_EQ(PlaySoundByName(*f, "SAMPLECV"), 0);
  EXPECT_TRUE(IsVoicePlaying(*f));
  const auto played = std::chrono::steady_clock::now();
  while (IsVoicePlaying(*f) && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    run_for(std::chrono::milliseconds(10));
  }
  const auto lasted = std::chrono::steady_clock::now() - played;
  EXPECT_FALSE(IsVoicePlaying(*f));
  EXPECT_GT(lasted, std::chrono::milliseconds(300));  // the voice is 0.4 s long
  PlaySoundByName(*f, "SAMPLECV");
  f.reset();  // while the device mixes
}

}  // namespace
}  // namespace tsumugi
