/*
 * Checks reading and writing of BMP files against bytes laid out by hand, then against each other.
 * The Bitmap helper builds input without using the encoder, so an error shared by encoder and
 * decoder cannot hide in the reading tests. The last test then sends pictures through both.
 */
#include "image/bitmap_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/little_endian.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::PixelAt;
using testing::SolidPicture;

// Puts together the 14-byte file header, the 40-byte info header, the palette and the rows. The
// caller supplies rows already padded and in file order. Fields not written stay zero, among them
// the file size at offset 2, so the decoder has to accept files without it.
std::vector<std::uint8_t> Bitmap(int width, int height, int bits, bool bottom_up,
                                 const std::vector<std::uint8_t>& palette,
                                 const std::vector<std::uint8_t>& rows) {
  std::vector<std::uint8_t> b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  le::WriteU32(b, 10, static_cast<std::uint32_t>(54 + palette.size()));
  le::WriteU32(b, 14, 40);
  le::WriteU32(b, 18, static_cast<std::uint32_t>(width));
  // A negative height is how the format marks rows stored from the top down.
  le::WriteU32(b, 22, static_cast<std::uint32_t>(bottom_up ? height : -height));
  b[26] = 1;
  b[28] = static_cast<std::uint8_t>(bits);
  le::WriteU32(b, 46, static_cast<std::uint32_t>(palette.size() / 4));
  for (std::uint8_t v : palette) b.push_back(v);
  for (std::uint8_t v : rows) b.push_back(v);
  return b;
}

TEST(BitmapFile, ReadsPaletteAndTrueColourFilesAndRejectsDamagedOnes) {
  // 2x2, 24 bits, bottom-up: rows are padded to 8 bytes and stored bottom row first.
  const auto bgr = Bitmap(2, 2, 24, true, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
  Picture p;
  ASSERT_TRUE(DecodeBitmapFile(bgr, p));
  EXPECT_EQ(PixelAt(p, 0, 0), (Bgr{7, 8, 9}));
  EXPECT_EQ(PixelAt(p, 1, 1), (Bgr{4, 5, 6}));
  // 8 bits with a two-colour palette; index 5 lies past it and shows black.
  const auto indexed = Bitmap(2, 1, 8, false, {10, 20, 30, 0, 40, 50, 60, 0}, {1, 5, 0, 0});
  ASSERT_TRUE(DecodeBitmapFile(indexed, p));
  EXPECT_EQ(PixelAt(p, 0, 0), (Bgr{40, 50, 60}));
  EXPECT_EQ(PixelAt(p, 1, 0), (Bgr{0, 0, 0}));
  auto truncated = bgr;
  // The byte removed is only padding of the last stored row, yet the file is refused: rows must be
  // present in full.
  truncated.resize(truncated.size() - 1);
  EXPECT_FALSE(DecodeBitmapFile(truncated, p));
  auto huge = bgr;
  huge[21] = 0x7F;  // a width of two thousand million
  EXPECT_FALSE(DecodeBitmapFile(huge, p));
  EXPECT_FALSE(DecodeBitmapFile({'B', 'M'}, p));
}

TEST(BitmapFile, RowsBottomUpPaddedToFourBytes) {
  Picture picture = SolidPicture(3, 2, {1, 2, 3});
  // This one byte tells the rows apart: the first stored row has to begin with 1 and the second,
  // 12 bytes later, with 9.
  picture.Row(0)[0] = 9;  // top-left blue
  const std::vector<std::uint8_t> file = EncodeBitmapFile(picture);
  ASSERT_EQ(file.size(), 54u + 2 * 12);  // 9 bytes a row padded to 12
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(le::ReadU32(file, 2), file.size());
  EXPECT_EQ(le::ReadU32(file, 10), 54u);
  EXPECT_EQ(le::ReadU32(file, 18), 3u);
  EXPECT_EQ(le::ReadU32(file, 22), 2u);
  EXPECT_EQ(file[28], 24);
  EXPECT_EQ(file[54], 1) << "the bottom row comes first";
  EXPECT_EQ(file[54 + 12], 9);
  EXPECT_EQ(file[54 + 9], 0) << "padding";
  EXPECT_TRUE(EncodeBitmapFile(Picture()).empty());
}

// Widths 1 to 4 cover every amount of row padding.
TEST(BitmapFile, WrittenFilesReadBackUnchanged) {
  for (int width = 1; width <= 4; ++width) {
    Picture picture(width, 3);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      // The factor 37 is odd, so the at most 36 bytes of a picture all differ and a shifted or
      // swapped row is noticed.
      picture.pixels[i] = static_cast<std::uint8_t>(i * 37 + width);
    }
    Picture read;
    ASSERT_TRUE(DecodeBitmapFile(EncodeBitmapFile(picture), read)) << width;
    EXPECT_EQ(read.width, width);
    EXPECT_EQ(read.height, 3);
    EXPECT_EQ(read.pixels, picture.pixels) << width;
  }
}

}  // namespace
}  // namespace tsumugi
