/*
 * Checks that archive indexes in both layouts are read back as written, and that damaged ones are
 * refused with a reason. Archives are built in memory or written to a temporary folder, then
 * parsed from bytes or from the file. The resulting index is what members are looked up in by name
 * and read through by position. An empty damage text means a sound index, so an archive without
 * members can be told from a broken one, although both have a count of 0.
 */
#include "archive/archive_index.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "archive/archive_writer.h"
#include "archive_fixture.h"
#include "core/little_endian.h"

namespace tsumugi {
namespace {

using testing::Bytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::Member;
using testing::TempFolder;
using testing::View;

// Shift-JIS: イ is 0x83 0x43 and ツ is 0x83 0x63, so upper-casing a trail byte turns ツ into イ.
constexpr char kI[] = "\x83\x43";
constexpr char kTsu[] = "\x83\x63";

class LayoutTest : public ::testing::TestWithParam<IndexLayout> {};

// Layout A has a 4-byte count and 64-byte records: 56 for the name, then offset and size. Layout B
// has an 8-byte header with count and name width, and records of that width plus 8. For these
// members the index ends at 4 + 64 * 3 = 196 or 8 + 14 * 3 = 50.
TEST_P(LayoutTest, WrittenArchiveReadsBackInOrderWithUpperCaseNames) {
  const IndexLayout layout = GetParam();
  TempFolder folder;
  // The letter after kTsu is appended separately because a b written straight after \x63 would be
  // taken as another hex digit. The last member gives its length explicitly, as its first byte is
  // a NUL.
  const std::vector<ArchiveMember> members = {
      Member("main", "hello"),
      Member("Empty", ""),
      Member(std::string(kTsu) + "b", std::string_view("\x00\x01\x80\xFF", 4)),
  };
  ArchiveWriteError error;
  ASSERT_TRUE(WriteArchive(folder / "a.kvl", members, layout, &error)) << error.message;

  // The starting text shows that a successful read clears the string instead of leaving it alone.
  std::string damage = "unset";
  const ArchiveIndex index = ReadArchiveIndex(folder / "a.kvl", layout, &damage);
  EXPECT_EQ(damage, "");
  EXPECT_EQ(index.path, folder / "a.kvl");
  EXPECT_THAT(index.names, ElementsAre("MAIN", "EMPTY", std::string(kTsu) + "B"));

  // Members follow the index back to back and the last one ends the file.
  const std::int32_t index_end = layout == IndexLayout::kA ? 4 + 64 * 3 : 8 + (6 + 8) * 3;
  EXPECT_EQ(index.name_width, layout == IndexLayout::kA ? 0u : 6u);  // "Empty" and its NUL
  // The empty member takes no room, so it shares its offset with the member after it: 196, 201,
  // 201 in layout A and 50, 55, 55 in layout B.
  EXPECT_THAT(index.offsets, ElementsAre(index_end, index_end + 5, index_end + 5));
  EXPECT_THAT(index.sizes, ElementsAre(5, 0, 4));
  EXPECT_EQ(std::filesystem::file_size(folder / "a.kvl"),
            static_cast<std::uintmax_t>(index_end + 9));

  for (std::size_t i = 0; i < members.size(); ++i) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadMember(index, static_cast<int>(i));
    ASSERT_TRUE(bytes) << i;
    // Layout A stores member bytes negated and ReadMember returns them as stored, so the caller
    // has to negate them again to get the plain bytes.
    if (layout == IndexLayout::kA) NegateBytes(bytes->data(), bytes->size());
    EXPECT_EQ(*bytes, members[i].bytes) << i;
  }
}

TEST_P(LayoutTest, ArchiveWithoutMembersIsSoundAndEmpty) {
  const std::vector<std::uint8_t> bytes = BuildArchive({}, GetParam());
  std::string damage = "unset";
  const ArchiveIndex index = ParseArchiveIndex(View(bytes), bytes.size(), GetParam(), &damage);
  EXPECT_EQ(damage, "");
  EXPECT_EQ(index.count(), 0u);
}

// The file size is passed apart from the bytes, so a reader can load the index alone and still
// have the member ranges checked against the whole file. The index takes 132 bytes in layout A and
// 28 in layout B, where each name field is 2 bytes wide.
TEST_P(LayoutTest, IndexBytesAloneParseAgainstTheWholeFileSize) {
  const std::vector<std::uint8_t> bytes =
      BuildArchive({Member("A", "12345"), Member("B", "678")}, GetParam());
  const std::size_t index_size = GetParam() == IndexLayout::kA ? 4 + 64 * 2 : 8 + 10 * 2;
  std::string damage;
  const ArchiveIndex index =
      ParseArchiveIndex(View(bytes).substr(0, index_size), bytes.size(), GetParam(), &damage);
  EXPECT_EQ(damage, "");
  EXPECT_THAT(index.names, ElementsAre("A", "B"));

  // One byte less cuts the last record, and the whole index is refused, including the first record
  // that is still complete.
  const ArchiveIndex cut =
      ParseArchiveIndex(View(bytes).substr(0, index_size - 1), bytes.size(), GetParam(), &damage);
  EXPECT_EQ(cut.count(), 0u);
  EXPECT_THAT(damage, HasSubstr("were read"));
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, LayoutTest,
                         ::testing::Values(IndexLayout::kA, IndexLayout::kB), [](const auto& info) {
                           return info.param == IndexLayout::kA ? "LayoutA" : "LayoutB";
                         });

// Each byte becomes 256 minus itself, modulo 256: 0x40 gives 0xC0, while 0x00 and 0x80 stay as
// they are. Since a second pass restores the input, one function serves for both storing and
// reading.
TEST(NegateBytesTest, NegatesModulo256AndUndoesItself) {
  struct Case {
    std::uint8_t plain, stored;
  };
  for (Case c : {Case{0x00, 0x00}, Case{0x01, 0xFF}, Case{0x80, 0x80}, Case{0x7F, 0x81},
                 Case{0xFF, 0x01}, Case{0x40, 0xC0}}) {
    std::uint8_t byte = c.plain;
    NegateBytes(&byte, 1);
    // Widened to int so that a failure prints a number instead of a character.
    EXPECT_EQ(byte, c.stored) << int{c.plain};
  }
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  std::vector<std::uint8_t> twice = all;
  NegateBytes(twice.data(), twice.size());
  NegateBytes(twice.data(), twice.size());
  EXPECT_EQ(twice, all);
}

// Upper-casing the trail byte of kTsu would turn it into kI, and looking up kTsu would then stop
// at position 3 instead of 4. A part of a name, a longer name and an empty name all give -1.
TEST(FindMemberTest, IgnoresLetterCaseButNotTrailBytesAndFirstEntryWins) {
  const std::vector<std::uint8_t> bytes =
      BuildArchive({Member("Main", "1"), Member("sub", "2"), Member("SUB", "3"), Member(kI, "4"),
                    Member(kTsu, "5"), Member(std::string(kTsu) + "x", "6"), Member("\xB1y", "7")},
                   IndexLayout::kB);
  const ArchiveIndex index = ParseArchiveIndex(View(bytes), bytes.size(), IndexLayout::kB);
  ASSERT_EQ(index.count(), 7u);
  EXPECT_EQ(index.names[4], kTsu);  // the trail byte 0x63 was not upper-cased

  struct Case {
    std::string name;
    int position;
  };
  const Case cases[] = {
      {"main", 0},
      {"MAIN", 0},
      {"mAiN", 0},
      {"Sub", 1},  // the first of two equal names
      {kI, 3},
      {kTsu, 4},
      {std::string(kTsu) + "X", 5},
      {std::string(kTsu) + "x", 5},
      {"\xB1Y", 6},  // a one-byte katakana is not a lead byte: the letter after it is a letter
      {"mai", -1},
      {"mainx", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindMember(index, c.name), c.position) << c.name;
  EXPECT_EQ(FindMember(ArchiveIndex{}, "MAIN"), -1);
}

// The walk has to go character by character: after a lead byte the next byte is skipped, even when
// it looks like a letter, as 0x61 does. A lead byte with nothing after it is kept.
TEST(UpperCaseSjisTest, LeavesTrailBytesAndNonLettersAlone) {
  EXPECT_EQ(UpperCaseSjis("abc_z09"), "ABC_Z09");
  EXPECT_EQ(UpperCaseSjis("\x83\x63\x83\x63q"), "\x83\x63\x83\x63Q");
  EXPECT_EQ(UpperCaseSjis("\xE0\x61"), "\xE0\x61");  // lead bytes 0xE0-0xFC too
  EXPECT_EQ(UpperCaseSjis("a\x83"), "A\x83");        // a lead byte at the very end
}

// A sound two-member archive with a change that damages it.
struct DamageCase {
  // The test name is made from the letters and digits of this label, so two labels must differ in
  // more than spaces or punctuation.
  const char* label;
  IndexLayout layout;
  // Changes the bytes of the finished archive in place, and may also shorten them.
  std::function<void(std::vector<std::uint8_t>&)> damage;
  // Only a part of the damage text. In layout A member 2 starts at 132 + 3 = 0x87 and ends the
  // file at 0x8C; raising its size from 5 to 6 makes it end at 0x8D, one byte too far.
  const char* reason;
};

// Layout A: records at 4 and 68, data from 132. Layout B (W = 4): records at 8 and 20, data
// from 32. Member 1 is "AB" (3 bytes), member 2 "CDE" (5 bytes), ending the file.
const DamageCase kDamageCases[] = {
    {"A empty file", IndexLayout::kA, [](auto& b) { b.clear(); }, "shorter than the 4-byte"},
    {"A cut header", IndexLayout::kA, [](auto& b) { b.resize(3); }, "shorter than the 4-byte"},
    {"A huge count", IndexLayout::kA, [](auto& b) { le::WriteU32(b, 0, 0xFFFFFFFF); },
     "index of 4294967295 members"},
    {"A count one too many", IndexLayout::kA, [](auto& b) { le::WriteU32(b, 0, 3); },
     "runs past the end of the file"},
    {"A member past the end", IndexLayout::kA, [](auto& b) { le::WriteU32(b, 68 + 60, 6); },
     "member 2 of 2 (CDE): range 0x87+0x6 runs past the end of the file (0x8C bytes)"},
    {"A file cut inside a member", IndexLayout::kA, [](auto& b) { b.pop_back(); },
     "member 2 of 2 (CDE): range"},
    {"A negative offset", IndexLayout::kA, [](auto& b) { le::WriteU32(b, 4 + 56, 0xFFFFFFF0); },
     "member 1 of 2 (AB): negative range -0x10+0x3"},
    {"A negative size", IndexLayout::kA, [](auto& b) { le::WriteU32(b, 4 + 60, 0x80000000); },
     "negative range"},
    {"A 56-byte name", IndexLayout::kA,
     [](auto& b) { std::fill(b.begin() + 4, b.begin() + 60, 'X'); },
     "member 1 of 2: the name has no end within its 56-byte field"},
    {"B empty file", IndexLayout::kB, [](auto& b) { b.clear(); }, "shorter than the 8-byte"},
    {"B cut header", IndexLayout::kB, [](auto& b) { b.resize(7); }, "shorter than the 8-byte"},
    {"B huge count", IndexLayout::kB, [](auto& b) { le::WriteU32(b, 0, 0x40000000); },
     "runs past the end of the file"},
    {"B huge name width", IndexLayout::kB, [](auto& b) { le::WriteU32(b, 4, 0xFFFFFFFF); },
     "runs past the end of the file"},
    {"B zero name width", IndexLayout::kB, [](auto& b) { le::WriteU32(b, 4, 0); },
     "the name has no end within its 0-byte field"},
    {"B name filling its field", IndexLayout::kB, [](auto& b) { b[20 + 3] = 'F'; },
     "member 2 of 2: the name has no end within its 4-byte field"},
    {"B member past the end", IndexLayout::kB, [](auto& b) { le::WriteU32(b, 8 + 4, 0x7FFFFFFF); },
     "member 1 of 2 (AB): range 0x7FFFFFFF+0x3 runs past the end"},
};

class DamageTest : public ::testing::TestWithParam<DamageCase> {};

// One bad record empties the whole index, even when the other member is sound.
TEST_P(DamageTest, GivesAnEmptyIndexAndSaysWhy) {
  const DamageCase& c = GetParam();
  std::vector<std::uint8_t> bytes =
      BuildArchive({Member("AB", "abc"), Member("CDE", "cdefg")}, c.layout);
  // The changes write at fixed positions, so an empty archive must stop the test here.
  ASSERT_FALSE(bytes.empty());
  c.damage(bytes);

  std::string damage;
  // The size is taken after the change, so a shortened archive is judged by its new length.
  const ArchiveIndex parsed = ParseArchiveIndex(View(bytes), bytes.size(), c.layout, &damage);
  EXPECT_EQ(parsed.count(), 0u);
  EXPECT_TRUE(parsed.offsets.empty() && parsed.sizes.empty());
  EXPECT_THAT(damage, HasSubstr(c.reason));

  // The same from the file, which keeps its path.
  TempFolder folder;
  testing::WriteFile(folder / "kv_x.kvl", bytes);
  std::string file_damage;
  const ArchiveIndex read = ReadArchiveIndex(folder / "kv_x.kvl", c.layout, &file_damage);
  EXPECT_EQ(read.count(), 0u);
  EXPECT_EQ(read.path, folder / "kv_x.kvl");
  EXPECT_EQ(file_damage, damage);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return testing::CaseName(info.param.label); });

// A folder with the archive's name counts as no file. The empty path tells this case from a
// damaged archive, which keeps its path.
TEST(ReadArchiveIndexTest, MissingFileOrFolderGivesAnEmptyPath) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "kv_dir.kvl");
  for (const char* name : {"kv_none.kvl", "kv_dir.kvl"}) {
    std::string damage;
    const ArchiveIndex index = ReadArchiveIndex(folder / name, IndexLayout::kB, &damage);
    EXPECT_TRUE(index.path.empty()) << name;
    EXPECT_EQ(index.count(), 0u) << name;
    EXPECT_EQ(damage, "no such file") << name;
  }
}

// ReadMember goes to the file at each call and checks the range against its present size, not the
// size at indexing. Cutting one byte therefore loses only the last member, and removing the file
// loses the first one as well.
TEST(ReadMemberTest, FailsForBadPositionsAndFilesChangedSinceTheIndexWasRead) {
  TempFolder folder;
  const std::filesystem::path path = folder / "kv_se0.kvl";
  ASSERT_TRUE(WriteArchive(path, {Member("A", "aaaa"), Member("B", "bbbb")}, IndexLayout::kB));
  const ArchiveIndex index = ReadArchiveIndex(path, IndexLayout::kB);
  ASSERT_EQ(index.count(), 2u);
  EXPECT_FALSE(ReadMember(index, -1));
  EXPECT_FALSE(ReadMember(index, 2));

  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
  EXPECT_EQ(ReadMember(index, 0), Bytes("aaaa"));
  EXPECT_FALSE(ReadMember(index, 1));  // now runs past the end
  std::filesystem::remove(path);
  EXPECT_FALSE(ReadMember(index, 0));
}

}  // namespace
}  // namespace tsumugi
