/*
 * Checks the masked drawing functions byte by byte, for masks beside, below, apart from or
 * elsewhere in the colour picture. Each result byte follows (s * m + d * (255 - m)) >> 8, so even
 * a full mask loses one level and a zero mask darkens the target by one. Groups of eight zero mask
 * bytes are skipped, which is why untouched and darkened pixels can stand side by side in one row.
 * The parameterised test covers clipping for three layouts, and the later tests cover blending,
 * stacked masks, partial areas and malformed input.
 */
#include "image/masked_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sample_pictures.h"

namespace tsumugi {
namespace {

using testing::MakePicture;

// SourceByte gives 20 to 20 + 20 + 45 + 2 = 87 over the source's area, so a drawn byte can never
// be mistaken for this value.
constexpr std::uint8_t kBackground = 100;

Picture Filled(int width, int height, std::uint8_t value) {
  Picture p(width, height);
  std::memset(p.pixels.data(), value, p.pixels.size());
  return p;
}

// Colour bytes that tell their column, row and channel apart.
std::uint8_t SourceByte(int x, int y, int c) { return std::uint8_t(20 + 10 * y + 5 * x + c); }

constexpr int kSourceWidth = 10;  // one group of 8 pixels and a remainder of 2
constexpr int kSourceHeight = 3;
// The target is larger than the source both ways, so the source can lie wholly inside it or be cut
// at any edge.
constexpr int kTargetWidth = 14;
constexpr int kTargetHeight = 6;

Picture SideBySideSource() {
  return MakePicture(kSourceWidth * 2, kSourceHeight, [](int x, int y, int c) {
    return x < kSourceWidth ? SourceByte(x, y, c) : std::uint8_t(255);
  });
}

// The colour area at (1, 1) of a larger picture, its opaque mask at (1, 4); 7 elsewhere.
Picture AreaSource() {
  // The border of 7 gives away a read outside the two areas: as colour it would show as a wrong
  // byte, and as a mask it would let almost nothing through.
  return MakePicture(kSourceWidth + 2, 2 * kSourceHeight + 2, [](int x, int y, int c) {
    const bool column = x >= 1 && x <= kSourceWidth;
    if (column && y >= 1 && y <= kSourceHeight) return SourceByte(x - 1, y - 1, c);
    if (column && y > kSourceHeight && y <= 2 * kSourceHeight) return std::uint8_t(255);
    return std::uint8_t(7);
  });
}

enum class Layout { kSideBySide, kSeparate, kArea };

// Draws the same colours with a full mask through each layout, so one expected result serves all
// three.
void Draw(Layout layout, Picture& target, int x, int y) {
  if (layout == Layout::kSideBySide) {
    BlendMaskedSideBySide(target, x, y, SideBySideSource());
  } else if (layout == Layout::kArea) {
    BlendMaskedArea(target, x, y, AreaSource(), PixelRect{1, 1, kSourceWidth, kSourceHeight}, 1,
                    1 + kSourceHeight);
  } else {
    const Picture colour = MakePicture(kSourceWidth, kSourceHeight, SourceByte);
    BlendMaskedSeparate(target, colour, Filled(kSourceWidth, kSourceHeight, 255), x, y);
  }
}

struct Position {
  const char* name;
  int x;
  int y;
};

class ClippedDraw : public ::testing::TestWithParam<std::tuple<Layout, Position>> {};

// Every target byte is either untouched or shows exactly the source byte that lands there
// (an opaque mask over s gives (s * 255) >> 8 = s - 1).
TEST_P(ClippedDraw, ShowsExactlyTheSourceBytesThatLandOnTheTarget) {
  const auto [layout, at] = GetParam();
  Picture target = Filled(kTargetWidth, kTargetHeight, kBackground);
  Draw(layout, target, at.x, at.y);
  for (int ty = 0; ty < kTargetHeight; ++ty) {
    for (int tx = 0; tx < kTargetWidth; ++tx) {
      // Even the far_away position fits in an int here: 13 + 2000000000 is below 2147483647.
      const int sx = tx - at.x;
      const int sy = ty - at.y;
      const bool covered = sx >= 0 && sx < kSourceWidth && sy >= 0 && sy < kSourceHeight;
      for (int c = 0; c < 3; ++c) {
        const int expected = covered ? SourceByte(sx, sy, c) - 1 : kBackground;
        ASSERT_EQ(target.Row(ty)[tx * 3 + c], expected) << "at " << tx << "," << ty;
      }
    }
  }
}

// Three layouts and 14 positions make 42 tests. The positions just outside, such as x = 14 or x =
// -10, sit next to ones where a single column still shows: at x = -9 only source column 9 lands,
// on target column 0.
INSTANTIATE_TEST_SUITE_P(
    All, ClippedDraw,
    ::testing::Combine(::testing::Values(Layout::kSideBySide, Layout::kSeparate, Layout::kArea),
                       ::testing::Values(Position{"inside", 2, 1}, Position{"origin", 0, 0},
                                         Position{"left_edge", -3, 0}, Position{"right_edge", 8, 2},
                                         Position{"top_edge", 1, -2}, Position{"bottom_edge", 1, 4},
                                         Position{"top_left", -2, -1},
                                         Position{"bottom_right", 10, 5},
                                         Position{"last_column_only", -9, 0},
                                         Position{"right_of", 14, 0}, Position{"left_of", -10, 0},
                                         Position{"below", 0, 6}, Position{"above", 0, -3},
                                         Position{"far_away", -2000000000, 2000000000})),
    [](const auto& info) {
      // Names of parameterised tests must be unique and made of letters, digits and underscores,
      // so the layout is put in front of the position's name.
      const Layout layout = std::get<0>(info.param);
      return std::string(layout == Layout::kSideBySide ? "side_"
                         : layout == Layout::kArea     ? "area_"
                                                       : "separate_") +
             std::get<1>(info.param).name;
    });

TEST(MaskedDraw, BlendsEachByteWithItsOwnMask) {
  // d = 0 and 50, s = 255 and 200, m = 255 and 128.
  Picture target(1, 1);
  // By byte: 255 * 255 >> 8 = 254; (200 * 128 + 50 * 127) >> 8 = 31950 >> 8 = 124; and with mask 0
  // only the target counts, 255 * 255 >> 8 = 254.
  target.pixels = {0, 50, 255};
  Picture colour(1, 1);
  colour.pixels = {255, 200, 255};
  Picture mask(1, 1);
  mask.pixels = {255, 128, 0};
  BlendMaskedSeparate(target, colour, mask, 0, 0);
  EXPECT_EQ(target.pixels, (PixelBytes{254, 124, 254}));
}

TEST(MaskedDraw, OnlyAllZeroGroupsOfEightMaskBytesAreLeftAlone) {
  // 10 pixels = bytes 0..29: groups 0..7, 8..15, 16..23, then 6 remainder bytes.
  Picture target = Filled(10, 1, kBackground);
  const Picture colour = Filled(10, 1, 200);
  Picture mask = Filled(10, 1, 0);
  // One byte that is not zero makes the whole first group blend, so its other seven bytes darken
  // to 99. The remainder bytes are blended without a test for zero.
  mask.pixels[0] = 255;
  BlendMaskedSeparate(target, colour, mask, 0, 0);
  EXPECT_EQ(target.pixels[0], (200 * 255) >> 8);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(target.pixels[i], 99) << i;  // d * 255 >> 8
  for (int i = 8; i < 24; ++i) EXPECT_EQ(target.pixels[i], kBackground) << i;
  for (int i = 24; i < 30; ++i) EXPECT_EQ(target.pixels[i], 99) << i;
}

TEST(MaskedDraw, SideBySideTakesTheMaskFromTheRightHalf) {
  // Width 5: colour is column 0-1, mask columns 2-3, the odd last column is not used.
  const Picture picture = MakePicture(5, 1, [](int x, int, int) {
    return std::uint8_t(x < 2 ? 200 : x < 4 ? (x == 2 ? 255 : 0) : 7);
  });
  Picture target = Filled(3, 1, kBackground);
  BlendMaskedSideBySide(target, 0, 0, picture);
  EXPECT_EQ(target.Row(0)[0], 199);
  // The mask is 0 here, but two pixels are only 6 bytes, too few for a group that could be
  // skipped, so the target darkens.
  EXPECT_EQ(target.Row(0)[3], 99);
  EXPECT_EQ(target.Row(0)[6], kBackground);
}

TEST(MaskedDraw, SeparateMaskOfAnotherSizeCoversOnlyTheCommonArea) {
  const Picture colour = Filled(4, 4, 200);
  Picture target = Filled(6, 6, kBackground);
  BlendMaskedSeparate(target, colour, Filled(2, 3, 255), 1, 1);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      // The mask is 2 wide and 3 high, so from (1, 1) it covers columns 1 and 2 and rows 1 to 3.
      // Colour outside the mask is not drawn.
      const bool covered = x >= 1 && x < 3 && y >= 1 && y < 4;
      EXPECT_EQ(target.Row(y)[x * 3], covered ? 199 : kBackground) << x << "," << y;
    }
  }
}

// 10 x 2 colour over 10 x 2 mask (+1 spare row): colour 200, mask 255 in the top mask row
// and 0 in the bottom one.
Picture StackedSource() {
  // Half of 5 rows is 2, rounded down: rows 0 and 1 are colour, rows 2 and 3 mask. The 7 in the
  // last row would show up if it were used.
  return MakePicture(10, 5, [](int, int y, int) {
    return std::uint8_t(y < 2 ? 200 : y == 2 ? 255 : y == 3 ? 0 : 7);
  });
}

TEST(MaskedDraw, StackedTakesTheMaskFromTheBottomHalfAndDrawsWholeRows) {
  Picture target = Filled(12, 4, kBackground);
  BlendMaskedStacked(target, 2, 2, StackedSource());
  for (int x = 0; x < 12; ++x) {
    const bool drawn = x >= 2;
    EXPECT_EQ(target.Row(2)[x * 3], drawn ? 199 : kBackground) << x;
    // Mask 0: the first 8 pixels form all-zero groups; the 2 remaining pixels darken by one.
    EXPECT_EQ(target.Row(3)[x * 3], x >= 10 ? 99 : kBackground) << x;
  }
  EXPECT_EQ(target.Row(1)[5 * 3], kBackground);
}

TEST(MaskedDraw, StackedDrawsNothingUnlessItFitsWhole) {
  struct Case {
    const char* name;
    int x;
    int y;
    bool drawn;
  };
  // The drawn part is 10 x 2 on a 12 x 4 target, so (2, 2) is the last position that fits: 2 + 10
  // = 12 and 2 + 2 = 4. One step further draws nothing at all, where the other layouts would clip.
  const Case cases[] = {{"fits_exactly", 2, 2, true},     {"one_too_far_right", 3, 2, false},
                        {"eight_too_wide", 10, 0, false}, {"one_too_low", 0, 3, false},
                        {"left_of_target", -1, 0, false}, {"above_target", 0, -1, false}};
  for (const Case& c : cases) {
    Picture target = Filled(12, 4, kBackground);
    const Picture before = target;
    BlendMaskedStacked(target, c.x, c.y, StackedSource());
    EXPECT_EQ(target.pixels != before.pixels, c.drawn) << c.name;
  }
}

TEST(MaskedDraw, AnAreaDrawsOnlyWhereItsColourAndMaskLieInThePicture) {
  // A 2 x 2 picture: colour column 0, mask column 1 (255 in row 0, 0 in row 1).
  const Picture picture = MakePicture(2, 2, [](int x, int y, int) {
    return std::uint8_t(x == 0 ? 200 : y == 0 ? 255 : 0);
  });
  struct Case {
    const char* name;
    PixelRect area;
    int mask_x;
    int mask_y;
    std::vector<int> first_bytes;  // of the 3 x 2 target's pixels, row by row
  };
  // A pixel is drawn only if both its colour and its mask position exist. In the last case target
  // column 0 would need colour column -1 and stays 100, while column 1 pairs colour column 0 with
  // mask column 1 and becomes 199. With the mask one row down, row 0 meets mask 0 and darkens to
  // 99, and row 1 has no mask left.
  const Case cases[] = {
      {"whole column", {0, 0, 1, 2}, 1, 0, {199, 100, 100, 99, 100, 100}},
      {"area wider than the picture", {0, 0, 3, 1}, 1, 0, {199, 100, 100, 100, 100, 100}},
      {"mask below the picture", {0, 0, 1, 2}, 1, 1, {99, 100, 100, 100, 100, 100}},
      {"area left of the picture", {-1, 0, 2, 1}, 0, 0, {100, 199, 100, 100, 100, 100}},
  };
  for (const Case& c : cases) {
    Picture target = Filled(3, 2, kBackground);
    BlendMaskedArea(target, 0, 0, picture, c.area, c.mask_x, c.mask_y);
    std::vector<int> first;
    for (int i = 0; i < 6; ++i) first.push_back(target.pixels[i * 3]);
    EXPECT_EQ(first, c.first_bytes) << c.name;
  }
}

TEST(MaskedDraw, EmptyOrMalformedPicturesAreIgnored) {
  Picture target = Filled(4, 4, kBackground);
  const Picture before = target;
  Picture short_pixels(8, 8);
  // The picture claims 8 x 8 pixels but holds 5 bytes, so the functions have to check the buffer's
  // size and not only the dimensions.
  short_pixels.pixels.resize(5);
  BlendMaskedSideBySide(target, 0, 0, Picture());
  BlendMaskedSideBySide(target, 0, 0, Filled(1, 4, 255));  // no room for a mask half
  BlendMaskedSideBySide(target, 0, 0, short_pixels);
  // A single row leaves no room for a mask half below the colour.
  BlendMaskedStacked(target, 0, 0, Filled(4, 1, 255));
  BlendMaskedSeparate(target, short_pixels, Filled(8, 8, 255), 0, 0);
  Picture empty_target;
  // Nothing is compared for the empty target; the call only has to return.
  BlendMaskedSeparate(empty_target, Filled(2, 2, 1), Filled(2, 2, 255), 0, 0);
  EXPECT_EQ(target.pixels, before.pixels);
}

}  // namespace
}  // namespace tsumugi
