/*
 * Encodes generated sounds with the block and the stream codec, decodes the bytes again and
 * compares. Sweeps check the quality and that the reported noise figure is true, constant levels
 * check short lengths, and a looped stream is played past its end to check the jump back. The last
 * test covers sounds that the encoders must refuse with a message naming the reason.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sound/snr.h"
#include "sound/wady_block.h"
#include "sound/wady_encoder.h"
#include "sound/wady_stream.h"
#include "sound_fixtures.h"

namespace tsumugi {
namespace {

struct SweepCase {
  int channels;
  int rate;
  double amplitude;
  // Both floors are signal-to-noise ratios in dB, so a higher one is stricter.
  double min_block_snr;
  double min_stream_snr;
};

// 50 Hz to 8 kHz over a second and a half. Quiet high notes are the block codec's weak spot:
// its deltas grow coarse where a quiet sweep needs them fine.
class SweepRoundTripTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepRoundTripTest, DecodesCloseToTheSource) {
  const SweepCase& c = GetParam();
  const PcmSound source = test::SineSweep(c.channels, c.rate, 1.5, 50, 8000, c.amplitude);

  const auto block = EncodeWadyBlock(source);
  ASSERT_TRUE(block);
  const auto from_block = DecodeWadyBlock(block->bytes);
  ASSERT_TRUE(from_block);
  EXPECT_EQ(from_block->channels, c.channels);
  EXPECT_EQ(from_block->rate, c.rate);
  ASSERT_EQ(from_block->samples.size(), source.samples.size());
  EXPECT_GE(block->snr_db, c.min_block_snr);
  // The encoder's own figure must match the one worked out here, so it has to measure what the
  // decoder really gives back.
  EXPECT_DOUBLE_EQ(block->snr_db, SignalToNoiseDb(source.samples, from_block->samples));
  // A 16-bit sample takes 2 bytes, so this is about half the plain size; the 1000 leaves room for
  // what is not sample data.
  EXPECT_LT(block->bytes.size(), source.samples.size() + 1000);  // at most a byte a sample

  const auto stream = EncodeWadyStream(source);
  ASSERT_TRUE(stream);
  const auto from_stream = DecodeWadyStreamFile(stream->bytes);
  ASSERT_TRUE(from_stream);
  ASSERT_EQ(from_stream->samples.size(), source.samples.size());
  EXPECT_GE(stream->snr_db, c.min_stream_snr);
  EXPECT_DOUBLE_EQ(stream->snr_db, SignalToNoiseDb(source.samples, from_stream->samples));
}

// The quiet sweep, amplitude 3000, has the lowest floors (32 and 42) and the loudest, 30000, the
// highest (39 and 46). The stream floor lies 7 to 10 dB above the block floor.
INSTANTIATE_TEST_SUITE_P(Sweeps, SweepRoundTripTest,
                         ::testing::Values(SweepCase{1, 22050, 16000, 35, 43},
                                           SweepCase{2, 44100, 16000, 37, 45},
                                           SweepCase{1, 44100, 3000, 32, 42},
                                           SweepCase{2, 22050, 30000, 39, 46}));

// Mono at first; a caller that raises `channels` afterwards keeps the sample count, so 12 samples
// over 6 channels are 2 frames.
PcmSound Constant(std::size_t frames, std::int16_t value) {
  PcmSound sound;
  sound.channels = 1;
  sound.rate = 22050;
  sound.samples.assign(frames, value);
  return sound;
}

TEST(EncodeWadyBlockTest, EveryLengthAroundTheSilentTailDecodesClose) {
  // The last 300 codes start from silence; a loud level must survive that at every length.
  for (std::size_t frames : {1u, 2u, 299u, 300u, 301u, 302u, 1000u}) {
    const PcmSound source = Constant(frames, 20000);
    const auto block = EncodeWadyBlock(source);
    ASSERT_TRUE(block) << frames;
    const auto decoded = DecodeWadyBlock(block->bytes);
    ASSERT_TRUE(decoded) << frames;
    ASSERT_EQ(decoded->samples.size(), frames);
    for (std::size_t i = 0; i < frames; ++i) {
      // 512 is about 2.6 % of the level 20000, and the first samples after silence must meet it
      // too.
      ASSERT_LE(std::abs(decoded->samples[i] - 20000), 512) << frames << " frames, sample " << i;
    }
  }
}

TEST(EncodeWadyStreamTest, LoopPointRepeatsTheFirstPassExactly) {
  const PcmSound source = test::SineSweep(2, 22050, 1.0, 200, 2000, 12000);
  const std::size_t loop_start = 5000;
  const auto stream = EncodeWadyStream(source, loop_start);
  ASSERT_TRUE(stream);
  const auto first_pass = DecodeWadyStreamFile(stream->bytes);
  ASSERT_TRUE(first_pass);

  auto decoder = WadyStreamDecoder::Open(stream->bytes, stream->bytes.size());
  ASSERT_TRUE(decoder);
  // The header counts samples over both channels: frame 5000 is offset 10000.
  EXPECT_EQ(decoder->header().loop_offset, loop_start * 2);
  MemoryByteSource bytes(stream->bytes);
  const std::size_t frames = source.frames();
  // Room for one full pass plus one from the loop start. For 22050 frames that is 44100 - 5000 =
  // 39100 frames, or 78200 samples.
  std::vector<std::int16_t> played(2 * (2 * frames - loop_start));
  std::int32_t play_once = 0;
  // Segments of the file's own second, as the music ring refills them.
  for (std::size_t done = 0; done < played.size() / 2;) {
    // The last segment is cut to what is left. `done` counts frames, hence the factor 2 for the
    // position in the samples.
    const std::size_t n = std::min(decoder->segment_frames(), played.size() / 2 - done);
    ASSERT_TRUE(decoder->Decode(bytes, std::span(played).subspan(2 * done), n, play_once));
    done += n;
  }
  const std::vector<std::int16_t> expected_tail(first_pass->samples.begin() + 2 * loop_start,
                                                first_pass->samples.end());
  // Begins where the first pass ended; the match must be exact, not merely close.
  const std::vector<std::int16_t> second_pass(played.begin() + 2 * frames, played.end());
  EXPECT_EQ(second_pass, expected_tail);
}

TEST(EncoderTest, RejectsSoundsThatCannotBeCoded) {
  std::string error;
  PcmSound empty = Constant(0, 0);
  EXPECT_FALSE(EncodeWadyBlock(empty, &error));
  EXPECT_THAT(error, ::testing::HasSubstr("no samples"));

  PcmSound surround = Constant(12, 0);
  surround.channels = 6;
  EXPECT_FALSE(EncodeWadyStream(surround, 0, &error));
  EXPECT_THAT(error, ::testing::HasSubstr("6 channels"));

  // Frames run from 0 to 99, so a loop start of 100 is the first one past the end.
  EXPECT_FALSE(EncodeWadyStream(Constant(100, 0), 100, &error));
  EXPECT_THAT(error, ::testing::HasSubstr("loop start 100"));

  // Three samples over two channels make one and a half frames.
  PcmSound odd = Constant(3, 0);
  odd.channels = 2;
  EXPECT_FALSE(EncodeWadyBlock(odd, &error));
  EXPECT_THAT(error, ::testing::HasSubstr("half a frame"));
}

}  // namespace
}  // namespace tsumugi
