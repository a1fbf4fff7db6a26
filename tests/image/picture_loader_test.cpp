/*
 * Checks how pictures are found by name across several archives, and how names that spell a plain
 * colour are read. The fixture gathers members per source in memory, then writes them as real
 * archive files and reads the indexes back into the set the loader is given. A test therefore
 * queues its pictures before building, since a member added later reaches no archive. Pictures
 * differ in colour and width by source, so the loaded result shows which archive supplied it.
 */
#include "image/picture_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "image/packed_picture.h"
#include "jpeg_writer.h"
#include "sample_pictures.h"

namespace tsumugi {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Where a test picture is stored; each archive gives its pictures its own colour and size.
enum Source { kGra0, kGra1, kGra2, kJpeg };
// Indexed by Source, as is kWidth, so both must follow the enum's order.
constexpr std::uint8_t kColour[] = {10, 60, 110, 200};
constexpr int kWidth[] = {3, 5, 7, 16};

Bytes MemberBytes(Source source) {
  const Picture picture =
      testing::MakePicture(kWidth[source], 2, [&](int, int, int) { return kColour[source]; });
  return source == kJpeg ? testing::CompressJpeg(picture) : EncodePackedPicture(picture);
}

class PictureLoader : public ::testing::Test {
 protected:
  // Writes the archives and reads their indexes the way start-up does.
  void Build() {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) /
        ("loader_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The directory name is fixed per test, so files left by an earlier run are cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // In Source order, because the loop below picks the file by enum value.
    const char* files[] = {"kv_gra.kvl", "kv_gra2.kvl", "kv_gra3.kvl", "kv_gjp.kvl"};
    for (int source = kGra0; source <= kJpeg; ++source) {
      // A source without members gets no file, and its index stays default-constructed.
      if (members_[source].empty()) continue;
      const std::filesystem::path path = dir / files[source];
      ASSERT_TRUE(WriteArchive(path, members_[source], IndexLayout::kB));
      ArchiveIndex index = ReadArchiveIndex(path, IndexLayout::kB);
      ASSERT_EQ(index.count(), members_[source].size());
      if (source == kJpeg) {
        archives_.gjp = std::move(index);
      } else {
        archives_.gra[source] = std::move(index);
      }
    }
  }

  void Add(Source source, const std::string& name) { Add(source, name, MemberBytes(source)); }
  void Add(Source source, const std::string& name, Bytes bytes) {
    members_[source].push_back({name, std::move(bytes)});
  }

  std::map<int, std::vector<ArchiveMember>> members_;
  ArchiveSet archives_;
};

TEST_F(PictureLoader, JpegFirstThenTheLaterPictureArchives) {
  struct Case {
    const char* name;
    std::vector<Source> stored_in;
    Source expected;
  };
  const Case cases[] = {
      {"A000", {kGra0}, kGra0},
      {"A001", {kGra1}, kGra1},
      {"A002", {kGra0, kGra2}, kGra2},
      {"A003", {kGra0, kGra1}, kGra1},
      {"A004", {kGra0, kGra1, kGra2}, kGra2},
      {"A005", {kGra0, kJpeg}, kJpeg},
      {"A006", {kGra2, kJpeg}, kJpeg},
      {"A007", {kJpeg}, kJpeg},
  };
  // All cases share one set of archives, so each needs its own name and everything is added before
  // the single Build.
  for (const Case& c : cases) {
    for (Source source : c.stored_in) Add(source, c.name);
  }
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(PictureExists(archives_, c.name));
    Picture out;
    ASSERT_TRUE(LoadPicture(archives_, c.name, out));
    EXPECT_EQ(out.width, kWidth[c.expected]);
    EXPECT_EQ(out.height, 2);
    // JPEG is lossy, hence the tolerance; the source colours lie at least 50 apart, so 3 cannot
    // mix them up.
    EXPECT_NEAR(out.pixels[0], kColour[c.expected], 3);
  }
}

TEST_F(PictureLoader, NamesMatchWithoutRegardToCase) {
  Add(kGra0, "BG_Park");
  Build();
  Picture out;
  for (const char* name : {"bg_park", "BG_PARK", "Bg_pArK"}) {
    EXPECT_TRUE(PictureExists(archives_, name));
    EXPECT_TRUE(LoadPicture(archives_, name, out)) << name;
  }
}

TEST_F(PictureLoader, MissingOrUndecodablePicturesLeaveTheTargetAsItWas) {
  Add(kGra0, "A010");
  // The intact copy in kGra0 must not be used as a fallback: the load fails instead.
  Add(kGra2, "A010", Bytes{1, 2, 3});  // the archive that decides holds damage
  Add(kJpeg, "A011", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0});
  Build();
  const Picture before = testing::NoisePicture(4, 3);
  for (const char* name : {"A010", "A011", "A999", ""}) {
    Picture out = before;
    EXPECT_FALSE(LoadPicture(archives_, name, out)) << name;
    EXPECT_EQ(out.width, before.width);
    EXPECT_EQ(out.pixels, before.pixels);
  }
  // Existence does not depend on the data decoding, so the damaged picture still counts as
  // present.
  EXPECT_TRUE(PictureExists(archives_, "A010"));
  EXPECT_FALSE(PictureExists(archives_, "A999"));
}

TEST_F(PictureLoader, LoadingTakesThePicturesSize) {
  Add(kGra1, "A020");
  Build();
  // Starts larger than the 5 x 2 picture, so any size, stride or buffer length left over would
  // show.
  Picture out(800, 600);
  ASSERT_TRUE(LoadPicture(archives_, "A020", out));
  EXPECT_EQ(out.width, kWidth[kGra1]);
  EXPECT_EQ(out.height, 2);
  EXPECT_EQ(out.stride, kWidth[kGra1] * 3);
  EXPECT_EQ(out.pixels.size(), std::size_t(kWidth[kGra1]) * 2 * 3);
}

// Build is not called, so the set holds only default-constructed indexes.
TEST_F(PictureLoader, NoArchivesMeansNoPictures) {
  Picture out;
  EXPECT_FALSE(LoadPicture(archives_, "A000", out));
  EXPECT_FALSE(PictureExists(archives_, "A000"));
}

// The three characters after the S give red, green and blue: "s9aG" is 0x90, 0xA0 and 0xFF, hence
// 0xFFA090. Missing or unknown characters count as zero, and those past the third are ignored.
TEST(SolidColour, CharactersGiveSixteenthsWithGAsFull) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> colour;  // 0x00BBGGRR
  };
  const Case cases[] = {
      {"S000", 0x000000},     {"SGGG", 0xFFFFFF},     {"SF00", 0x0000F0}, {"s9aG", 0xFFA090},
      {"S0f0", 0x00F000},     {"SXYZ", 0x000000},     {"S1", 0x000010},   {"S", 0x000000},
      {"S123A012", 0x302010}, {"A000", std::nullopt}, {"", std::nullopt}, {"MS00", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SolidColourOf(c.name), c.colour) << c.name;
}

}  // namespace
}  // namespace tsumugi
