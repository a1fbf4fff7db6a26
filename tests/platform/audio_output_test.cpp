// The sound device of both platforms: the headless one renders exactly as its clock advances,
// the real one calls the source from SDL's audio thread until it is closed.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/headless_platform.h"
#include "platform/sdl_platform.h"

namespace tsumugi {
namespace {

// Numbers every frame it renders, so that gaps and repeats show.
class CountingSource final : public AudioSource {
 public:
  void RenderAudio(std::int16_t* stereo, int frames) override {
    for (int i = 0; i < frames; ++i) {
      stereo[2 * i] = static_cast<std::int16_t>(next_ & 0x7FFF);
      stereo[2 * i + 1] = static_cast<std::int16_t>(-(next_ & 0x7FFF));
      ++next_;
    }
    calls += 1;
  }
  std::atomic<int> calls = 0;

 private:
  std::uint32_t next_ = 0;
};

TEST(HeadlessAudio, RendersTheFramesThatVirtualTimeCoversAndNoMore) {
  HeadlessPlatform platform;
  CountingSource source;
  EXPECT_FALSE(platform.OpenAudio(source));  // no device unless asked for
  platform.SetAudioDevice(true);
  platform.Sleep(5);  // the device starts counting when it opens
  ASSERT_TRUE(platform.OpenAudio(source));
  platform.KeepMixedAudio(true);
  // Odd sleeps must not lose or gain frames to rounding: 1 ms is 44.1 frames.
  for (int i = 0; i < 1000; ++i) platform.Sleep(1 + i % 3);
  const std::uint64_t expected = std::uint64_t{1999} * kAudioRate / 1000;
  EXPECT_EQ(platform.AudioFrames(), expected);
  const std::vector<std::int16_t>& mixed = platform.MixedAudio();
  ASSERT_EQ(mixed.size(), 2 * expected);
  for (std::size_t i = 0; i < expected; ++i) {
    ASSERT_EQ(mixed[2 * i], static_cast<std::int16_t>(i & 0x7FFF)) << i;
    ASSERT_EQ(mixed[2 * i + 1], -static_cast<std::int16_t>(i & 0x7FFF)) << i;
  }

  platform.CloseAudio();
  const int calls = source.calls;
  platform.Sleep(100);
  EXPECT_EQ(source.calls, calls);
  EXPECT_FALSE(platform.AudioOpen());
}

TEST(SdlAudio, CallsTheSourceUntilClosed) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlPlatform platform;
  CountingSource source;
  ASSERT_TRUE(platform.OpenAudio(source));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (source.calls < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(source.calls, 3);
  platform.CloseAudio();
  const int calls = source.calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(source.calls, calls);
  // Without a window the game is never the active one.
  EXPECT_FALSE(platform.WindowActive());
}

}  // namespace
}  // namespace tsumugi
