/*
 * Tests the WADY block decoder on hand-written codes, first one channel block at a time and then
 * as whole mono and stereo files. The channel tests fix the exact sample values, including
 * rounding and wrap-around, and the limits of the output buffer. The file tests check interleaving
 * and silence after the block, and then damage a good file in one place at a time and expect no
 * result.
 */
#include "sound/wady_block.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/little_endian.h"
#include "sound/wady_format.h"
#include "sound_fixtures.h"

namespace tsumugi {
namespace {

using test::ChannelBlock;
using test::MonoBlockFile;
using ::testing::ElementsAreArray;

// count is the number of codes, not of bytes or samples: a run is one code of two bytes that makes
// several samples.
struct CodeCase {
  const char* name;
  std::int16_t first;
  std::uint32_t count;
  std::vector<std::uint8_t> codes;
  std::vector<std::int16_t> expected;  // including the first sample
};

class BlockCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(BlockCodeTest, DecodesCodes) {
  const CodeCase& c = GetParam();
  // The filler differs from every expected value, so a sample the decoder skips can't pass by
  // chance.
  std::vector<std::int16_t> out(c.expected.size(), 0x5555);
  ASSERT_TRUE(DecodeWadyChannel(ChannelBlock(c.first, c.count, c.codes), out, 1));
  EXPECT_THAT(out, ElementsAreArray(c.expected));
}

// A level sets the sample whatever came before, while a delta adds to it and wraps in 16 bits. A
// run is stored low byte first: 0x30 0x01 is 304, reached from 0 in three steps of 101.33, which
// truncate to 101, 202 and 304.
INSTANTIATE_TEST_SUITE_P(
    Codes, BlockCodeTest,
    ::testing::Values(
        CodeCase{"level_zero", 5000, 1, {0x81}, {5000, 0}},
        CodeCase{"level_minus_1024", 5000, 1, {0xFF}, {5000, -1024}},
        CodeCase{"level_highest", 0, 1, {0xBF}, {0, 31744}},
        CodeCase{"level_lowest", 0, 1, {0xC1}, {0, -32768}},
        CodeCase{"delta_up", 100, 1, {0x0B}, {100, 124}},
        CodeCase{"delta_down", 100, 1, {0x4B}, {100, 76}},
        CodeCase{"delta_wraps", 32767, 1, {0x3F}, {32767, -24769}},
        CodeCase{"run_of_3_truncates_toward_zero", 0, 1, {0xD0, 0xFE}, {0, -101, -202, -304}},
        // Single-precision accumulation ends one short of the target.
        CodeCase{"run_in_single_precision", -50, 1, {0xD0, 0xF3}, {-50, -1073, -2096, -3119}},
        CodeCase{"run_then_delta_from_target", 0, 2, {0x30, 0x01, 0x03}, {0, 101, 202, 304, 308}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockCodeTest, LongestRunMakes256Samples) {
  // Target 4096 over 256 samples: every step is exactly 16.
  std::vector<std::int16_t> out(257);
  // A single code fills 256 samples here, so the output needs 257 places with the first sample.
  ASSERT_TRUE(DecodeWadyChannel(ChannelBlock(0, 1, {0x0E, 0x10}), out, 1));
  for (int k = 0; k <= 256; ++k) ASSERT_EQ(out[k], 16 * k) << k;
}

TEST(BlockCodeTest, StateFallsToZero300CodesBeforeTheEnd) {
  // Every code adds 4. With N codes the state drops to 0 before code N-300, if that exists.
  for (std::uint32_t count : {299u, 300u, 301u, 450u}) {
    // With 301 codes the reset comes before code 1: code 0 gives 1004 and code 1 gives 4. With 300
    // it comes before code 0, so the first sample of 1000 has no effect on what follows.
    const std::vector<std::uint8_t> codes(count, 0x03);
    std::vector<std::int16_t> out(count + 1);
    ASSERT_TRUE(DecodeWadyChannel(ChannelBlock(1000, count, codes), out, 1));
    // Signed, because 299 - 300 must give -1, meaning no reset, and not a huge unsigned number.
    const std::int64_t reset = static_cast<std::int64_t>(count) - 300;
    for (std::uint32_t i = 0; i < count; ++i) {
      const int expected = reset >= 0 && i >= reset ? 4 * static_cast<int>(i - reset + 1)
                                                    : 1000 + 4 * static_cast<int>(i + 1);
      ASSERT_EQ(out[i + 1], expected) << "count " << count << " code " << i;
    }
  }
}

TEST(BlockCodeTest, StepWritesEveryOtherSample) {
  // The sevens that remain show that a step of 2 leaves the other channel's places untouched.
  std::vector<std::int16_t> out(6, 7);
  ASSERT_TRUE(DecodeWadyChannel(ChannelBlock(10, 2, {0x03, 0x03}), out, 2));
  EXPECT_THAT(out, ElementsAreArray<std::int16_t>({10, 7, 14, 7, 18, 7}));
}

TEST(BlockCodeTest, RefusesToWritePastTheOutput) {
  std::vector<std::int16_t> out(3);
  // The first sample takes one place and the run three, one more than the output has. The second
  // call overruns by one as well, with single deltas.
  EXPECT_FALSE(DecodeWadyChannel(ChannelBlock(0, 1, {0x30, 0x01}), out, 1));  // 4 samples
  EXPECT_FALSE(DecodeWadyChannel(ChannelBlock(0, 3, {0x03, 0x03, 0x03}), out, 1));
}

TEST(DecodeWadyBlockTest, MonoFileKeepsItsPcmSize) {
  // The delta takes -7 to -3 and the level sets 0, which makes three samples of the five promised.
  const auto file = MonoBlockFile(ChannelBlock(-7, 2, {0x03, 0x81}), 5);
  const auto pcm = DecodeWadyBlock(file);
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->channels, 1);
  EXPECT_EQ(pcm->rate, 22050);
  // Samples the block does not reach stay silent.
  EXPECT_THAT(pcm->samples, ElementsAreArray<std::int16_t>({-7, -3, 0, 0, 0}));
}

TEST(DecodeWadyBlockTest, StereoInterleavesTheTwoBlocks) {
  // The two channels move in opposite directions, so swapped or mixed-up blocks would show.
  const auto file = test::StereoBlockFile(ChannelBlock(100, 2, {0x03, 0x03}),
                                          ChannelBlock(-100, 2, {0x43, 0x43}), 3);
  const auto pcm = DecodeWadyBlock(file);
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->channels, 2);
  EXPECT_THAT(pcm->samples, ElementsAreArray<std::int16_t>({100, -100, 104, -104, 108, -108}));
}

// apply changes the bytes of a good file in place, and may shorten it.
struct Damage {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> apply;
};

class DamagedBlockFileTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedBlockFileTest, DecodesToNothing) {
  // Left: a delta, a run, a delta (14 bytes, 6 samples); right: two deltas (12 bytes).
  auto file = test::StereoBlockFile(ChannelBlock(100, 3, {0x03, 0x30, 0x01, 0x03}),
                                    ChannelBlock(-100, 2, {0x43, 0x43}), 6);
  // The file must decode before the damage, or the failure afterwards would prove nothing.
  ASSERT_TRUE(DecodeWadyBlock(file));
  GetParam().apply(file);
  EXPECT_FALSE(DecodeWadyBlock(file));
}

// The offsets follow the stereo layout: a 48-byte header, the left length at 48 and the left block
// at 52. The block's code count is at 56 and its four code bytes at 62 to 65. Writing 0x30 at 65
// therefore starts a run whose second byte is missing, and a count of 9 asks for more codes than
// four bytes can hold. A pcm_size of 12 leaves room for three frames where the left block makes
// six samples. Cutting at 68 leaves two of the four bytes of the right length.
INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedBlockFileTest,
    ::testing::Values(Damage{"short_header", [](auto& f) { f.resize(40); }},
                      Damage{"magic", [](auto& f) { f[3] = 'Z'; }},
                      Damage{"three_channels", [](auto& f) { f[6] = 3; }},
                      Damage{"format_channels_differ", [](auto& f) { f[34] = 1; }},
                      Damage{"eight_bit_format", [](auto& f) { f[46] = 8; }},
                      Damage{"zero_rate", [](auto& f) { le::WriteU32(f, 36, 0); }},
                      Damage{"left_length_past_end", [](auto& f) { le::WriteU32(f, 48, 1000); }},
                      Damage{"no_room_for_right_length", [](auto& f) { f.resize(52 + 14 + 2); }},
                      Damage{"code_count_past_block", [](auto& f) { le::WriteU32(f, 52 + 4, 9); }},
                      Damage{"run_cut_in_half", [](auto& f) { f[52 + 13] = 0x30; }},
                      Damage{"pcm_too_small_for_codes", [](auto& f) { le::WriteU32(f, 20, 12); }},
                      Damage{"pcm_size_absurd", [](auto& f) { le::WriteU32(f, 20, 0xFFFFFFFF); }},
                      Damage{"right_block_truncated", [](auto& f) { f.resize(f.size() - 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tsumugi
