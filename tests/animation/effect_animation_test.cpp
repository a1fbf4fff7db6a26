// @efxanim: masked pictures over the display, one a period, until a number is missing.

#include <gtest/gtest.h>

#include <vector>

#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::Pictures;
using testing::Scripts;
using testing::SolidPicture;

// Colour on the left half, mask on the right half.
Picture EffectFrame(int width, int height, Bgr colour, std::uint8_t mask) {
  Picture picture = SolidPicture(width, height, colour);
  for (int y = 0; y < height; ++y) std::fill_n(picture.Row(y) + width / 2 * 3, width / 2 * 3, mask);
  return picture;
}

Bgr ScreenPixel(const HeadlessSnapshot& shot, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)) * 3;
  return {shot.screen[at], shot.screen[at + 1], shot.screen[at + 2]};
}

TEST(EffectAnimation, FramesShowOnePeriodEachUntilOneIsMissing) {
  // FX_002 is missing; FX_001 is smaller than the screen and blends only where it has pixels.
  Engine engine(Scripts{{"main", "@gra A01,4\n@efxanim FX,40\n!V001=1\n"}},
                Pictures{{"A01", SolidPicture(800, 600, {100, 100, 100})},
                         {"FX_000", EffectFrame(1600, 600, {0, 0, 255}, 255)},
                         {"FX_001", EffectFrame(400, 300, {255, 0, 0}, 255)},
                         {"FX_003", EffectFrame(1600, 600, {0, 255, 0}, 255)}});
  ASSERT_TRUE(engine.Start().ok);
  std::string error;
  ASSERT_TRUE(
      engine.platform.LoadInputText("50 snapshot b\n90 snapshot c\n130 snapshot d\n", &error));
  engine.RunUntil(300);
  const std::vector<HeadlessSnapshot> shots = engine.platform.TakeSnapshots();
  ASSERT_EQ(shots.size(), 3u);
  // The effect starts with the runner's first pass, at 20 ms: frames at 20 and 60 ms.
  EXPECT_EQ(ScreenPixel(shots[0], 400, 300), (Bgr{0, 0, 254})) << "FX_000";
  EXPECT_EQ(ScreenPixel(shots[1], 100, 100), (Bgr{254, 0, 0})) << "FX_001";
  EXPECT_EQ(ScreenPixel(shots[1], 300, 100), (Bgr{100, 100, 100})) << "past FX_001's width";
  EXPECT_EQ(ScreenPixel(shots[2], 100, 100), (Bgr{100, 100, 100})) << "the display again";
  EXPECT_EQ(engine.form->vars.V[1], 1);
  EXPECT_EQ(testing::PixelAt(engine.form->screens.display, 100, 100), (Bgr{100, 100, 100}));
}

}  // namespace
}  // namespace tsumugi
