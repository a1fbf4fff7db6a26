#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/packed_picture.h"
#include "sample_pictures.h"

namespace tsumugi {
namespace {

struct PictureCase {
  const char* name;
  Picture picture;
};

std::vector<PictureCase> VariedPictures() {
  using namespace testing;
  return {
      {"flat", FlatPicture(64, 48)},
      {"gradient", GradientPicture(257, 13)},
      {"noise", NoisePicture(31, 17)},
      {"photo_like", PhotoLikePicture(203, 150)},
      {"one_pixel", NoisePicture(1, 1)},
      {"one_column", GradientPicture(1, 300)},
      {"odd_width", PhotoLikePicture(7, 5)},
      // period-3 and period-2 byte patterns exercise the overlapping copies
      {"stripes",
       MakePicture(99, 20, [](int x, int, int c) { return std::uint8_t((x % 2) * 200 + c); })},
      // long flat stretches then noise: matches of every length and far distances
      {"mixed", MakePicture(640, 40,
                            [](int x, int y, int c) {
                              return std::uint8_t(x < 400 ? 90 : (x * 131 + y * 71 + c * 29) % 251);
                            })},
  };
}

TEST(PackedEncode, EveryStageCombinationRoundTrips) {
  for (const PictureCase& c : VariedPictures()) {
    for (bool run_length : {false, true}) {
      for (bool delta : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (run_length ? " runs" : "") + (delta ? " delta" : ""));
        const std::vector<std::uint8_t> packed =
            EncodePackedPicture(c.picture, {run_length, delta});
        ASSERT_GE(packed.size(), kPackedHeaderSize);
        EXPECT_EQ(packed[2],
                  (run_length ? kPackedRunLengthFlag : 0) | (delta ? kPackedDeltaFlag : 0));
        const std::optional<Picture> back = DecodePackedPicture(packed);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, c.picture.width);
        EXPECT_EQ(back->height, c.picture.height);
        EXPECT_EQ(back->pixels, c.picture.pixels);
      }
    }
  }
}

// Stretches repeating with a short period between noise: matches that overlap their own output
// at every distance the decoder treats apart, in a stream long enough for its fast loop.
TEST(PackedEncode, OverlappingMatchesOfEveryShortPeriodRoundTrip) {
  for (int period = 1; period <= 33; ++period) {
    SCOPED_TRACE("period " + std::to_string(period));
    const Picture picture = testing::MakePicture(300, 40, [period](int x, int y, int c) {
      const int n = (y * 300 + x) * 3 + c;
      if ((n / 97) % 2 == 1) return std::uint8_t((n * 131 + n / 7) % 251);
      return std::uint8_t((n % period) * 37 + period);
    });
    const std::optional<Picture> back = DecodePackedPicture(EncodePackedPicture(picture, {}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, picture.pixels);
  }
}

// The encoder chooses its tokens a few hundred KiB at a time: long runs crossing from one such
// stretch into the next, between stretches of noise, must come back whole.
TEST(PackedEncode, PicturesLongerThanOneParseRoundTrip) {
  const Picture picture = testing::MakePicture(600, 160, [](int x, int y, int c) {
    const int n = (y * 600 + x) * 3 + c;
    if ((n / 5000) % 3 == 0) return std::uint8_t((n * 131 + n / 7) % 251);
    return std::uint8_t(90 + (n / 5000) % 3);
  });
  for (bool run_length : {false, true}) {
    for (bool delta : {false, true}) {
      SCOPED_TRACE(std::string(run_length ? "runs " : "") + (delta ? "delta" : ""));
      const std::optional<Picture> back =
          DecodePackedPicture(EncodePackedPicture(picture, {run_length, delta}));
      ASSERT_TRUE(back);
      EXPECT_EQ(back->pixels, picture.pixels);
    }
  }
}

TEST(PackedEncode, KeepsTheSmallestCombination) {
  for (const PictureCase& c : VariedPictures()) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> best = EncodePackedPicture(c.picture);
    const std::optional<Picture> back = DecodePackedPicture(best);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, c.picture.pixels);
    for (bool run_length : {false, true}) {
      for (bool delta : {false, true}) {
        EXPECT_LE(best.size(), EncodePackedPicture(c.picture, {run_length, delta}).size());
      }
    }
  }
}

TEST(PackedEncode, CompressesFlatArtAndGradients) {
  const Picture flat = testing::FlatPicture(800, 600);
  EXPECT_LT(EncodePackedPicture(flat).size(), flat.pixels.size() / 1000);

  // Steady per-pixel steps only repeat once differenced: the delta stage must be chosen.
  const Picture gradient = testing::MakePicture(
      800, 600, [](int x, int y, int c) { return std::uint8_t(x + y + c * 50); });
  const std::vector<std::uint8_t> packed = EncodePackedPicture(gradient);
  EXPECT_NE(packed[2] & kPackedDeltaFlag, 0);
  EXPECT_LT(packed.size(), gradient.pixels.size() / 100);
}

TEST(PackedEncode, PhotoLikePicturesShrink) {
  const Picture photo = testing::PhotoLikePicture(800, 600);
  EXPECT_LT(EncodePackedPicture(photo).size(), photo.pixels.size() * 2 / 3);
}

TEST(PackedEncode, NoiseGrowsOnlyByTheControlBits) {
  const Picture noise = testing::NoisePicture(100, 100);
  EXPECT_LE(EncodePackedPicture(noise).size(), kPackedHeaderSize + noise.pixels.size() * 9 / 8 + 1);
}

TEST(PackedEncode, RefusesPicturesTheFormatCannotHold) {
  EXPECT_TRUE(EncodePackedPicture(Picture()).empty());
  EXPECT_TRUE(EncodePackedPicture(Picture(65536, 1)).empty());
  Picture short_pixels(4, 4);
  short_pixels.pixels.resize(10);
  EXPECT_TRUE(EncodePackedPicture(short_pixels).empty());
}

}  // namespace
}  // namespace tsumugi
