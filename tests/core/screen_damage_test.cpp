#include "core/screen_damage.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tsumugi {
namespace {

using Box = std::array<int, 4>;  // x, y, width, height

std::vector<Box> Boxes(const std::vector<PixelRect>& rects) {
  std::vector<Box> boxes;
  for (const PixelRect& r : rects) boxes.push_back({r.x, r.y, r.width, r.height});
  return boxes;
}

std::vector<Box> After(const std::vector<PixelRect>& added) {
  ScreenDamage damage(800, 600);
  damage.Clear();
  for (const PixelRect& r : added) damage.Add(r);
  return Boxes(damage.Rects());
}

TEST(ScreenDamage, StartsWithTheWholeScreen) {
  const ScreenDamage damage(800, 600);
  EXPECT_EQ(Boxes(damage.Rects()), (std::vector<Box>{{0, 0, 800, 600}}));
}

TEST(ScreenDamage, ClipsJoinsNeighboursAndKeepsDistantAreasApart) {
  const struct {
    const char* name;
    std::vector<PixelRect> added;
    std::vector<Box> rects;
  } cases[] = {
      {"outside or empty", {{800, 0, 10, 10}, {-20, -20, 20, 20}, {5, 5, 0, 9}}, {}},
      {"clipped", {{-10, 590, 30, 40}}, {{0, 590, 20, 10}}},
      // cells typed one after another along a line stay one rectangle
      {"typed line",
       {{44, 432, 24, 24}, {57, 432, 24, 24}, {70, 432, 24, 24}},
       {{44, 432, 50, 24}}},
      {"inside another", {{0, 0, 100, 100}, {10, 10, 5, 5}}, {{0, 0, 100, 100}}},
      // the line and the click-wait mark far from it are shown apart
      {"far apart",
       {{44, 432, 24, 24}, {740, 556, 24, 24}},
       {{44, 432, 24, 24}, {740, 556, 24, 24}}},
      // a rectangle that joins two others pulls them together
      {"bridge", {{0, 0, 10, 10}, {20, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 30, 10}}},
  };
  for (const auto& c : cases) EXPECT_EQ(After(c.added), c.rects) << c.name;
}

TEST(ScreenDamage, ManyScatteredAreasFoldIntoTheirBoundingBox) {
  std::vector<PixelRect> added;
  for (int i = 0; i <= static_cast<int>(ScreenDamage::kMaxRects); ++i) {
    added.push_back({i * 90, i * 60, 4, 4});
  }
  EXPECT_EQ(After(added), (std::vector<Box>{{0, 0, 724, 484}}));
}

}  // namespace
}  // namespace tsumugi
