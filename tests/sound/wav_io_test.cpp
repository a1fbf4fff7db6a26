/*
 * Builds small WAV files in memory and checks what the reader makes of them and what it says when
 * it refuses one. A set of parts with valid defaults is turned into bytes by the chunk helpers, so
 * a test changes just the part it is about. Samples are expected as signed 16-bit values whatever
 * the width in the file. The last test joins writer and reader by a round trip.
 */
#include "sound/wav_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/little_endian.h"
#include "sound_fixtures.h"

namespace tsumugi {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The claimed size is written as given, so a test can make it disagree with the body. An odd body
// gets a zero pad byte that the size does not count: 3 bytes with a claim of 3 take 8 + 3 + 1 = 12
// bytes.
void PutChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& body,
              std::uint32_t claimed) {
  out.insert(out.end(), id, id + 4);
  le::AppendU32(out, claimed);
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 == 1) out.push_back(0);
}

std::vector<std::uint8_t> Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                              std::uint16_t bits) {
  std::vector<std::uint8_t> fmt;
  le::AppendU16(fmt, tag);
  le::AppendU16(fmt, channels);
  le::AppendU32(fmt, rate);
  // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
  le::AppendU32(fmt, rate * channels * bits / 8);
  le::AppendU16(fmt, static_cast<std::uint16_t>(channels * bits / 8));
  le::AppendU16(fmt, bits);
  return fmt;
}

// The defaults make a readable file whose two little-endian samples are 16 and -16.
struct WavParts {
  std::vector<std::uint8_t> fmt = Fmt(1, 1, 22050, 16);
  std::vector<std::uint8_t> data = {0x10, 0x00, 0xF0, 0xFF};
  bool data_first = false;
  bool odd_chunk_before = false;
  std::uint32_t data_claim_extra = 0;
};

std::vector<std::uint8_t> Wav(const WavParts& parts) {
  // The RIFF size stays 0, so these tests also need a reader that does not rely on it.
  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  if (parts.odd_chunk_before) PutChunk(file, "LIST", {1, 2, 3}, 3);
  if (!parts.data_first)
    PutChunk(file, "fmt ", parts.fmt, static_cast<std::uint32_t>(parts.fmt.size()));
  PutChunk(file, "data", parts.data,
           static_cast<std::uint32_t>(parts.data.size()) + parts.data_claim_extra);
  if (parts.data_first)
    PutChunk(file, "fmt ", parts.fmt, static_cast<std::uint32_t>(parts.fmt.size()));
  return file;
}

TEST(ReadWavTest, ReadsIntegerPcm) {
  WavParts mono16;
  WavParts stereo8;
  stereo8.fmt = Fmt(1, 2, 11025, 8);
  stereo8.data = {0x80, 0xFF, 0x00, 0x81};
  stereo8.odd_chunk_before = true;
  WavParts extensible;
  extensible.fmt = Fmt(0xFFFE, 1, 48000, 16);
  // The extension is 22 bytes long: 6 here, 2 for the sub-format tag and 14 for the rest of its
  // identifier, which makes a fmt body of 40 bytes.
  le::AppendU16(extensible.fmt, 22);
  extensible.fmt.resize(extensible.fmt.size() + 6, 0);  // valid bits, channel mask
  le::AppendU16(extensible.fmt, 1);                     // PCM sub-format
  extensible.fmt.resize(extensible.fmt.size() + 14, 0);

  const auto a = ReadWav(Wav(mono16));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->channels, 1);
  EXPECT_EQ(a->rate, 22050);
  EXPECT_THAT(a->samples, ElementsAreArray<std::int16_t>({16, -16}));

  const auto b = ReadWav(Wav(stereo8));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->channels, 2);
  EXPECT_EQ(b->rate, 11025);
  // Eight-bit samples are unsigned around 128 and get scaled by 256: 0xFF becomes 127 * 256 =
  // 32512 and 0x00 becomes -32768. The odd chunk in front also proves that its pad byte is
  // skipped.
  EXPECT_THAT(b->samples, ElementsAreArray<std::int16_t>({0, 32512, -32768, 256}));

  const auto c = ReadWav(Wav(extensible));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->rate, 48000);
}

TEST(ReadWavTest, ExplainsWhatItCannotRead) {
  struct Case {
    WavParts parts;
    const char* message;
  };
  std::vector<Case> cases;
  cases.push_back({{.fmt = Fmt(3, 1, 44100, 32)}, "format tag 3"});
  cases.push_back({{.fmt = Fmt(1, 1, 44100, 24)}, "24 bits"});
  cases.push_back({{.fmt = Fmt(1, 6, 44100, 16)}, "6 channels"});
  cases.push_back({{.fmt = Fmt(1, 1, 0, 16)}, "sample rate 0"});
  cases.push_back({{.fmt = {1, 0, 1, 0}}, "too short"});
  cases.push_back({{.data_first = true}, "before fmt"});
  cases.push_back({{.data_claim_extra = 100}, "claims 104 bytes but only 4 remain"});
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadWav(Wav(c.parts), &error));
    EXPECT_THAT(error, HasSubstr(c.message));
  }
  std::string error;
  EXPECT_FALSE(ReadWav(std::vector<std::uint8_t>{'R', 'I', 'F', 'F'}, &error));
  EXPECT_THAT(error, HasSubstr("not a RIFF WAVE"));
  std::vector<std::uint8_t> no_data = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  PutChunk(no_data, "fmt ", Fmt(1, 1, 22050, 16), 16);
  EXPECT_FALSE(ReadWav(no_data, &error));
  EXPECT_THAT(error, HasSubstr("no data chunk"));
}

TEST(WriteWavTest, WhatIsWrittenReadsBack) {
  PcmSound sound;
  sound.channels = 2;
  sound.rate = 32000;
  // Holds both 16-bit extremes, so clamping or a sign error in either direction would show.
  sound.samples = {1, -1, 32767, -32768, 0, 12345};
  const auto back = ReadWav(WriteWav(sound));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->rate, 32000);
  EXPECT_EQ(back->samples, sound.samples);
}

}  // namespace
}  // namespace tsumugi
