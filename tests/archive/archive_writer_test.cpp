/*
 * Checks what the archive writer accepts, what it reports when it refuses, and that a refused
 * write does not harm an existing file. Results are read back through the index parser, so writer
 * and reader are held to the same rules.
 */
#include "archive/archive_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive_fixture.h"

namespace tsumugi {
namespace {

using ::testing::HasSubstr;
using testing::Member;
using testing::TempFolder;
using testing::View;

// Layout A has a 56-byte name field that must also hold the closing NUL, so 55 letters fit and 56
// do not. Layout B widens its field to the longest name, so 300 letters are fine.
TEST(BuildArchiveTest, RefusesNamesTheIndexCannotHoldAndSaysWhichMember) {
  struct Case {
    IndexLayout layout;
    std::string name;
    const char* reason;  // empty when the name is fine
  };
  const Case cases[] = {
      {IndexLayout::kA, std::string(55, 'N'), ""},
      {IndexLayout::kA, std::string(56, 'N'), "the name is 56 bytes"},
      {IndexLayout::kB, std::string(300, 'N'), ""},
      {IndexLayout::kA, "", "the name is empty"},
      {IndexLayout::kB, "", "the name is empty"},
      {IndexLayout::kB, std::string("A\0B", 3), "NUL byte"},
  };
  for (const Case& c : cases) {
    ArchiveWriteError error;
    const std::vector<std::uint8_t> bytes =
        BuildArchive({Member("FIRST", "1"), Member(c.name, "2")}, c.layout, &error);
    if (*c.reason == '\0') {
      EXPECT_FALSE(bytes.empty()) << c.name;
      EXPECT_EQ(error.member, -1);
      const ArchiveIndex index = ParseArchiveIndex(View(bytes), bytes.size(), c.layout);
      ASSERT_EQ(index.count(), 2u) << c.name;
      EXPECT_EQ(index.names[1], c.name);
    } else {
      EXPECT_TRUE(bytes.empty()) << c.name;
      // The member field counts from 0 and stays -1 on success, while the message counts from 1.
      EXPECT_EQ(error.member, 1) << c.name;
      EXPECT_THAT(error.message, HasSubstr("member 2 ")) << c.name;
      EXPECT_THAT(error.message, HasSubstr(c.reason)) << c.name;
    }
  }
}

TEST(BuildArchiveTest, KeepsEqualNamesInOrder) {
  const std::vector<std::uint8_t> bytes =
      BuildArchive({Member("SAME", "first"), Member("SAME", "second")}, IndexLayout::kB);
  const ArchiveIndex index = ParseArchiveIndex(View(bytes), bytes.size(), IndexLayout::kB);
  ASSERT_EQ(index.count(), 2u);
  EXPECT_EQ(FindMember(index, "same"), 0);
  // The size tells the two apart: 5 bytes for "first", against 6 for "second".
  EXPECT_EQ(index.sizes[0], 5);
}

// The names are checked before the file is touched, so a 60-byte name leaves the old archive
// readable with its old member.
TEST(WriteArchiveTest, FailureLeavesThePreviousFile) {
  TempFolder folder;
  const std::filesystem::path path = folder / "kv_data.kvl";
  ASSERT_TRUE(WriteArchive(path, {Member("MAIN", "old")}, IndexLayout::kA));
  const auto before = std::filesystem::file_size(path);
  ArchiveWriteError error;
  EXPECT_FALSE(WriteArchive(path, {Member(std::string(60, 'X'), "new")}, IndexLayout::kA, &error));
  EXPECT_THAT(error.message, HasSubstr("at most 55 bytes"));
  EXPECT_EQ(std::filesystem::file_size(path), before);
  EXPECT_EQ(ReadArchiveIndex(path, IndexLayout::kA).names, std::vector<std::string>{"MAIN"});

  // An unwritable place is reported too.
  std::filesystem::create_directories(folder / "taken");
  // A folder already has this name, so no file can be written there.
  EXPECT_FALSE(WriteArchive(folder / "taken", {Member("A", "a")}, IndexLayout::kB, &error));
  EXPECT_THAT(error.message, HasSubstr("cannot write"));
}

}  // namespace
}  // namespace tsumugi
