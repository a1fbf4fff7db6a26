/*
 * Checks how an 800 by 600 game screen is fitted into a window area and how points are carried
 * between the two. The first test covers the fit itself; the other two start from a fixed placed
 * rectangle, so they exercise the point mapping in both directions without depending on the fit.
 */
#include "platform/screen_fit.h"

#include <gtest/gtest.h>

namespace tsumugi {
namespace {

struct FitCase {
  ScreenRect area;
  ScreenRect expected;
};

TEST(ScreenFitTest, KeepsTheAspectAndCentres) {
  // The smaller of the two ratios sets the scale. For 1920 by 1080 that is 1080 / 600 = 1.8, so
  // the width becomes 1440 and x is (1920 - 1440) / 2 = 240.
  const FitCase cases[] = {
      {{0, 0, 800, 600}, {0, 0, 800, 600}},        // exact
      {{0, 22, 800, 600}, {0, 22, 800, 600}},      // below a menu bar
      {{0, 0, 1920, 1080}, {240, 0, 1440, 1080}},  // wide desktop: bars left and right
      {{0, 0, 800, 1000}, {0, 200, 800, 600}},     // tall window: bars above and below
      {{0, 0, 1024, 768}, {0, 0, 1024, 768}},
      {{0, 0, 801, 600}, {0, 0, 800, 600}},  // odd extra pixel stays a border
      {{10, 10, 0, 600}, {10, 10, 0, 0}},    // minimised
  };
  for (const FitCase& c : cases) {
    const ScreenRect r = FitGameScreen(c.area, 800, 600);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

TEST(ScreenFitTest, MapsWindowPositionsToGamePixels) {
  const ScreenRect placed{240, 0, 1440, 1080};  // 1.8 times the game screen
  struct Case {
    int x, y;
    std::optional<std::pair<int, int>> game;
  };
  // The far edges are exclusive: 240 + 1440 = 1680 is already bar. Positions round down, so 241
  // gives 1 / 1.8 = 0.56, pixel 0.
  const Case cases[] = {
      {240, 0, std::pair{0, 0}},       {1679, 1079, std::pair{799, 599}}, {241, 1, std::pair{0, 0}},
      {960, 540, std::pair{400, 300}}, {239, 500, std::nullopt},  // left bar
      {1680, 500, std::nullopt},                                  // right bar
      {500, 1080, std::nullopt},       {500, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<GamePoint> p = WindowToGame(placed, 800, 600, c.x, c.y);
    ASSERT_EQ(p.has_value(), c.game.has_value()) << c.x << "," << c.y;
    if (p) {
      EXPECT_EQ(p->x, c.game->first);
      EXPECT_EQ(p->y, c.game->second);
    }
  }
  const GamePoint left_above = WindowToGameClamped(placed, 800, 600, -50, -50);
  EXPECT_EQ(left_above.x, 0);
  EXPECT_EQ(left_above.y, 0);
  const GamePoint right_below = WindowToGameClamped(placed, 800, 600, 5000, 5000);
  EXPECT_EQ(right_below.x, 799);
  EXPECT_EQ(right_below.y, 599);
}

TEST(ScreenFitTest, GamePixelsMapBackToTheirWindowPosition) {
  const ScreenRect placed{0, 22, 1000, 750};
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{799, 599}, std::pair{123, 456}}) {
    // At a scale of 1.25 pixel 123 starts at 153.75. The result has to be rounded up to 154,
    // because 153 / 1.25 = 122.4 would come back as pixel 122.
    const GamePoint w = GameToWindow(placed, 800, 600, x, y);
    const std::optional<GamePoint> back = WindowToGame(placed, 800, 600, w.x, w.y);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, x);
    EXPECT_EQ(back->y, y);
  }
}

}  // namespace
}  // namespace tsumugi
