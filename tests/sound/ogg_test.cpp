/*
 * Checks the Ogg encoder and decoder against each other, with sine sweeps as input and
 * signal-to-noise ratios as the measure, since the coding is lossy. Sample counts, by contrast,
 * must survive a round trip exactly. Trimming of trailing silence is tested apart from the codec,
 * on plain sample counts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "sound/ogg_decoder.h"
#include "sound/ogg_encoder.h"
#include "sound/snr.h"
#include "sound_fixtures.h"

namespace tsumugi {
namespace {

// Sizes are in bytes and even, because the test halves them to get 16-bit samples.
struct TrimCase {
  const char* name;
  std::size_t bytes;
  std::size_t zero_tail_bytes;
  std::size_t kept_bytes;
};

TEST(TrimmedSampleCountTest, DropsTrailingSilenceOfLongSounds) {
  // Trimming begins above 30000 bytes and goes in groups of four bytes. For 30002 silent bytes
  // half is 15001, and 15002 is the last size in steps of four that is not below it.
  const TrimCase cases[] = {
      {"short_sound_keeps_its_silence", 30000, 30000, 30000},
      {"long_sound_without_silence_keeps_all", 40000, 0, 40000},
      {"trailing_silence_goes", 40000, 8, 39992},
      {"silence_of_two_bytes_stays_with_its_group", 40000, 2, 40000},
      {"never_below_half", 40000, 30000, 20000},
      {"all_silent_keeps_half", 30002, 30002, 15002},
  };
  for (const TrimCase& c : cases) {
    std::vector<std::int16_t> samples(c.bytes / 2, 1000);
    std::fill(samples.end() - static_cast<std::ptrdiff_t>(c.zero_tail_bytes / 2), samples.end(), 0);
    EXPECT_EQ(TrimmedSampleCount(samples) * 2, c.kept_bytes) << c.name;
  }
}

TEST(OggTest, VoiceRoundTripKeepsShapeAndSound) {
  for (int channels : {1, 2}) {
    const PcmSound source = test::SineSweep(channels, 22050, 1.0, 100, 4000, 12000);
    const auto ogg = EncodeOgg(source, 0.5f);
    ASSERT_TRUE(ogg);
    // This compares bytes with samples, so the limit is an eighth of the PCM size: for mono, 5512
    // bytes against 44100.
    EXPECT_LT(ogg->size(), source.samples.size() / 4);
    EXPECT_EQ(*ogg, *EncodeOgg(source, 0.5f));  // the same sound always gives the same bytes

    const auto decoded = DecodeOgg(*ogg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->channels, channels);
    EXPECT_EQ(decoded->rate, 22050);
    EXPECT_EQ(decoded->samples.size(), source.samples.size());
    EXPECT_GE(SignalToNoiseDb(source.samples, decoded->samples), 20) << channels;
  }
}

TEST(OggTest, HigherQualityCostsBytesAndGainsAccuracy) {
  const PcmSound source = test::SineSweep(1, 44100, 1.0, 100, 8000, 12000);
  const auto low = EncodeOgg(source, 0.0f);
  const auto high = EncodeOgg(source, 1.0f);
  ASSERT_TRUE(low && high);
  EXPECT_LT(low->size(), high->size());
  EXPECT_LT(SignalToNoiseDb(source.samples, DecodeOgg(*low)->samples),
            SignalToNoiseDb(source.samples, DecodeOgg(*high)->samples));
}

TEST(OggTest, DamagedStreamsPlayNothingOrTheirIntactStart) {
  // Long enough to span several pages, so that a cut keeps whole pages of sound.
  const PcmSound source = test::SineSweep(1, 22050, 8.0, 100, 4000, 12000);
  const std::vector<std::uint8_t> ogg = *EncodeOgg(source, 0.5f);

  EXPECT_FALSE(DecodeOgg({}));
  // Sixty bytes are too few for the stream's headers and any sound, so the result is empty, not a
  // sound of length zero.
  EXPECT_FALSE(DecodeOgg(std::vector<std::uint8_t>(ogg.begin(), ogg.begin() + 60)));
  std::vector<std::uint8_t> noise(5000);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 7919);
  EXPECT_FALSE(DecodeOgg(noise));

  const auto half =
      DecodeOgg(std::vector<std::uint8_t>(ogg.begin(), ogg.begin() + ogg.size() * 6 / 10));
  ASSERT_TRUE(half);
  // A cut stream yields the sound before the cut instead of failing, so callers can't take success
  // as proof that the stream was whole.
  EXPECT_GT(half->samples.size(), source.samples.size() / 4);
  EXPECT_LT(half->samples.size(), source.samples.size());
}

TEST(OggTest, EncoderRejectsBadQuality) {
  std::string error;
  EXPECT_FALSE(EncodeOgg(test::SineSweep(1, 22050, 0.1, 100, 200, 1000), 1.5f, &error));
  EXPECT_THAT(error, ::testing::HasSubstr("quality"));
}

}  // namespace
}  // namespace tsumugi
