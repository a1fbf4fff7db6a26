#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "image/packed_picture.h"
#include "sample_pictures.h"

namespace tsumugi {
namespace {

using testing::PackedBytes;
using Bytes = std::vector<std::uint8_t>;

// An LZ stream of plain literals: a zero control byte before every eight.
Bytes LiteralStream(const Bytes& data) {
  Bytes lz;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i % 8 == 0) lz.push_back(0x00);
    lz.push_back(data[i]);
  }
  return lz;
}

Bytes Repeat(std::uint8_t value, std::size_t count, Bytes tail) {
  Bytes out(count, value);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

std::optional<Picture> Decode(const Bytes& bytes) { return DecodePackedPicture(bytes); }

Bytes PixelsOf(const Picture& p) { return Bytes(p.pixels.begin(), p.pixels.end()); }

TEST(PackedDecode, LiteralsGiveBlueGreenRed) {
  const std::optional<Picture> p = Decode(PackedBytes(0x00, 1, 1, Bytes{0x00, 0x10, 0x20, 0x30}));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 1);
  EXPECT_EQ(p->height, 1);
  EXPECT_EQ(p->stride, 3);
  EXPECT_EQ(PixelsOf(*p), (Bytes{0x10, 0x20, 0x30}));
}

TEST(PackedDecode, RowsAreTopDownWithoutPadding) {
  const Bytes raw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::optional<Picture> p = Decode(PackedBytes(0x00, 2, 2, LiteralStream(raw)));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Row(0)[0], 1);
  EXPECT_EQ(p->Row(1)[0], 7);
  EXPECT_EQ(PixelsOf(*p), raw);
}

TEST(PackedDecode, TrailingBytesAfterTheStreamAreIgnored) {
  Bytes bytes = PackedBytes(0x00, 1, 1, Bytes{0x00, 1, 2, 3});
  bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF});
  const std::optional<Picture> p = Decode(bytes);
  ASSERT_TRUE(p);
  EXPECT_EQ(PixelsOf(*p), (Bytes{1, 2, 3}));
}

struct StreamCase {
  const char* name;
  Bytes stream;
  int width;
  Bytes expected;
};

std::string CaseName(const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; }

// Every LZ token kind; matches come after literals so their distance has something to copy.
class PackedTokens : public ::testing::TestWithParam<StreamCase> {};

TEST_P(PackedTokens, DecodeAsExpected) {
  const StreamCase& c = GetParam();
  const std::optional<Picture> p = Decode(PackedBytes(0x00, c.width, 1, c.stream));
  ASSERT_TRUE(p);
  EXPECT_EQ(PixelsOf(*p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    All, PackedTokens,
    ::testing::Values(
        // control 0x20: literal, literal, short match (distance 1, length 4)
        StreamCase{"short_distance_one", {0x20, 7, 9, 0x02}, 2, {7, 9, 9, 9, 9, 9}},
        // short match with distance 3, length 3: a whole pixel again
        StreamCase{"short_pixel", {0x10, 1, 2, 3, 0x09, 0, 0, 0}, 3, {1, 2, 3, 1, 2, 3, 0, 0, 0}},
        // medium match with distance 3, length 9, overlapping its own output
        StreamCase{
            "medium_overlap", {0x10, 1, 2, 3, 0x80, 0x26}, 4, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
        // medium match with distance 16 + 0 + 1 = 17, length 4
        StreamCase{"medium_high_bits",
                   {0x00, 1,  2,  3,  4,  5,  6,  7,    8,  0x00, 9,
                    10,   11, 12, 13, 14, 15, 16, 0x40, 17, 0x81, 0x01},
                   7,
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 1, 2, 3, 4}},
        // literal run of (0x0F >> 2) + 9 = 12 bytes
        StreamCase{"literal_run",
                   {0x80, 0x0F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                   4,
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        // long matches: length byte 0xFC copies 255, 0xFD 256, 0xFE 1024, 0xFF 4096
        StreamCase{"long_255", {0x40, 5, 0xC0, 0x00, 0xFC, 8, 8}, 86, Repeat(5, 256, {8, 8})},
        StreamCase{"long_256", {0x40, 5, 0xC0, 0x00, 0xFD, 8}, 86, Repeat(5, 257, {8})},
        StreamCase{"long_1024", {0x40, 5, 0xC0, 0x00, 0xFE, 8}, 342, Repeat(5, 1025, {8})},
        StreamCase{"long_4096", {0x40, 5, 0xC0, 0x00, 0xFF, 8}, 1366, Repeat(5, 4097, {8})},
        // the last token may run far past the picture; only its first bytes count
        StreamCase{"match_past_end", {0x40, 6, 0xC0, 0x00, 0xFF}, 1, {6, 6, 6}}),
    CaseName);

TEST(PackedDecode, LongMatchReachesFarBackAfterManyLiterals) {
  Bytes raw;
  for (int i = 0; i < 1000; ++i) raw.push_back(std::uint8_t(i * 7));
  Bytes lz = LiteralStream(raw);  // 125 full groups
  // distance 0x3E7 + 1 = 1000, length 2 + 3 = 5
  lz.insert(lz.end(), {0x80, 0xC3, 0xE7, 0x02});
  const std::optional<Picture> p = Decode(PackedBytes(0x00, 335, 1, lz));
  ASSERT_TRUE(p);
  Bytes expected = raw;
  expected.insert(expected.end(), raw.begin(), raw.begin() + 5);
  EXPECT_EQ(PixelsOf(*p), expected);
}

// Tokens as an encoder writes them, with their control bytes, and the bytes they stand for.
class StreamBuilder {
 public:
  void Literal(std::uint8_t b) {
    Item(false);
    stream_.push_back(b);
    out_.push_back(b);
  }
  // A long-form match: distance 1..16384, length 3..255.
  void Match(std::size_t distance, std::size_t length) {
    LongMatch(distance, static_cast<std::uint8_t>(length - 3), length);
  }
  // A long-form match whose length byte is 0xFD..0xFF, for 256, 1024 or 4096 bytes.
  void VeryLongMatch(std::size_t distance, std::uint8_t code) {
    LongMatch(distance, code, std::size_t{256} << (code - 0xFD) * 2);
  }
  // A medium-form match: distance 1..1024, length 3..18.
  void MediumMatch(std::size_t distance, std::size_t length) {
    Item(true);
    stream_.push_back(static_cast<std::uint8_t>(0x80 | (distance - 1) >> 4));
    stream_.push_back(static_cast<std::uint8_t>((distance - 1) << 4 | (length - 3)));
    Copy(distance, length);
  }
  // A short-form match: distance 1..32, length 2..4.
  void ShortMatch(std::size_t distance, std::size_t length) {
    Item(true);
    stream_.push_back(static_cast<std::uint8_t>((distance - 1) << 2 | (length - 2)));
    Copy(distance, length);
  }
  // A literal run of 9..40 bytes.
  void LiteralRun(const Bytes& bytes) {
    Item(true);
    stream_.push_back(static_cast<std::uint8_t>((bytes.size() - 9) << 2 | 3));
    stream_.insert(stream_.end(), bytes.begin(), bytes.end());
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  const Bytes& stream() const { return stream_; }
  const Bytes& out() const { return out_; }

 private:
  void LongMatch(std::size_t distance, std::uint8_t length_byte, std::size_t length) {
    Item(true);
    stream_.push_back(static_cast<std::uint8_t>(0xC0 | (distance - 1) >> 8));
    stream_.push_back(static_cast<std::uint8_t>(distance - 1));
    stream_.push_back(length_byte);
    Copy(distance, length);
  }
  void Copy(std::size_t distance, std::size_t length) {
    for (std::size_t k = 0; k < length; ++k) out_.push_back(out_[out_.size() - distance]);
  }
  void Item(bool match) {
    if (items_ % 8 == 0) {
      control_ = stream_.size();
      stream_.push_back(0);
    }
    if (match) stream_[control_] |= static_cast<std::uint8_t>(0x80 >> items_ % 8);
    ++items_;
  }
  Bytes stream_;
  Bytes out_;
  std::size_t control_ = 0;
  std::size_t items_ = 0;
};

// Matches that overlap their own output, at every short distance and at lengths around the
// decoder's block sizes, in a stream long enough that they fall far from the end, near it and
// at its very end.
TEST(PackedDecode, OverlappingMatchesDecodeAnywhereInALongStream) {
  StreamBuilder s;
  for (int i = 0; i < 40; ++i) s.Literal(static_cast<std::uint8_t>(i * 37 + 1));
  const std::size_t lengths[] = {3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 200, 255};
  for (std::size_t round = 0; s.out().size() < 80000; ++round) {
    for (std::size_t distance = 1; distance <= 40; ++distance) {
      for (std::size_t k = 0; k < round % 3; ++k) {
        s.Literal(static_cast<std::uint8_t>(distance * 11 + k));
      }
      s.Match(distance, lengths[(distance + round) % std::size(lengths)]);
    }
  }
  // Two literals and a last match that ends exactly at the end of the picture.
  const std::size_t pixels = (s.out().size() + 2 + 3 + 2) / 3;
  s.Literal(5);
  s.Literal(6);
  s.Match(2, pixels * 3 - s.out().size());
  ASSERT_EQ(s.out().size(), pixels * 3);
  const std::optional<Picture> p =
      Decode(PackedBytes(0x00, static_cast<int>(pixels), 1, s.stream()));
  ASSERT_TRUE(p);
  EXPECT_EQ(PixelsOf(*p), s.out());
}

// Every token kind in a random mix, as pictures have them, over a stream long enough to pass
// through every stage of the decoder. With the delta flag the same stream decodes to its
// running per-channel sums, which the decoder works out while it is still expanding.
TEST(PackedDecode, EveryTokenKindDecodesAnywhereInALongMixedStream) {
  std::mt19937 random(5);
  auto pick = [&](std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(random);
  };
  StreamBuilder s;
  for (int i = 0; i < 64; ++i) s.Literal(static_cast<std::uint8_t>(random()));
  while (s.out().size() < 150000) {
    const std::size_t far = std::min<std::size_t>(s.out().size(), 16384);
    switch (pick(0, 9)) {
      case 0:
      case 1:
      case 2:
        s.Literal(static_cast<std::uint8_t>(random()));
        break;
      case 3:
      case 4:
        s.Match(pick(1, far), pick(3, 20));
        break;
      case 5:
      case 6:
        s.MediumMatch(pick(1, std::min<std::size_t>(far, 1024)), pick(3, 18));
        break;
      case 7:
        s.ShortMatch(pick(1, 32), pick(2, 4));
        break;
      case 8: {
        Bytes run(pick(9, 40));
        for (std::uint8_t& b : run) b = static_cast<std::uint8_t>(random());
        s.LiteralRun(run);
        break;
      }
      default:
        if (pick(0, 20) == 0) {
          s.VeryLongMatch(pick(1, far), static_cast<std::uint8_t>(pick(0xFD, 0xFF)));
        } else {
          s.Match(pick(1, far), pick(21, 255));
        }
    }
  }
  while (s.out().size() % 3 != 0) s.Literal(7);
  const int width = static_cast<int>(s.out().size() / 3);

  const std::optional<Picture> plain = Decode(PackedBytes(0x00, width, 1, s.stream()));
  ASSERT_TRUE(plain);
  EXPECT_EQ(PixelsOf(*plain), s.out());

  Bytes summed = s.out();
  for (std::size_t i = 3; i < summed.size(); ++i) {
    summed[i] = static_cast<std::uint8_t>(summed[i] + summed[i - 3]);
  }
  const std::optional<Picture> delta = Decode(PackedBytes(kPackedDeltaFlag, width, 1, s.stream()));
  ASSERT_TRUE(delta);
  EXPECT_EQ(PixelsOf(*delta), summed);
}

// Run-length streams, carried by a literal-only LZ stage.
class PackedRuns : public ::testing::TestWithParam<StreamCase> {};

TEST_P(PackedRuns, DecodeAsExpected) {
  const StreamCase& c = GetParam();
  const std::optional<Picture> p =
      Decode(PackedBytes(kPackedRunLengthFlag, c.width, 1, LiteralStream(c.stream),
                         static_cast<std::uint32_t>(c.stream.size())));
  ASSERT_TRUE(p);
  EXPECT_EQ(PixelsOf(*p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    All, PackedRuns,
    ::testing::Values(
        StreamCase{"pixel_run", {0xC0, 0x01, 0x10, 0x20, 0x30}, 2, {16, 32, 48, 16, 32, 48}},
        StreamCase{"literal", {0x05, 1, 2, 3, 4, 5, 6}, 2, {1, 2, 3, 4, 5, 6}},
        StreamCase{"two_byte_unit", {0xA0, 0x02, 7, 8}, 2, {7, 8, 7, 8, 7, 8}},
        // count 0xFF + 1 * 256 + 1 = 512 units of 3 bytes
        StreamCase{"count_high_bits",
                   {0xC1, 0xFF, 4, 5, 6},
                   512,
                   [] {
                     Bytes out;
                     for (int i = 0; i < 512; ++i) out.insert(out.end(), {4, 5, 6});
                     return out;
                   }()},
        // a run past the end is cut to whole units: one 4-byte unit fits, then a literal
        StreamCase{"run_cut_to_units", {0xE0, 0x01, 1, 2, 3, 4, 0x01, 9, 9}, 2, {1, 2, 3, 4, 9, 9}},
        StreamCase{"run_past_end", {0xC0, 0x05, 0x10, 0x20, 0x30}, 2, {16, 32, 48, 16, 32, 48}}),
    CaseName);

TEST(PackedDecode, DeltaFilterSumsEachChannelAcrossRows) {
  // Stored pixels (10,1,0) (1,255,0) / (1,0,0) (1,2,0): channel 0 keeps counting into row 1,
  // channel 1 wraps at 256.
  const Bytes stored = {10, 1, 0, 1, 255, 0, 1, 0, 0, 1, 2, 0};
  const std::optional<Picture> p =
      Decode(PackedBytes(kPackedDeltaFlag, 2, 2, LiteralStream(stored)));
  ASSERT_TRUE(p);
  EXPECT_EQ(PixelsOf(*p), (Bytes{10, 1, 0, 11, 0, 0, 12, 0, 0, 13, 2, 0}));
}

// The filter is undone in blocks with a byte loop for the rest: every remainder of a block.
TEST(PackedDecode, DeltaFilterDecodesEveryPictureSize) {
  std::mt19937 random(3);
  for (int width = 1; width <= 40; ++width) {
    Bytes stored(static_cast<std::size_t>(width) * 3);
    for (std::uint8_t& b : stored) b = static_cast<std::uint8_t>(random());
    Bytes expected = stored;
    for (std::size_t i = 3; i < expected.size(); ++i) {
      expected[i] = static_cast<std::uint8_t>(expected[i] + expected[i - 3]);
    }
    const std::optional<Picture> p =
        Decode(PackedBytes(kPackedDeltaFlag, width, 1, LiteralStream(stored)));
    ASSERT_TRUE(p) << width;
    EXPECT_EQ(PixelsOf(*p), expected) << "width " << width;
  }
}

TEST(PackedDecode, AllZeroDeltaPictureStaysZero) {
  const std::optional<Picture> p =
      Decode(PackedBytes(kPackedDeltaFlag, 3, 1, LiteralStream(Bytes(9, 0))));
  ASSERT_TRUE(p);
  EXPECT_EQ(PixelsOf(*p), Bytes(9, 0));
}

TEST(PackedDecode, AllThreeStagesTogether) {
  // Run of four stored pixels (5,1,0), then the channel sums.
  const Bytes runs = {0xC0, 0x03, 5, 1, 0};
  const std::uint8_t flags = kPackedRunLengthFlag | kPackedDeltaFlag | 0x01;  // 0x01 is ignored
  const std::optional<Picture> p = Decode(
      PackedBytes(flags, 4, 1, LiteralStream(runs), static_cast<std::uint32_t>(runs.size())));
  ASSERT_TRUE(p);
  EXPECT_EQ(PixelsOf(*p), (Bytes{5, 1, 0, 10, 2, 0, 15, 3, 0, 20, 4, 0}));
}

struct DamageCase {
  const char* name;
  Bytes bytes;
};

Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

const Bytes kGood = PackedBytes(0x00, 1, 1, Bytes{0x00, 1, 2, 3});

class PackedDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PackedDamage, IsRefused) { EXPECT_FALSE(Decode(GetParam().bytes)); }

INSTANTIATE_TEST_SUITE_P(
    All, PackedDamage,
    ::testing::Values(
        DamageCase{"empty", {}}, DamageCase{"header_cut", Bytes(kGood.begin(), kGood.begin() + 15)},
        DamageCase{"four_bytes_per_pixel", WithByte(kGood, 3, 4)},
        DamageCase{"zero_width", WithByte(kGood, 12, 0)},
        DamageCase{"zero_height", WithByte(kGood, 14, 0)},
        DamageCase{"lz_length_past_input", WithByte(kGood, 4, 5)},
        DamageCase{"too_many_pixels", PackedBytes(0x00, 65535, 65535, Bytes{0x00, 1, 2, 3})},
        DamageCase{"size_beyond_what_the_stream_can_make",
                   PackedBytes(0x00, 4000, 4000, Bytes{0x40, 1, 0xC0, 0x00, 0xFF})},
        DamageCase{"stream_ends_early", PackedBytes(0x00, 1, 1, Bytes{0x00, 1, 2})},
        DamageCase{"control_byte_missing", PackedBytes(0x00, 3, 1, LiteralStream(Bytes(8, 1)))},
        DamageCase{"match_before_start", PackedBytes(0x00, 1, 1, Bytes{0x80, 0x02})},
        DamageCase{"short_match_too_far", PackedBytes(0x00, 1, 1, Bytes{0x40, 1, 0x04})},
        DamageCase{"medium_match_too_far", PackedBytes(0x00, 2, 1, Bytes{0x40, 1, 0x80, 0x13})},
        DamageCase{"long_match_too_far", PackedBytes(0x00, 2, 1, Bytes{0x40, 1, 0xC0, 0x01, 0x00})},
        DamageCase{"medium_match_cut", PackedBytes(0x00, 2, 1, Bytes{0x40, 1, 0x80})},
        DamageCase{"long_match_cut", PackedBytes(0x00, 2, 1, Bytes{0x40, 1, 0xC0, 0x00})},
        DamageCase{"literal_run_cut", PackedBytes(0x00, 4, 1, Bytes{0x80, 0x0F, 1, 2, 3})},
        DamageCase{"run_length_size_zero",
                   PackedBytes(kPackedRunLengthFlag, 1, 1, Bytes{0x00, 1, 2, 3}, 0)},
        DamageCase{"runs_end_early",
                   PackedBytes(kPackedRunLengthFlag, 2, 1, LiteralStream({0x02, 1, 2, 3}), 4)},
        DamageCase{"run_literal_cut",
                   PackedBytes(kPackedRunLengthFlag, 2, 1, LiteralStream({0x05, 1, 2}), 3)},
        DamageCase{"run_count_cut",
                   PackedBytes(kPackedRunLengthFlag, 2, 1, LiteralStream({0x80}), 1)},
        DamageCase{"run_value_cut",
                   PackedBytes(kPackedRunLengthFlag, 2, 1, LiteralStream({0xC0, 0x01, 0x10}), 3)},
        DamageCase{"run_size_past_lz_output", PackedBytes(kPackedRunLengthFlag, 2, 1,
                                                          LiteralStream({0xC0, 0x01, 1, 2, 3}), 9)},
        // a 4-byte run can never fill the last 2 bytes; the decoder must not spin
        DamageCase{
            "run_cannot_finish",
            PackedBytes(kPackedRunLengthFlag, 2, 1,
                        LiteralStream({0xE0, 0x01, 1, 2, 3, 4, 0xE0, 0x00, 5, 6, 7, 8}), 12)}),
    [](const auto& info) { return std::string(info.param.name); });

// Cutting a valid stream anywhere, with the header adjusted to match, must never be accepted
// or read past the cut.
TEST(PackedDecode, EveryCutOfARealStreamIsRefused) {
  const Picture picture = testing::PhotoLikePicture(40, 30);
  for (PackedStages stages : {PackedStages{false, false}, PackedStages{true, true}}) {
    const Bytes packed = EncodePackedPicture(picture, stages);
    ASSERT_TRUE(Decode(packed));
    for (std::size_t size = kPackedHeaderSize; size < packed.size(); ++size) {
      Bytes cut(packed.begin(), packed.begin() + size);
      const std::uint32_t lz_size = static_cast<std::uint32_t>(size - kPackedHeaderSize);
      le::WriteU32(cut, 4, lz_size);
      EXPECT_FALSE(Decode(cut)) << "cut at " << size;
    }
  }
}

}  // namespace
}  // namespace tsumugi
