#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "image/jpeg_decoder.h"
#include "jpeg_writer.h"
#include "sample_pictures.h"

namespace tsumugi {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::CompressJpeg;

// Mean difference per byte; JPEG is lossy (and blurs colour edges), so pictures are compared
// within a tolerance.
double MeanDifference(const PixelBytes& a, const PixelBytes& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return sum / static_cast<double>(a.size());
}

TEST(Jpeg, DecodesColourAtFullSizeInBlueGreenRedOrder) {
  // Blue left half, red right half: a channel swap would show at once.
  const Picture original = testing::MakePicture(
      37, 21, [](int x, int, int c) { return std::uint8_t((x < 16) == (c == 0) ? 230 : 20); });
  for (bool progressive : {false, true}) {
    const std::optional<Picture> decoded = DecodeJpeg(CompressJpeg(original, progressive));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 37);
    EXPECT_EQ(decoded->height, 21);
    EXPECT_EQ(decoded->stride, 37 * 3);
    ASSERT_EQ(decoded->pixels.size(), original.pixels.size());
    EXPECT_LT(MeanDifference(decoded->pixels, original.pixels), 6);
    EXPECT_GT(decoded->Row(10)[2 * 3 + 0], 200);   // blue on the left
    EXPECT_GT(decoded->Row(10)[34 * 3 + 2], 200);  // red on the right
  }
}

TEST(Jpeg, GreyBecomesEqualChannels) {
  Bytes grey(16 * 8);
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = std::uint8_t(i * 2);
  const std::optional<Picture> decoded = DecodeJpeg(CompressJpeg(16, 8, 1, JCS_GRAYSCALE, grey));
  ASSERT_TRUE(decoded);
  for (std::size_t i = 0; i < grey.size(); ++i) {
    EXPECT_EQ(decoded->pixels[i * 3], decoded->pixels[i * 3 + 1]);
    EXPECT_EQ(decoded->pixels[i * 3], decoded->pixels[i * 3 + 2]);
    EXPECT_NEAR(decoded->pixels[i * 3], grey[i], 8);
  }
}

TEST(Jpeg, CmykBecomesColour) {
  // Stored the inverted way colour JPEG writers use: (255, 0, 0, 255) is pure red.
  Bytes cmyk;
  for (int i = 0; i < 8 * 8; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
  const std::optional<Picture> decoded = DecodeJpeg(CompressJpeg(8, 8, 4, JCS_CMYK, cmyk));
  ASSERT_TRUE(decoded);
  EXPECT_NEAR(decoded->pixels[0], 0, 4);
  EXPECT_NEAR(decoded->pixels[1], 0, 4);
  EXPECT_NEAR(decoded->pixels[2], 255, 4);
}

TEST(Jpeg, DamagedDataIsRefused) {
  const Bytes good = CompressJpeg(testing::PhotoLikePicture(64, 48));
  ASSERT_TRUE(DecodeJpeg(good));
  Bytes not_jpeg(200, 0x41);
  Bytes cut_in_header(good.begin(), good.begin() + 100);
  Bytes cut_in_data(good.begin(), good.begin() + good.size() / 2);
  Bytes wrong_marker = good;
  wrong_marker[1] = 0x00;  // SOI gone
  for (const Bytes* bytes : {&not_jpeg, &cut_in_header, &cut_in_data, &wrong_marker}) {
    EXPECT_FALSE(DecodeJpeg(*bytes));
  }
  EXPECT_FALSE(DecodeJpeg({}));
}

TEST(Jpeg, TooLargeAPictureIsRefusedBeforeDecoding) {
  Bytes jpeg = CompressJpeg(testing::FlatPicture(16, 16));
  // Rewrite the frame header's height and width to 65000 x 65000.
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC1)) {
      jpeg[i + 5] = 0xFD;
      jpeg[i + 6] = 0xE8;
      jpeg[i + 7] = 0xFD;
      jpeg[i + 8] = 0xE8;
      break;
    }
  }
  EXPECT_FALSE(DecodeJpeg(jpeg));
}

}  // namespace
}  // namespace tsumugi
