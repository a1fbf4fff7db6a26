/*
 * Checks a byte-per-sample audio decoder at three levels, each resting on the one before. The
 * first tests feed raw coded bytes with the running left and right values held by the caller, and
 * check both the output and the values left behind. The next ones decode a whole file image in one
 * call and change single header bytes to see it refused. The last ones open a stream decoder on a
 * header, then pull frames in pieces from a separate byte source, with a loop point and a
 * play-once flag that the decoder updates.
 */
#include "sound/wady_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sound_fixtures.h"

namespace tsumugi {
namespace {

using ::testing::ElementsAreArray;

struct ByteCase {
  std::int16_t state;
  std::uint8_t byte;
  std::int16_t expected;
};

// Below 0x80 a byte moves the state by a step times the multiplier, here 3, and bit 0x40 makes it
// go down. From 0x80 up it replaces the state: the low seven bits, read as a signed number, times
// 512. So 0xBF gives 63 * 512 = 32256 and 0xFF gives -1 * 512 = -512. The sum 32000 + 3000 = 35000
// does not clamp but wraps to 35000 - 65536 = -30536.
TEST(DecodeWadyStreamTest, EachByteSetsOrSteps) {
  const ByteCase cases[] = {
      {1000, 0x00, 1000}, {1000, 0x01, 1006},    {1000, 0x3F, 4000},
      {1000, 0x40, 1000}, {1000, 0x41, 994},     {1000, 0x7F, -2000},  // 3 * 1000 down
      {1000, 0x80, 0},    {1000, 0xBF, 32256},   {1000, 0xC0, -32768},
      {1000, 0xFF, -512}, {32000, 0x3F, -30536},  // wraps at 16 bits
  };
  for (const ByteCase& c : cases) {
    std::int16_t left = c.state;
    std::int16_t right = 0;
    std::int16_t out = 0;
    const std::uint8_t byte = c.byte;
    ASSERT_TRUE(DecodeWadyStream({&byte, 1}, {&out, 1}, 3, left, right, 1, 1));
    EXPECT_EQ(out, c.expected) << "byte " << int{c.byte} << " from " << c.state;
    EXPECT_EQ(left, c.expected);
  }
}

TEST(DecodeWadyStreamTest, StereoTakesTheLeftByteFirstAndKeepsTwoStates) {
  const std::vector<std::uint8_t> coded = {0x01, 0x41, 0x01, 0x41, 0x90, 0x02};
  std::vector<std::int16_t> out(6);
  std::int16_t left = 100;
  std::int16_t right = -100;
  ASSERT_TRUE(DecodeWadyStream(coded, out, 2, left, right, 2, 3));
  // With multiplier 2, byte 0x01 steps by 4 and 0x02 by 8. In the last frame 0x90 sets the left
  // state to 16 * 512 = 8192, while the right one goes on from -108 to -100, untouched by the
  // left.
  EXPECT_THAT(out, ElementsAreArray<std::int16_t>({104, -104, 108, -108, 8192, -100}));
  EXPECT_EQ(left, 8192);
  EXPECT_EQ(right, -100);
}

TEST(DecodeWadyStreamTest, SilentRunsTheDecoderButWritesZeros) {
  const std::vector<std::uint8_t> coded = {0x01, 0x01};
  // Filled with 9 so that zeros in the result prove they were written.
  std::vector<std::int16_t> out(2, 9);
  std::int16_t left = 0;
  std::int16_t right = 0;
  ASSERT_TRUE(DecodeWadyStream(coded, out, 1, left, right, 1, 2, true));
  EXPECT_THAT(out, ElementsAreArray<std::int16_t>({0, 0}));
  // The state still advances by 2 + 2, so sound turned on again later continues from the right
  // value.
  EXPECT_EQ(left, 4);
}

TEST(DecodeWadyStreamTest, ShortBuffersWriteNothing) {
  const std::vector<std::uint8_t> coded = {0x01, 0x01, 0x01};
  std::vector<std::int16_t> out(4, 9);
  std::int16_t left = 0;
  std::int16_t right = 0;
  EXPECT_FALSE(DecodeWadyStream(coded, out, 1, left, right, 2, 2));  // needs 4 bytes
  EXPECT_FALSE(DecodeWadyStream(coded, {out.data(), 2}, 1, left, right, 1, 3));
  // Three channels with one frame would fit both buffers, so it is the channel count itself that
  // is refused.
  EXPECT_FALSE(DecodeWadyStream(coded, out, 1, left, right, 3, 1));
  EXPECT_THAT(out, ElementsAreArray<std::int16_t>({9, 9, 9, 9}));
  EXPECT_EQ(left, 0);
}

TEST(DecodeWadyStreamFileTest, DecodesTheFrameCountAndPadsToThePcmSize) {
  // Five coded bytes are present but three are decoded with multiplier 2, giving 4, 8 and 12. The
  // remaining two samples of the PCM size are filled with zeros.
  auto file = test::StreamFile(1, 2, {0x01, 0x01, 0x01, 0x01, 0x01}, 22050);
  file[16] = 3;   // 3 frames to decode
  file[20] = 10;  // into 5 samples of PCM
  const auto pcm = DecodeWadyStreamFile(file);
  ASSERT_TRUE(pcm);
  EXPECT_THAT(pcm->samples, ElementsAreArray<std::int16_t>({4, 8, 12, 0, 0}));
}

TEST(DecodeWadyStreamFileTest, CountsThatDoNotFitTheFileDecodeToNothing) {
  struct Case {
    std::size_t at;
    std::uint8_t value;
  };
  // Frame count past the data, PCM smaller than the frames, PCM beyond two bytes per byte.
  for (const Case c : {Case{16, 4}, Case{20, 4}, Case{20, 7}, Case{4 + 3, 1}}) {
    auto file = test::StreamFile(1, 2, {0x01, 0x01, 0x01}, 22050);
    // The unchanged file must decode first, otherwise a refusal below would not prove that the
    // changed byte caused it.
    ASSERT_TRUE(DecodeWadyStreamFile(file));
    file[c.at] = c.value;
    EXPECT_FALSE(DecodeWadyStreamFile(file)) << "byte " << c.at;
  }
}

// Ten frames that each add 2; the loop restarts at frame 4 from the value 500.
std::vector<std::uint8_t> LoopingTrack(std::uint32_t segment_frames) {
  return test::StreamFile(1, 1, std::vector<std::uint8_t>(10, 0x01), segment_frames, 4, 500);
}

// Builds the expected output without the decoder: 2 to 20 for the first pass, then 502 to 512 over
// and over for the six frames from 4 to 9. The first looped value is 502 because frame 4 adds its
// own step of 2 to the restart value 500.
std::vector<std::int16_t> ExpectedLoopingTrack(std::size_t frames) {
  std::vector<std::int16_t> expected;
  for (int i = 0; i < 10 && expected.size() < frames; ++i) expected.push_back(2 * (i + 1));
  while (expected.size() < frames) {
    for (int i = 0; i < 6 && expected.size() < frames; ++i) expected.push_back(502 + 2 * i);
  }
  return expected;
}

TEST(WadyStreamDecoderTest, DecodesPieceByPieceAcrossTheLoopPoint) {
  // Pieces that end exactly on the end of the data must still restart with the loop values.
  for (std::size_t piece : {1u, 3u, 5u, 10u, 25u}) {
    // A segment of 7 frames does not divide the 10 frames of data, and the expected samples are
    // the same as for any other segment length.
    const auto file = LoopingTrack(7);
    auto decoder = WadyStreamDecoder::Open(file, file.size());
    ASSERT_TRUE(decoder);
    MemoryByteSource source(file);
    std::vector<std::int16_t> out(30);
    std::int32_t play_once = 0;
    for (std::size_t done = 0; done < out.size(); done += piece) {
      // The last piece may be shorter: with pieces of 25 the second call asks for 5 frames. The
      // first call of that size passes the loop point three times, after 10, 16 and 22 frames.
      const std::size_t n = std::min(piece, out.size() - done);
      ASSERT_TRUE(decoder->Decode(source, std::span(out).subspan(done), n, play_once));
    }
    EXPECT_THAT(out, ElementsAreArray(ExpectedLoopingTrack(30))) << "pieces of " << piece;
    EXPECT_EQ(play_once, 0);
  }
}

TEST(WadyStreamDecoderTest, PlayOnceFallsSilentAfterTheFirstPass) {
  const auto file = LoopingTrack(22050);
  auto decoder = WadyStreamDecoder::Open(file, file.size());
  ASSERT_TRUE(decoder);
  MemoryByteSource source(file);
  std::vector<std::int16_t> out(14, 9);
  // 1 asks for a single pass, and the decoder changes it to 2 once that pass is over. With 0 it
  // loops and the value stays 0, as in the test above.
  std::int32_t play_once = 1;
  ASSERT_TRUE(decoder->Decode(source, out, 14, play_once));
  EXPECT_EQ(play_once, 2);
  std::vector<std::int16_t> expected = ExpectedLoopingTrack(10);
  // The four frames after the pass must be written as zeros; the 9s already in the buffer would
  // show if they were skipped.
  expected.resize(14, 0);
  EXPECT_THAT(out, ElementsAreArray(expected));
}

TEST(WadyStreamDecoderTest, ReadsAMemberInsideAnArchiveFile) {
  const auto file = LoopingTrack(4);
  const auto path = std::filesystem::path(::testing::TempDir()) / "stream_member.kvl";
  {
    // The inner block closes the stream, so the buffered bytes are in the file before the source
    // reads it.
    std::ofstream out(path, std::ios::binary);
    out << "0123456789";  // bytes of the archive before the member
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
  }
  FileRangeByteSource source(path, 10, file.size());
  auto decoder = WadyStreamDecoder::Open(file, file.size());
  ASSERT_TRUE(decoder);
  std::vector<std::int16_t> out(16);
  std::int32_t play_once = 0;
  ASSERT_TRUE(decoder->Decode(source, out, 16, play_once));
  EXPECT_THAT(out, ElementsAreArray(ExpectedLoopingTrack(16)));

  // A member that shrank after it was opened fails instead of reading beyond it.
  FileRangeByteSource shorter(path, 10, file.size() - 1);
  auto again = WadyStreamDecoder::Open(file, file.size());
  // The header still promises ten coded bytes, but the source ends one byte early, and 16 frames
  // need that last byte.
  EXPECT_FALSE(again->Decode(shorter, out, 16, play_once));
  std::filesystem::remove(path);
}

TEST(WadyStreamDecoderTest, RejectsHeadersThatDoNotFitTheData) {
  // The cut is taken off the size passed to Open while the bytes stay whole, so a row can claim a
  // file shorter than its header needs.
  struct Case {
    const char* name;
    int channels;
    std::size_t coded;
    std::uint32_t segment;
    std::uint32_t loop;
    std::uint64_t file_size_cut;
  };
  const Case cases[] = {
      {"loop_at_end", 1, 10, 4, 10, 0},
      {"loop_past_end", 1, 10, 4, 11, 0},
      {"no_data", 1, 0, 4, 0, 0},
      {"half_frame_data", 2, 9, 4, 0, 0},
      {"loop_inside_frame", 2, 10, 4, 3, 0},
      {"no_segment", 1, 10, 0, 0, 0},
      {"data_past_file", 1, 10, 4, 0, 1},
      {"segment_absurd", 1, 10, 4000000, 0, 0},
  };
  for (const Case& c : cases) {
    const auto file = test::StreamFile(c.channels, 1, std::vector<std::uint8_t>(c.coded, 0x01),
                                       c.segment, c.loop);
    EXPECT_FALSE(WadyStreamDecoder::Open(file, file.size() - c.file_size_cut)) << c.name;
  }
  // The loop position counts bytes, not frames: 8 is accepted in ten bytes of stereo data, which
  // hold only five frames. It must also fall on a frame boundary, which is why 3 is refused above.
  const auto good = test::StreamFile(2, 1, std::vector<std::uint8_t>(10, 0x01), 4, 8);
  EXPECT_TRUE(WadyStreamDecoder::Open(good, good.size()));
}

}  // namespace
}  // namespace tsumugi
