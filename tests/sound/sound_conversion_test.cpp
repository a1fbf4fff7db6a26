/*
 * Tests the path from PCM to an encoded archive member and back, first through the library calls
 * and then through the command-line tool. The library tests compare the measured ratio, the error
 * texts and the loop point read from a WAV. The tool tests run in a temporary folder holding one
 * generated WAV and look at exit codes, messages and the files left behind.
 */
#include "sound/sound_conversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/little_endian.h"
#include "platform/files.h"
#include "sound/snr.h"
#include "sound/wav_io.h"
#include "sound_fixtures.h"
#include "tool/tool_runner.h"

namespace tsumugi {
namespace {

using ::testing::HasSubstr;

TEST(SoundConversionTest, EveryKindDecodesBackThroughTheSameDoor) {
  const PcmSound source = test::SineSweep(2, 22050, 1.0, 100, 3000, 10000);
  struct Case {
    SoundKind kind;
    const char* magic;
    double min_snr;
  };
  // Effect and music share the magic WADY, so the decoder has to tell their codecs apart by more
  // than the first four bytes.
  for (const Case c : {Case{SoundKind::kEffect, "WADY", 35}, Case{SoundKind::kMusic, "WADY", 43},
                       Case{SoundKind::kVoice, "OggS", 20}}) {
    SoundEncodeOptions options;
    // Set for all three kinds: a loop start does not make encoding an effect or a voice fail at
    // this level, while the tool refuses it for an effect.
    options.loop_start = 100;
    const auto encoded = EncodeSoundMember(source, c.kind, options);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(std::string(encoded->bytes.begin(), encoded->bytes.begin() + 4), c.magic);
    EXPECT_GE(encoded->snr_db, c.min_snr);
    std::string error;
    const auto decoded = DecodeSoundMember(encoded->bytes, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->samples.size(), source.samples.size());
    // The right codec was picked: a wrong one would not come near the reported ratio.
    EXPECT_NEAR(SignalToNoiseDb(source.samples, decoded->samples), encoded->snr_db, 0.01);
  }
}

TEST(SoundConversionTest, ForeignOrDamagedMembersSayWhy) {
  std::string error;
  EXPECT_FALSE(DecodeSoundMember(std::vector<std::uint8_t>{'R', 'I', 'F', 'F'}, &error));
  EXPECT_THAT(error, HasSubstr("neither"));
  // The right magic followed by zeros gets past the format check and fails in decoding, which
  // gives a different message from a foreign file.
  std::vector<std::uint8_t> wady = {'W', 'A', 'D', 'Y'};
  wady.resize(60);
  EXPECT_FALSE(DecodeSoundMember(wady, &error));
  EXPECT_THAT(error, HasSubstr("damaged WADY"));
  EXPECT_EQ(ParseSoundKind("music"), SoundKind::kMusic);
  EXPECT_FALSE(ParseSoundKind("Music"));
}

TEST(ReadWavTest, ReportsTheFirstLoopOfASamplerChunk) {
  PcmSound sound = test::SineSweep(1, 22050, 0.1, 100, 200, 1000);
  std::vector<std::uint8_t> file = WriteWav(sound);
  // The chunk has 36 fixed bytes and one loop record of 24. The loop count is at offset 28 and the
  // start frame 8 bytes into the record.
  std::vector<std::uint8_t> smpl(36 + 24, 0);
  smpl[28] = 1;  // one loop
  // The sound has 2205 frames, so 1234 is a valid start and 999999 is not. ReadWav succeeds in
  // both cases.
  for (std::uint32_t start : {1234u, 999999u}) {
    std::vector<std::uint8_t> with_loop = file;
    le::WriteU32(smpl, 36 + 8, start);
    const char id[] = "smpl";
    // Copying four characters leaves out the string's closing zero. The chunk body is 60 bytes, an
    // even size, so RIFF needs no padding byte after it.
    with_loop.insert(with_loop.end(), id, id + 4);
    le::AppendU32(with_loop, static_cast<std::uint32_t>(smpl.size()));
    with_loop.insert(with_loop.end(), smpl.begin(), smpl.end());
    std::optional<std::size_t> loop;
    ASSERT_TRUE(ReadWav(with_loop, nullptr, &loop));
    // A loop outside the sound is no loop.
    EXPECT_EQ(loop, start < sound.frames() ? std::optional<std::size_t>(start) : std::nullopt);
  }
  // Starts with a value so that the test shows ReadWav clearing it when the file has no loop.
  std::optional<std::size_t> loop = 5;
  ASSERT_TRUE(ReadWav(file, nullptr, &loop));
  EXPECT_FALSE(loop);
}

// The authoring tool end to end: a WAV in, a member out, and an archive back to WAV.
class SoundToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs the tests of this fixture at the same time: each needs a folder of its own.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("sound_tool_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "in");
    const auto wav = WriteWav(test::SineSweep(1, 22050, 0.5, 200, 2000, 8000));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test runs the tool on it.
    std::ofstream(dir_ / "in" / "SE01.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the tool with the test's folder, which is why the arguments use relative names such as
  // in/SE01.wav.
  testing::ToolRun Tool(const std::vector<std::string>& args) {
    return testing::RunTool(args, dir_);
  }

  std::filesystem::path dir_;
};

TEST_F(SoundToolTest, ConvertsAndReportsTheRatio) {
  const auto run = Tool({"sound", "in/SE01.wav", "-o", "M01", "--kind", "music"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("SNR"));
  const auto member = ReadWholeFile(dir_ / "M01");
  ASSERT_TRUE(member);
  EXPECT_TRUE(DecodeSoundMember(*member));

  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  };
  // Arguments that are wrong in themselves exit with 2, and a well-formed request that can't be
  // carried out exits with 1. The WAV has 11025 frames, so 999999 parses as a number and fails
  // only against the sound, while 5x fails because the whole text must be a number.
  const Case cases[] = {
      {{"--kind", "loud"}, 2, "--kind must be"},
      {{"--kind", "effect", "--loop-start", "5"}, 2, "music only"},
      {{"--kind", "music", "--loop-start", "5x"}, 2, "frame number"},
      {{"--kind", "voice", "--quality", "11"}, 2, "from -1 to 10"},
      {{"--kind", "music", "--loop-start", "999999"}, 1, "loop start 999999"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sound", "in/SE01.wav", "-o", "x"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto failed = Tool(args);
    EXPECT_EQ(failed.exit_code, c.exit_code) << c.message;
    EXPECT_THAT(failed.err, HasSubstr(c.message));
  }
  const auto missing = Tool({"sound", "missing.wav", "-o", "x", "--kind", "voice"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_THAT(missing.err, HasSubstr("missing.wav"));
  // The failed runs above all named x as output, so this one check shows that none of them left a
  // file.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x"));
}

TEST_F(SoundToolTest, PackedWavFilesUnpackToWav) {
  for (const char* kind : {"effect", "music", "voice"}) {
    const auto packed = Tool({"pack", "--sound-kind", kind, "-o", "kv_snd.kvl", "in"});
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
    const auto unpacked = Tool({"unpack", "kv_snd.kvl", "--wav", "-o", "out"});
    ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
    const auto wav = ReadWholeFile(dir_ / "out" / "SE01.wav");
    ASSERT_TRUE(wav) << kind;
    const auto sound = ReadWav(*wav);
    ASSERT_TRUE(sound) << kind;
    EXPECT_EQ(sound->rate, 22050);
    // Half a second at 22050 is 11025 frames: none of the three codecs may add or lose any on the
    // way through the archive.
    EXPECT_EQ(sound->frames(), 11025u) << kind;
    // Without this, a WAV left from one kind could pass for the result of the next.
    std::filesystem::remove_all(dir_ / "out");
  }
  // WAV input needs a kind, as pack does not choose a codec by itself. This exits with 1, unlike a
  // bad kind given to the sound command.
  const auto refused = Tool({"pack", "-o", "kv_snd.kvl", "in"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_THAT(refused.err, HasSubstr("--sound-kind"));
}

}  // namespace
}  // namespace tsumugi
