// Stretched copies: every target pixel takes the nearest source pixel, and what lies outside
// either picture is left alone.

#include "image/picture_copy.h"

#include <gtest/gtest.h>

#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::PixelAt;

// 2 x 2: red, green / blue, white.
Picture Quadrants() {
  Picture picture(2, 2);
  const std::array<Bgr, 4> colours = {Bgr{0, 0, 255}, Bgr{0, 255, 0}, Bgr{255, 0, 0},
                                      Bgr{255, 255, 255}};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    std::copy(colours[i].begin(), colours[i].end(), picture.pixels.begin() + i * 3);
  }
  return picture;
}

TEST(StretchArea, EnlargesShrinksAndLeavesWhatLiesOutside) {
  const Picture from = Quadrants();
  const Bgr grey{9, 9, 9};
  struct Case {
    const char* name;
    PixelRect area, into;
    std::vector<std::pair<std::array<int, 2>, Bgr>> expected;  // target pixel -> colour
  };
  const std::vector<Case> cases = {
      {"doubled",
       {0, 0, 2, 2},
       {1, 1, 4, 4},
       {{{1, 1}, {0, 0, 255}},
        {{2, 2}, {0, 0, 255}},
        {{3, 2}, {0, 255, 0}},
        {{4, 4}, {255, 255, 255}},
        {{0, 0}, grey},
        {{5, 5}, grey}}},
      {"shrunk", {0, 0, 2, 2}, {0, 0, 1, 1}, {{{0, 0}, {0, 0, 255}}, {{1, 1}, grey}}},
      {"one quadrant",
       {1, 1, 1, 1},
       {0, 0, 3, 3},
       {{{0, 0}, {255, 255, 255}}, {{2, 2}, {255, 255, 255}}}},
      // The area's left column lies outside the source: its share of the target stays grey.
      {"partly outside",
       {-1, 0, 2, 2},
       {0, 0, 4, 2},
       {{{0, 0}, grey}, {{1, 1}, grey}, {{2, 0}, {0, 0, 255}}, {{3, 1}, {255, 0, 0}}}},
      {"into the target's edge",
       {0, 0, 2, 2},
       {5, 5, 4, 4},
       {{{5, 5}, {0, 0, 255}}, {{4, 4}, grey}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture to = testing::SolidPicture(6, 6, grey);
    StretchArea(from, c.area, to, c.into);
    for (const auto& [at, colour] : c.expected) {
      EXPECT_EQ(PixelAt(to, at[0], at[1]), colour) << at[0] << "," << at[1];
    }
  }
}

}  // namespace
}  // namespace tsumugi
