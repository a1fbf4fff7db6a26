/*
 * Checks PNG reading and writing both in memory and through files. Pictures made by EncodePng or
 * WritePng are read back for exact equality, while WritePngAs supplies the formats the project's
 * own encoder is not used for here: RGBA, grey, palette and 16-bit. The expected pixels are in
 * blue, green, red order, with alpha in a plane of its own. Failure tests look at the error text
 * as well as the missing result.
 */
#include "image/png_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "png_writer.h"
#include "sample_pictures.h"

namespace tsumugi {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::WritePngAs;

// Empties the folder on each call, so a test should call it once and keep the path; a second call
// would delete what the test had written.
std::filesystem::path TempDir() {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(Png, EncodeAndReadRoundTripExactly) {
  const Picture picture = testing::NoisePicture(33, 7);
  const Bytes png = EncodePng(picture);
  const std::optional<PngPicture> back = ReadPng(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->picture.width, 33);
  EXPECT_EQ(back->picture.height, 7);
  // 99 bytes is not a multiple of four, so this also shows that rows carry no padding.
  EXPECT_EQ(back->picture.stride, 33 * 3);
  EXPECT_EQ(back->picture.pixels, picture.pixels);
  EXPECT_FALSE(back->HasAlpha());
  // A picture with no alpha plane counts as fully opaque.
  EXPECT_TRUE(back->FullyOpaque());
}

TEST(Png, RgbaGivesBlueGreenRedAndAnAlphaPlane) {
  // Two pixels: opaque orange, half-covered blue.
  const Bytes rgba = {255, 128, 0, 255, 0, 0, 200, 100};
  const std::optional<PngPicture> read = ReadPng(WritePngAs(2, 1, PNG_FORMAT_RGBA, rgba));
  ASSERT_TRUE(read);
  // The second pixel keeps its blue of 200 although its alpha is 100, so colours are not
  // multiplied by alpha.
  EXPECT_EQ(read->picture.pixels, (PixelBytes{0, 128, 255, 200, 0, 0}));
  EXPECT_EQ(read->alpha, (Bytes{255, 100}));
  EXPECT_FALSE(read->FullyOpaque());

  const std::optional<PngPicture> opaque =
      ReadPng(WritePngAs(1, 1, PNG_FORMAT_RGBA, Bytes{1, 2, 3, 255}));
  ASSERT_TRUE(opaque);
  // HasAlpha tells whether the file brought an alpha plane, even if every value in it is 255;
  // FullyOpaque looks at the values.
  EXPECT_TRUE(opaque->HasAlpha());
  EXPECT_TRUE(opaque->FullyOpaque());
}

TEST(Png, GreyAndPaletteFilesAreConverted) {
  const std::optional<PngPicture> grey = ReadPng(WritePngAs(2, 1, PNG_FORMAT_GRAY, Bytes{10, 240}));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->picture.pixels, (PixelBytes{10, 10, 10, 240, 240, 240}));
  EXPECT_FALSE(grey->HasAlpha());

  // Palette with a transparent entry: indexes 0 (green, opaque) and 1 (transparent).
  const Bytes colormap = {0, 255, 0, 255, 9, 9, 9, 0};
  const std::optional<PngPicture> palette =
      ReadPng(WritePngAs(2, 1, PNG_FORMAT_RGBA_COLORMAP, Bytes{0, 1}, colormap));
  ASSERT_TRUE(palette);
  // Byte 1 is the green of the first pixel, taken from palette entry 0.
  EXPECT_EQ(palette->picture.pixels[1], 255);
  EXPECT_EQ(palette->alpha, (Bytes{255, 0}));
}

TEST(Png, SixteenBitSamplesComeThroughAsStoredWithoutGammaChanges) {
  // Written as 16-bit with a linear-light gamma chunk; authors mean the stored values.
  const std::vector<std::uint16_t> rgb = {0x8080, 0x4040, 0xFFFF};
  Bytes bytes(rgb.size() * 2);
  // libpng's simple API takes 16-bit samples in the machine's own byte order, so the words are
  // copied unchanged.
  std::memcpy(bytes.data(), rgb.data(), bytes.size());
  const std::optional<PngPicture> read = ReadPng(WritePngAs(1, 1, PNG_FORMAT_LINEAR_RGB, bytes));
  ASSERT_TRUE(read);
  // Each sample shrinks to 8 bits by value: 0x4040 becomes 64. Converting from linear light to
  // sRGB would give about 137 instead.
  EXPECT_EQ(read->picture.pixels, (PixelBytes{255, 64, 128}));
}

TEST(Png, DamagedDataIsRefusedWithAReason) {
  const Bytes good = EncodePng(testing::PhotoLikePicture(40, 40));
  const Bytes cases[] = {{}, Bytes(100, 0x42), Bytes(good.begin(), good.begin() + good.size() / 2)};
  for (const Bytes& bytes : cases) {
    // Declared inside the loop so that a message from one case cannot satisfy the next.
    std::string error;
    EXPECT_FALSE(ReadPng(bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(Png, FileErrorsNameTheFile) {
  const std::filesystem::path dir = TempDir();
  std::string error;
  EXPECT_FALSE(ReadPng(dir / "missing.png", &error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);

  // An ordinary file now stands where the next write needs a folder, so that write has to fail.
  ASSERT_TRUE(WriteFileAtomically(dir / "plain", "not a folder"));
  error.clear();
  EXPECT_FALSE(WritePng(dir / "plain" / "shot.png", testing::FlatPicture(2, 2), &error));
  EXPECT_NE(error.find("shot.png"), std::string::npos);

  error.clear();
  EXPECT_FALSE(WritePng(dir / "empty.png", Picture(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

TEST(Png, WrittenFileReadsBack) {
  // The folder "screens" does not exist, so WritePng has to create it.
  const std::filesystem::path path = TempDir() / "screens" / "shot.png";
  const Picture picture = testing::GradientPicture(800, 600);
  ASSERT_TRUE(WritePng(path, picture));
  const std::optional<PngPicture> back = ReadPng(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->picture.pixels, picture.pixels);
}

}  // namespace
}  // namespace tsumugi
