#include "settings/config_screen.h"

#include <gtest/gtest.h>

#include <optional>

namespace tsumugi {
namespace {

// A layout whose rectangles overlap where the order of testing decides.
LayoutConfig Layout() {
  LayoutConfig c;
  c.CFG_WM_WIN = {10, 10, 60, 30};
  c.CFG_WM_FULL = {10, 10, 60, 30};  // under the window choice: never reached there
  c.CFG_DETAIL = {100, 10, 150, 30};
  c.CFG_DEFAULT = {200, 100, 260, 120};  // over the first volume bar
  c.CFG_VOL_BAR = {100, 20};
  c.cfg_vol_x = {200, 200, 200, 200};
  c.cfg_vol_y = {100, 130, 160, 190};
  c.CFG_AUTO = {0, 300, 100, 320};  // x1 0: the game has no auto slider
  c.CFG_RIGHT_CLICK = {30, 20, 400, 10, 440, 10, 480, 10, 520, 10, 560, 10};
  c.CFG_HSE = {20, 20, 0, 50, 430, 50, 0, 0, 0, 0, 0, 0};  // only the second mark exists
  c.CFG_SOUND = {20, 20, 600, 10, 600, 40, 600, 70, 600, 100};
  c.CFG_SHASEL_SIZE = {30, 20};
  c.cfg_shasel[1] = {400, 200, 440, 200, 480, 200};
  return c;
}

TEST(ConfigScreenHotspots, TheFirstHitInTheScreensOrderWins) {
  const LayoutConfig c = Layout();
  const struct {
    int x, y, hotspot;
  } cases[] = {
      {10, 10, kCfgWindow},       // shares its place with full screen, and comes first
      {59, 29, kCfgWindow},       // the last pixel inside
      {60, 29, kCfgNone},         // x2 is outside
      {120, 20, kCfgDetail},      //
      {210, 110, kCfgDefault},    // the all-defaults button is tested before the bars
      {270, 110, kCfgVolumeBar},  // bar 1 beside the button
      {250, 195, kCfgVolumeBar + 3},
      {50, 310, kCfgNone},  // the absent auto slider
      {445, 15, kCfgRightClick + 1},
      {565, 25, kCfgRightClick + 4},
      {5, 55, kCfgNone},  // a mark placed at x 0 is absent
      {435, 55, kCfgEffect + 1},
      {605, 105, kCfgSound + 3},
      {445, 205, kCfgPreset + 4},  // preset 2, choice 1
      {0, 0, kCfgNone},            // unset rectangles and choices left at 0, 0 are empty
  };
  for (const auto& c_ : cases) {
    EXPECT_EQ(ConfigHotspotAt(c, c_.x, c_.y), c_.hotspot) << c_.x << "," << c_.y;
  }
}

TEST(ConfigScreenSliders, VolumeAtBothEndsAndTheMiddle) {
  // A 100-pixel bar at x 200 with a 20-pixel knob: the knob's centre travels 80 pixels.
  const struct {
    int x;
    std::optional<int> volume;
  } cases[] = {{150, -3000}, {210, -3000}, {211, -2963}, {250, -1500},
               {289, -38},   {290, 0},     {400, 0}};
  for (const auto& c : cases) EXPECT_EQ(VolumeAtX(200, 100, 20, c.x), c.volume) << c.x;
}

TEST(ConfigScreenSliders, ABarNotWiderThanItsKnobIsInert) {
  EXPECT_EQ(VolumeAtX(200, 20, 20, 210), std::nullopt);
  EXPECT_EQ(VolumeAtX(200, 10, 20, 210), std::nullopt);
  // Its knob still has a place: the bar's left.
  EXPECT_EQ(VolumeKnobX(200, 20, 20, -1500), 200);
}

TEST(ConfigScreenSliders, KnobsStayOnTheirBar) {
  EXPECT_EQ(VolumeKnobX(200, 100, 20, 0), 280);
  EXPECT_EQ(VolumeKnobX(200, 100, 20, -1500), 240);
  EXPECT_EQ(VolumeKnobX(200, 100, 20, -3000), 200);
  // The settings dialog's range reaches -7500, far below the bar's.
  EXPECT_EQ(VolumeKnobX(200, 100, 20, -7500), 200);
}

TEST(ConfigScreenSliders, AutoSpeedAndItsKnob) {
  // 100 pixels for SPD_MAX 10: speed 10 at the left, 1 at the right.
  EXPECT_EQ(AutoKnobOffset(100, 10, 10), 0);
  EXPECT_EQ(AutoKnobOffset(100, 10, 5), 55);
  EXPECT_EQ(AutoKnobOffset(100, 10, 1), 99);
  EXPECT_EQ(AutoSpeedAtOffset(100, 10, 0), 10);
  EXPECT_EQ(AutoSpeedAtOffset(100, 10, 55), 5);
  EXPECT_EQ(AutoSpeedAtOffset(100, 10, 100), 1);
  EXPECT_EQ(AutoSpeedAtOffset(100, 10, -40), 10);
}

TEST(ConfigScreenSliders, AnAutoSliderThatCannotShowSpeedsIsInert) {
  EXPECT_EQ(AutoKnobOffset(100, 1, 1), std::nullopt);
  EXPECT_EQ(AutoSpeedAtOffset(100, 1, 50), std::nullopt);
  EXPECT_EQ(AutoSpeedAtOffset(9, 10, 5), std::nullopt);  // narrower than SPD_MAX pixels
}

}  // namespace
}  // namespace tsumugi
