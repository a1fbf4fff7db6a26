/*
 * Runs the command-line tool's picture, pack and unpack commands in a temporary folder and checks
 * exit codes, messages and the files left behind. The fixture writes art/B012.png, whose colour
 * and alpha are computed from the pixel position, so a test can work out what an output pixel has
 * to hold. Packed pictures are decoded through ReadPacked and unpacked files through ReadPng
 * before their pixels are compared. Each RunTool call gets dir_, so the relative names in its
 * arguments refer to that folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_index.h"
#include "image/packed_picture.h"
#include "image/png_io.h"
#include "jpeg_writer.h"
#include "platform/files.h"
#include "png_writer.h"
#include "sample_pictures.h"
#include "tool/tool_runner.h"

namespace tsumugi {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::RunTool;
using testing::ToolRun;

constexpr int kWidth = 12;
constexpr int kHeight = 5;

// RGBA pixels: colour from the position, alpha rising to the right, fully opaque at x = 0.
Bytes Rgba() {
  Bytes rgba;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The largest values, at x = 11 and y = 4, are 220, 160, 77 and 231, so nothing wraps round
      // and the checks can compare with plain products.
      rgba.insert(rgba.end(), {std::uint8_t(x * 20), std::uint8_t(y * 40), 77,
                               std::uint8_t(x == 0 ? 255 : x * 21)});
    }
  }
  return rgba;
}

// Has to agree with the alpha in Rgba(): x = 5 gives 105 there and here. The row plays no part.
std::uint8_t Alpha(int x, int) { return std::uint8_t(x == 0 ? 255 : x * 21); }

// A Picture holds blue, green, red, the reverse of the PNG's order, so source pixel (3, 2) must
// read 77, 80, 60.
void ExpectColourAt(const Picture& p, int px, int py, int x, int y) {
  const std::uint8_t* at = p.Row(py) + px * 3;
  EXPECT_EQ(at[0], 77);
  EXPECT_EQ(at[1], y * 40);
  EXPECT_EQ(at[2], x * 20);
}

// The place (px, py) differs from the source pixel (x, y) where the mask shares a picture with the
// colour: in the side layout, source (3, 2) lies at (15, 2). Alpha is repeated in all three
// channels.
void ExpectMaskAt(const Picture& p, int px, int py, int x, int y) {
  const std::uint8_t* at = p.Row(py) + px * 3;
  for (int c = 0; c < 3; ++c) EXPECT_EQ(at[c], Alpha(x, y));
}

class PictureTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path keeps tests from deleting each other's files when they run at
    // the same time.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("tool_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Output left by an earlier run could satisfy a read or upset the checks that a file does not
    // exist.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "art");
    Write("art/B012.png", testing::WritePngAs(kWidth, kHeight, PNG_FORMAT_RGBA, Rgba()));
  }

  void Write(const std::string& name, const Bytes& bytes) {
    // A failed ASSERT returns from Write only, so a test that calls it carries on.
    ASSERT_TRUE(WriteFileAtomically(
        dir_ / name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  }

  Picture ReadPacked(const std::string& name) {
    const std::optional<Bytes> bytes = ReadWholeFile(dir_ / name);
    EXPECT_TRUE(bytes) << name;
    // ASSERT macros need a function returning void. The failure is recorded by EXPECT instead, and
    // the caller gets an empty Picture.
    if (!bytes) return {};
    std::optional<Picture> picture = DecodePackedPicture(*bytes);
    EXPECT_TRUE(picture) << name;
    return picture ? std::move(*picture) : Picture();
  }

  std::filesystem::path dir_;
};

TEST_F(PictureTool, LaysOutTheAlphaAsAskedAndReportsTheRatio) {
  ToolRun run = RunTool({"picture", "art/B012.png", "-o", "side", "--mask", "side"}, dir_);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("%"), std::string::npos) << run.out;
  const Picture side = ReadPacked("side");
  // Asserted, because the loop below reads through raw row pointers: the mask's last column is at
  // 23, which needs the full width of 24.
  ASSERT_EQ(side.width, kWidth * 2);
  ASSERT_EQ(side.height, kHeight);

  run = RunTool({"picture", "art/B012.png", "-o", "stacked", "--mask", "stacked"}, dir_);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Picture stacked = ReadPacked("stacked");
  ASSERT_EQ(stacked.width, kWidth);
  ASSERT_EQ(stacked.height, kHeight * 2);

  // The folder "out" does not exist yet, so the tool has to create it. The mask of B012 is
  // expected beside it as M012.
  run = RunTool({"picture", "art/B012.png", "-o", "out/B012", "--mask", "separate"}, dir_);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Picture colour = ReadPacked("out/B012");
  const Picture mask = ReadPacked("out/M012");
  ASSERT_EQ(colour.width, kWidth);
  ASSERT_EQ(mask.width, kWidth);
  ASSERT_EQ(mask.height, kHeight);

  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      ExpectColourAt(side, x, y, x, y);
      ExpectMaskAt(side, kWidth + x, y, x, y);
      ExpectColourAt(stacked, x, y, x, y);
      ExpectMaskAt(stacked, x, kHeight + y, x, y);
      ExpectColourAt(colour, x, y, x, y);
      ExpectMaskAt(mask, x, y, x, y);
    }
  }
}

TEST_F(PictureTool, WithoutAMaskTheAlphaIsDroppedWithAWarning) {
  const ToolRun run = RunTool({"picture", "art/B012.png", "-o", "plain"}, dir_);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("warning"), std::string::npos);
  const Picture plain = ReadPacked("plain");
  EXPECT_EQ(plain.width, kWidth);
  // This pixel's alpha is 63, yet the colour must still be 77, 80, 60: alpha is thrown away, not
  // blended in.
  ExpectColourAt(plain, 3, 2, 3, 2);

  // A PNG without an alpha channel loses nothing, so stderr has to stay empty.
  Write("opaque.png", EncodePng(testing::FlatPicture(4, 4)));
  const ToolRun quiet = RunTool({"picture", "opaque.png", "-o", "opaque"}, dir_);
  ASSERT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err, "");
}

TEST_F(PictureTool, BadInputGivesAClearError) {
  struct Case {
    std::vector<std::string> args;
    // 1 for an input file that cannot be read, 2 for a command line that is wrong.
    int exit_code;
    const char* message;  // part of stderr
  };
  // Begins like a PNG signature and then goes astray, so looking at the first four bytes alone
  // would not reject it.
  Write("broken.png", Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
  const Case cases[] = {
      {{"picture", "missing.png", "-o", "x"}, 1, "missing.png"},
      {{"picture", "broken.png", "-o", "x"}, 1, "broken.png"},
      {{"picture", "art/B012.png", "-o", "x", "--mask", "beside"}, 2, "--mask"},
      {{"picture", "art/B012.png"}, 2, "-o"},
      {{"picture", "-o", "x"}, 2, "PNG"},
      {{"picture", "art/B012.png", "-o", "M012", "--mask", "separate"}, 2, "M012"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args, dir_);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args[1];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // Checked once after the loop, since a failed run with "x" as output must not leave that file.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x"));
}

TEST_F(PictureTool, PackAndUnpackRoundTripPngFiles) {
  const Picture jpeg_picture = testing::PhotoLikePicture(16, 16);
  const Bytes jpeg = testing::CompressJpeg(jpeg_picture);
  Write("art/A001.jpg", jpeg);
  Write("art/A002.png", EncodePng(testing::NoisePicture(9, 7)));
  ToolRun run = RunTool({"pack", "--mask", "separate", "-o", "kv_gra.kvl", "art"}, dir_);
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const ArchiveIndex index = ReadArchiveIndex(dir_ / "kv_gra.kvl", IndexLayout::kB);
  // Gives empty bytes when the member cannot be read, so the checks that follow fail without
  // dereferencing an empty optional.
  auto member = [&](const char* name) {
    const std::optional<Bytes> bytes = ReadMember(index, FindMember(index, name));
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or(Bytes{});
  };
  EXPECT_EQ(member("A001"), jpeg);  // JPEGs go in as they are
  EXPECT_TRUE(DecodePackedPicture(member("B012")));
  EXPECT_TRUE(DecodePackedPicture(member("M012")));
  EXPECT_TRUE(DecodePackedPicture(member("A002")));
  EXPECT_EQ(FindMember(index, "MA002"), -1);  // only PNG files with a mask layout get one

  run = RunTool({"unpack", "--png", "kv_gra.kvl", "-o", "back"}, dir_);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::optional<PngPicture> a002 = ReadPng(dir_ / "back" / "A002.png");
  ASSERT_TRUE(a002);
  // NoisePicture uses a fixed default seed, so this second call makes the same pixels that were
  // packed.
  EXPECT_EQ(a002->picture.pixels, testing::NoisePicture(9, 7).pixels);
  const std::optional<PngPicture> b012 = ReadPng(dir_ / "back" / "B012.png");
  const std::optional<PngPicture> m012 = ReadPng(dir_ / "back" / "M012.png");
  ASSERT_TRUE(b012 && m012);
  // Source pixel (5, 4) has colour 77, 160, 100 and alpha 105. Colour and mask come back as two
  // PNG files, not joined into one RGBA file.
  ExpectColourAt(b012->picture, 5, 4, 5, 4);
  ExpectMaskAt(m012->picture, 5, 4, 5, 4);
  // The member is called plain A001, so unpack has to supply the extension itself.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "back" / "A001.jpg"));
}

TEST_F(PictureTool, PackRefusesAJpegTheEngineCannotDecode) {
  Bytes jpeg = testing::CompressJpeg(testing::FlatPicture(16, 16));
  // Half the file still starts like a JPEG, so the damage shows only when the data behind the
  // start is examined.
  jpeg.resize(jpeg.size() / 2);
  Write("art/A003.jpg", jpeg);
  const ToolRun run = RunTool({"pack", "-o", "kv_gjp.kvl", "art/A003.jpg"}, dir_);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("A003.jpg"), std::string::npos) << run.err;
  // The refusal must come without leaving an archive under the requested name.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "kv_gjp.kvl"));
}

TEST_F(PictureTool, HelpShowsExamples) {
  const std::pair<const char*, const char*> cases[] = {
      {"picture", "--mask separate"}, {"pack", "--mask"}, {"unpack", "--png"}};
  for (const auto& [command, option] : cases) {
    const ToolRun run = RunTool({command, "--help"}, dir_);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find(option), std::string::npos) << command;
    EXPECT_NE(run.out.find("tsumugi-tool " + std::string(command)), std::string::npos);
  }
}

}  // namespace
}  // namespace tsumugi
