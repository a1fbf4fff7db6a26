/*
 * Runs the colour filters in place on small pictures and compares pixels with values worked out by
 * hand. The rotation is checked against a copy taken beforehand, since the filter overwrites its
 * input.
 */
#include "graphics/scene_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::PixelAt;
using testing::SolidPicture;

// Darkening scales by level / 16 and rounds down: 21 at level 8 gives 10. Sepia gives a quarter,
// three quarters and the whole of the grey: 15, 45 and 60.
TEST(SceneFilter, PerPixelFilters) {
  struct Case {
    int filter;
    int level;
    Bgr in;
    Bgr out;
  };
  const Case cases[] = {
      {kFilterNone, 0, {10, 20, 30}, {10, 20, 30}},
      {kFilterDarken, 8, {10, 21, 255}, {5, 10, 127}},
      {kFilterDarken, 16, {10, 21, 255}, {10, 21, 255}},
      {kFilterDarken, 0, {10, 21, 255}, {0, 0, 0}},
      {kFilterDarken, 32, {10, 200, 255}, {20, 255, 255}},  // saturates, never wraps
      {kFilterDarken, -4, {10, 200, 255}, {0, 0, 0}},
      {kFilterSepia, 0, {30, 60, 90}, {15, 45, 60}},  // grey 60
      {kFilterGrey, 0, {30, 60, 91}, {60, 60, 60}},
      {7, 0, {30, 60, 90}, {30, 60, 90}},
  };
  for (const Case& c : cases) {
    Picture picture = SolidPicture(3, 2, c.in);
    ApplyColourFilter(picture, c.filter, c.level);
    // The last pixel is read, so a filter that stops early fails.
    EXPECT_EQ(PixelAt(picture, 2, 1), c.out) << c.filter << " " << c.level;
  }
}

// An odd height has a middle row that must be reversed within itself.
TEST(SceneFilter, RotationMovesEveryPixelToItsOpposite) {
  for (const int height : {4, 5}) {
    Picture picture(7, height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      // So small a picture has fewer than 256 bytes, so no value repeats and a misplaced channel
      // shows.
      picture.pixels[i] = static_cast<std::uint8_t>(i);
    }
    const Picture before = picture;
    ApplyColourFilter(picture, kFilterRotate, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < 7; ++x) {
        ASSERT_EQ(PixelAt(picture, x, y), PixelAt(before, 6 - x, height - 1 - y)) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace tsumugi
