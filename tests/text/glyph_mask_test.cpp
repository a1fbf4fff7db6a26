#include "text/glyph_mask.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::PixelAt;
using testing::SolidPicture;

int NonZero(const GlyphMask& mask) {
  return static_cast<int>(
      std::count_if(mask.alpha.begin(), mask.alpha.end(), [](std::uint8_t a) { return a != 0; }));
}

GlyphBitmap SolidBox(int width, int height, int left, int top, std::uint8_t coverage = 255) {
  GlyphBitmap glyph;
  glyph.width = width;
  glyph.height = height;
  glyph.left = left;
  glyph.top = top;
  glyph.coverage.assign(static_cast<std::size_t>(width) * height, coverage);
  return glyph;
}

TEST(GlyphMask, CoverageBecomesGreyLevelThenAlpha) {
  struct Case {
    int coverage;
    int level;
    int alpha;
  };
  const Case cases[] = {
      {0, 0, 0},      {1, 0, 0},                       // too faint to count
      {2, 1, 93},                                      // the faintest ink is already well visible
      {128, 32, 186}, {217, 54, 252}, {218, 55, 255},  // from level 55 on, fully opaque
      {255, 64, 255},
  };
  for (const Case& c : cases) {
    const int level = GreyLevel(static_cast<std::uint8_t>(c.coverage));
    EXPECT_EQ(level, c.level) << c.coverage;
    EXPECT_EQ(GlyphAlpha(level), c.alpha) << c.coverage;
  }
}

TEST(GlyphMask, BoxIsPlacedByAscentAndOriginAndCutToTheCell) {
  struct Case {
    const char* name;
    GlyphBitmap glyph;
    int ascent;
    int first_row;  // of the box's top-left pixel in the mask
    int first_column;
    int pixels;  // how many of the box's pixels land in the cell
  };
  const Case cases[] = {
      {"inside the cell", SolidBox(3, 2, 5, 10), 20, 12, 5, 6},
      {"left of the cell", SolidBox(3, 2, -1, 10), 20, 12, 0, 4},
      {"above the cell", SolidBox(2, 4, 0, 24), 20, 0, 0, 4},    // rows -2..1: two rows left
      {"below the cell", SolidBox(2, 4, 0, -12), 20, 34, 0, 4},  // rows 34..37: two rows left
      {"right of the cell", SolidBox(4, 1, 30, 0), 0, 2, 30, 2},
  };
  for (const Case& c : cases) {
    GlyphMask mask;
    ASSERT_TRUE(MaskFromGlyph(c.glyph, c.ascent, mask)) << c.name;
    EXPECT_EQ(NonZero(mask), c.pixels) << c.name;
    EXPECT_EQ(mask.At(c.first_row, c.first_column), 255) << c.name;
  }
}

TEST(GlyphMask, EmptyOrOversizedGlyphsGiveNothing) {
  struct Case {
    int width;
    int height;
    bool drawn;
  };
  // Rows count as padded to 4 bytes; 2304 bytes and more are refused.
  const Case cases[] = {
      {28, 82, true}, {25, 83, false}, {48, 48, false}, {0, 5, false}, {5, 0, false}};
  for (const Case& c : cases) {
    GlyphMask mask;
    mask.alpha.fill(7);
    EXPECT_EQ(MaskFromGlyph(SolidBox(c.width, c.height, 0, 0), 0, mask), c.drawn)
        << c.width << "x" << c.height;
    if (!c.drawn) {
      EXPECT_EQ(NonZero(mask), 0);
    }
  }
  GlyphBitmap short_data = SolidBox(4, 4, 0, 0);
  short_data.coverage.resize(3);
  GlyphMask mask;
  EXPECT_FALSE(MaskFromGlyph(short_data, 0, mask));
}

TEST(GlyphMask, ShadowIsTheNeighbourMeanOneRowLower) {
  GlyphMask dot;
  dot.At(10, 10) = 200;
  GlyphMask shadow;
  ShadowOf(dot, shadow);
  // The dot is a neighbour of (9,10), (10,9), (10,11) and (11,10); each lands a row lower.
  EXPECT_EQ(NonZero(shadow), 4);
  EXPECT_EQ(shadow.At(10, 10), 50);
  EXPECT_EQ(shadow.At(11, 9), 50);
  EXPECT_EQ(shadow.At(11, 11), 50);
  EXPECT_EQ(shadow.At(12, 10), 50);

  GlyphMask three;  // sums round down: 3 / 4 is 0
  three.At(5, 5) = 3;
  ShadowOf(three, shadow);
  EXPECT_EQ(NonZero(shadow), 0);

  GlyphMask full;
  full.alpha.fill(255);
  ShadowOf(full, shadow);
  for (int row = 0; row < kGlyphCellHeight; ++row) {
    for (int column = 0; column < kGlyphCellWidth; ++column) {
      const bool inside = row >= 2 && column >= 1 && column <= kGlyphCellWidth - 2;
      ASSERT_EQ(shadow.At(row, column), inside ? 255 : 0) << row << "," << column;
    }
  }
}

TEST(GlyphMask, GaijiTakesTheBlueBytesOfTheTopLeftCell) {
  Picture gaiji = SolidPicture(30, 30, {0, 255, 255});
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) gaiji.Row(y)[x * 3] = static_cast<std::uint8_t>(y * 8 + x + 1);
  }
  GlyphMask mask;
  MaskFromGaiji(gaiji, mask);
  EXPECT_EQ(mask.At(2, 2), 1);
  EXPECT_EQ(mask.At(25, 25), 23 * 8 + 23 + 1);
  EXPECT_EQ(mask.At(3, 7), 1 * 8 + 5 + 1);
  EXPECT_EQ(NonZero(mask), 24 * 24);

  MaskFromGaiji(SolidPicture(5, 3, {9, 0, 0}), mask);  // smaller than the cell: what it has
  EXPECT_EQ(NonZero(mask), 15);
  EXPECT_EQ(mask.At(4, 6), 9);
  MaskFromGaiji(Picture(), mask);
  EXPECT_EQ(NonZero(mask), 0);
}

TEST(GlyphMask, DrawsShadowThenInkWithTheGroupRule) {
  GlyphMask glyph;
  glyph.At(3, 8) = 255;
  GlyphMask shadow;
  ShadowOf(glyph, shadow);  // 63 at (3,8), (4,7), (4,9) and (5,8)
  Picture picture = SolidPicture(64, 40, {200, 200, 200});
  BlendGlyph(picture, 0, 0, glyph, shadow, 0x0000FF);

  // Ink over the dark shadow: red only (the colour is 0x00BBGGRR).
  EXPECT_EQ(PixelAt(picture, 8, 3), (Bgr{0, 0, 254}));
  // Shadow one pixel right of its mask: 200 * (255 - 63) / 256, then darkened once more by the
  // ink pass, whose group there is not clear.
  EXPECT_EQ(PixelAt(picture, 9, 3), (Bgr{149, 149, 149}));
  EXPECT_EQ(PixelAt(picture, 8, 4), (Bgr{150, 150, 150}));
  EXPECT_EQ(PixelAt(picture, 9, 5), (Bgr{150, 150, 150}));
  // Bytes in a group with some ink lose a level even where their own mask is 0; the third
  // byte of pixel 10 starts a clear group of the ink pass and keeps the shadow pass's value.
  EXPECT_EQ(PixelAt(picture, 10, 3), (Bgr{198, 198, 199}));
  // Rows and groups without any mask stay exactly as they were.
  EXPECT_EQ(PixelAt(picture, 8, 0), (Bgr{200, 200, 200}));
  EXPECT_EQ(PixelAt(picture, 20, 3), (Bgr{200, 200, 200}));
}

TEST(GlyphMask, CellsPartlyOutsideThePictureAreCut) {
  GlyphMask full;
  full.alpha.fill(255);
  GlyphMask shadow;
  ShadowOf(full, shadow);
  const Bgr grey{100, 100, 100};
  for (const auto& [x, y] : {std::pair{50, 20}, std::pair{-20, -30}, std::pair{-40, 0},
                             std::pair{0, 39}, std::pair{70, 70}}) {
    Picture picture = SolidPicture(64, 40, grey);
    BlendGlyph(picture, x, y, full, shadow, 0xFFFFFF);
    const bool inside = x > -kGlyphCellWidth && x < 64 && y > -kGlyphCellHeight && y < 40;
    if (inside) {
      EXPECT_EQ(PixelAt(picture, std::max(x, 0), std::max(y, 0)), (Bgr{254, 254, 254}))
          << x << "," << y;
    } else {
      EXPECT_EQ(picture.pixels, SolidPicture(64, 40, grey).pixels) << x << "," << y;
    }
  }
}

TEST(GlyphMask, ACellCutAtTheTopOrBottomKeepsTheRowsItShows) {
  // Runs of inked rows with clear rows between them, the cell's first and last rows among them.
  GlyphMask glyph;
  for (const int row : {0, 3, 4, 5, 9, 20, 21, 22, 23, 24, 35}) {
    for (int k = 2; k < 27; k += 1 + row % 3)
      glyph.At(row, k) = static_cast<std::uint8_t>(90 + 4 * k);
  }
  GlyphMask shadow;
  ShadowOf(glyph, shadow);
  // The cell whole, in a picture with room above and below.
  constexpr int kHeight = 40;
  Picture tall = SolidPicture(64, kHeight + 2 * kGlyphCellHeight, {180, 120, 60});
  for (int y = -kGlyphCellHeight; y <= kHeight; ++y) {
    Picture picture = SolidPicture(64, kHeight, {180, 120, 60});
    Picture whole = tall;
    BlendGlyph(picture, 5, y, glyph, shadow, 0x30A0F0);
    BlendGlyph(whole, 5, y + kGlyphCellHeight, glyph, shadow, 0x30A0F0);
    const auto shown = whole.pixels.begin() + kGlyphCellHeight * whole.stride;
    ASSERT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), shown)) << "y=" << y;
  }
}

}  // namespace
}  // namespace tsumugi
