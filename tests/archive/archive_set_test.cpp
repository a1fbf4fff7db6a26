/*
 * Checks which archive file fills each slot of an ArchiveSet and how scripts are read through the
 * set. Each test writes small archives into a temporary game folder, loads the script or media
 * indexes, and then looks at the slots or reads a member into a buffer. Script archives use layout
 * A and media archives layout B. A slot with nothing usable has an empty path and a count of 0,
 * and the tests rely on that to tell a missing archive from a loaded one.
 */
#include "archive/archive_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "archive/archive_writer.h"
#include "archive_fixture.h"

namespace tsumugi {
namespace {

using testing::Member;
using testing::TempFolder;

// The size handed to ReadScriptMember as the room in the buffer; buffers in these tests are at
// least this long.
constexpr std::size_t kCapacity = 262144;
// A fill value that the script texts here do not contain, so a changed byte reveals a write.
constexpr std::uint8_t kUntouched = 0xA5;

// A fatal assertion only leaves this helper, which must return void for that. The calling test is
// marked as failed but runs on.
void WriteScripts(const std::filesystem::path& path, const std::vector<ArchiveMember>& members) {
  ASSERT_TRUE(WriteArchive(path, members, IndexLayout::kA));
}

// A media archive whose only member names the file it came from.
void WriteTagged(const std::filesystem::path& path) {
  // Reading the index upper-cases the name, so the tag of kv_gra.kvl comes back as KV_GRA.KVL.
  ASSERT_TRUE(WriteArchive(path, {Member(path.filename().string(), "x")}, IndexLayout::kB));
}

// The caller owns the buffer, which must hold at least kCapacity bytes, and can inspect it
// afterwards to see what was written. A negative size means that nothing was loaded.
std::string Read(const ArchiveSet& set, std::string_view name, std::vector<std::uint8_t>& buffer) {
  const std::int64_t size = ReadScriptMember(set, name, buffer.data(), kCapacity);
  if (size < 0) return "<none>";
  return std::string(buffer.begin(), buffer.begin() + size);
}

// The text comes back plain although layout A stores it negated, so ReadScriptMember undoes that
// itself. MAIN is in both archives and data2 wins; SUB is only in data and is still found there.
TEST(ScriptArchivesTest, Data2ReplacesDataAndLookupIgnoresCase) {
  TempFolder game;
  WriteScripts(game / "kv_data.kvl", {Member("main", "from data"), Member("Sub", "sub")});
  WriteScripts(game / "kv_data2.kvl", {Member("MAIN", "from data2")});
  ArchiveSet set;
  LoadScriptArchiveIndexes(set, game.path());
  std::vector<std::uint8_t> buffer(kCapacity, kUntouched);
  EXPECT_EQ(Read(set, "Main", buffer), "from data2");
  EXPECT_EQ(Read(set, "SUB", buffer), "sub");

  std::fill(buffer.begin(), buffer.end(), kUntouched);
  EXPECT_EQ(Read(set, "none", buffer), "<none>");
  // A failed lookup must leave the buffer as it was, so that a script already held in it survives.
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](auto b) { return b == kUntouched; }));
}

TEST(ScriptArchivesTest, MissingData2LeavesEveryScriptToData) {
  TempFolder game;
  WriteScripts(game / "kv_data.kvl", {Member("MAIN", "text")});
  ArchiveSet set;
  LoadScriptArchiveIndexes(set, game.path());
  EXPECT_TRUE(set.data2.path.empty());
  std::vector<std::uint8_t> buffer(kCapacity);
  EXPECT_EQ(Read(set, "main", buffer), "text");
}

TEST(ScriptArchivesTest, MissingDataLeavesItsIndexEmptyWithoutAPath) {
  // An index that cannot be read counts as missing.
  for (const char* bytes : {static_cast<const char*>(nullptr), "", "\x05\x00\x00\x00garbage"}) {
    TempFolder game;
    WriteScripts(game / "kv_data2.kvl", {Member("MAIN", "text")});
    if (bytes != nullptr) std::ofstream(game / "kv_data.kvl") << bytes;
    ArchiveSet set;
    LoadScriptArchiveIndexes(set, game.path());
    // ReadArchiveIndex keeps the path of a damaged file, but the set drops it. An empty path here
    // covers both a missing and an unreadable archive.
    EXPECT_TRUE(set.data.path.empty()) << (bytes ? bytes : "none");
    EXPECT_EQ(set.data.count(), 0u);
    EXPECT_EQ(set.data2.count(), 1u);
  }
}

TEST(ScriptArchivesTest, MemberFillingTheBufferLoadsAndALargerOneIsRefusedUnwritten) {
  TempFolder game;
  std::string full(kCapacity, 'f');
  // The NUL is the member's own last byte and counts towards its size, so the member is exactly
  // kCapacity bytes long.
  full.back() = '\0';
  WriteScripts(game / "kv_data.kvl",
               {Member("FULL", full), Member("BIG", std::string(kCapacity + 1, 'b'))});
  ArchiveSet set;
  LoadScriptArchiveIndexes(set, game.path());

  // One guard byte past the capacity shows any write beyond it.
  std::vector<std::uint8_t> buffer(kCapacity + 1, kUntouched);
  // A member of exactly 262144 bytes is accepted and nothing is added after it, so the guard byte
  // keeps its value. One byte more gives -1 with the buffer unwritten, not a shortened text.
  EXPECT_EQ(ReadScriptMember(set, "full", buffer.data(), kCapacity),
            static_cast<std::int64_t>(kCapacity));
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + kCapacity), full);
  EXPECT_EQ(buffer[kCapacity], kUntouched);

  std::fill(buffer.begin(), buffer.end(), kUntouched);
  EXPECT_EQ(ReadScriptMember(set, "big", buffer.data(), kCapacity), -1);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](auto b) { return b == kUntouched; }));
}

// File numbers and slot numbers differ by kind. Pictures and animations start with an unnumbered
// file, so gra[1] is kv_gra2; voices and Ogg start at 1, so wav[4] is kv_wav5; sound effects start
// at 0, so se[2] is kv_se2. The default counts do not limit what is found in the game folder.
TEST(MediaArchivesTest, EverySlotReadsItsOwnFile) {
  TempFolder game;
  const char* files[] = {"kv_gra.kvl",  "kv_gra2.kvl", "kv_gra3.kvl", "kv_gjp.kvl",  "kv_wav1.kvl",
                         "kv_wav5.kvl", "kv_se0.kvl",  "kv_se2.kvl",  "kv_ogg1.kvl", "kv_ogg3.kvl",
                         "kv_bgm.kvl",  "kv_anim.kvl", "kv_anim2.kvl"};
  for (const char* file : files) WriteTagged(game / file);
  ArchiveSet set;
  LoadMediaArchiveIndexes(set, game.path(), ArchiveCounts{}, "NULL", false);

  auto tag = [](const ArchiveIndex& index) { return index.count() == 1 ? index.names[0] : "-"; };
  EXPECT_EQ(tag(set.gra[0]), "KV_GRA.KVL");
  EXPECT_EQ(tag(set.gra[1]), "KV_GRA2.KVL");
  EXPECT_EQ(tag(set.gra[2]), "KV_GRA3.KVL");
  EXPECT_EQ(tag(set.gjp), "KV_GJP.KVL");
  EXPECT_EQ(tag(set.wav[0]), "KV_WAV1.KVL");
  // The gap left by kv_wav2 stays an empty slot; later archives do not move up.
  EXPECT_EQ(tag(set.wav[1]), "-");
  EXPECT_EQ(tag(set.wav[4]), "KV_WAV5.KVL");
  EXPECT_EQ(tag(set.se[0]), "KV_SE0.KVL");
  EXPECT_EQ(tag(set.se[2]), "KV_SE2.KVL");
  EXPECT_EQ(tag(set.ogg[0]), "KV_OGG1.KVL");
  EXPECT_EQ(tag(set.ogg[2]), "KV_OGG3.KVL");
  EXPECT_EQ(tag(set.bgm), "KV_BGM.KVL");
  EXPECT_EQ(tag(set.anim[0]), "KV_ANIM.KVL");
  EXPECT_EQ(tag(set.anim[1]), "KV_ANIM2.KVL");
  EXPECT_TRUE(set.wav[1].path.empty());
  EXPECT_TRUE(HasPictureArchive(set));
}

// The stored path has the spelling found on disk, not the lower-case name that was asked for.
TEST(MediaArchivesTest, UpperCaseFileNamesAreFound) {
  TempFolder game;
  WriteTagged(game / "KV_GRA.KVL");
  WriteScripts(game / "Kv_Data.kvl", {Member("MAIN", "text")});
  ArchiveSet set;
  LoadScriptArchiveIndexes(set, game.path());
  LoadMediaArchiveIndexes(set, game.path(), ArchiveCounts{}, "NULL", false);
  EXPECT_EQ(set.data.names, std::vector<std::string>{"MAIN"});
  EXPECT_EQ(set.gra[0].path, game / "KV_GRA.KVL");
}

// Which slots look in the secondary directory when missing from the game folder. The
// secondary directory is `<tmp>/disc`, so its archives are files named `disckv_...`.
struct FallBackCase {
  const char* label;
  ArchiveCounts counts;
  // Passed on as the CD-ROM flag; in the table it decides whether Ogg archives may come from the
  // secondary directory.
  bool cdrom;
  const char* in_game;       // file in the game folder, or ""
  const char* in_secondary;  // file name after the "disc" prefix
  // The lambdas spell out a reference return type. Returning by value would leave the
  // std::function's reference pointing at a temporary that is already gone.
  std::function<const ArchiveIndex&(const ArchiveSet&)> slot;
  // Set only together with found in the table; found alone means that the game folder supplied the
  // archive.
  bool from_secondary;
  bool found;
};

// A slot is looked up in the secondary directory only when its number is below the count for its
// kind: with gra = 1 slot 0 qualifies and slot 1 does not. Music needs no count, and Ogg needs the
// CD-ROM flag as well. The first two closing braces below end the first lambda and its row; the
// namespaces stay open until the end of the file.
const FallBackCase kFallBackCases[] = {{"picture slot 0 from the disc", {.gra = 1}, false, "",
                                        "kv_gra.kvl",
                                        [](const ArchiveSet& s) -> const auto& {return s.gra[0];
}  // namespace
, true, true
}  // namespace tsumugi
, {"picture slot 1 beyond KVD_GRA", {.gra = 1}, false, "", "kv_gra2.kvl",
   [](const ArchiveSet& s) -> const auto& {return s.gra[1];
}
, false, false
}
, {"picture slot 1 within KVD_GRA", {.gra = 2}, false, "", "kv_gra2.kvl",
   [](const ArchiveSet& s) -> const auto& {return s.gra[1];
}
, true, true
}
, {"the game folder wins", {.gra = 1}, false, "kv_gra.kvl", "kv_gra.kvl",
   [](const ArchiveSet& s) -> const auto& {return s.gra[0];
}
, false, true
}
, {"JPEG only with KVD_GJP", {.gjp = 0}, false, "", "kv_gjp.kvl",
   [](const ArchiveSet& s) -> const auto& {return s.gjp;
}
, false, false
}
, {"JPEG with KVD_GJP", {.gjp = 1}, false, "", "kv_gjp.kvl",
   [](const ArchiveSet& s) -> const auto& {return s.gjp;
}
, true, true
}
, {"voice slot 1", {.wav = 2}, false, "", "kv_wav2.kvl",
   [](const ArchiveSet& s) -> const auto& {return s.wav[1];
}
, true, true
}
, {"sound effects start at 0", {.se = 1}, false, "", "kv_se0.kvl",
   [](const ArchiveSet& s) -> const auto& {return s.se[0];
}
, true, true
}
, {"Ogg needs a CD-ROM", {.ogg = 3}, false, "", "kv_ogg1.kvl",
   [](const ArchiveSet& s) -> const auto& {return s.ogg[0];
}
, false, false
}
, {"Ogg from a CD-ROM", {.ogg = 3}, true, "", "kv_ogg1.kvl",
   [](const ArchiveSet& s) -> const auto& {return s.ogg[0];
}
, true, true
}
, {"music always", {}, false, "", "kv_bgm.kvl",
   [](const ArchiveSet& s) -> const auto& {return s.bgm;
}
, true, true
}
, {"second animation needs KVD_ANIM 2", {.anim = 1}, false, "", "kv_anim2.kvl",
   [](const ArchiveSet& s) -> const auto& {return s.anim[1];
}
, false, false
}
, {"second animation", {.anim = 2}, false, "", "kv_anim2.kvl",
   [](const ArchiveSet& s) -> const auto& {return s.anim[1];
}
, true, true
}
,
}
;

class FallBackTest : public ::testing::TestWithParam<FallBackCase> {};

TEST_P(FallBackTest, LooksInTheSecondaryDirectoryOnlyForSlotsOfTheGame) {
  const FallBackCase& c = GetParam();
  TempFolder root;
  const std::filesystem::path game = root / "game";
  std::filesystem::create_directories(game);
  if (*c.in_game != '\0') WriteTagged(game / c.in_game);
  // The prefix and the file name are joined without a separator, giving names such as
  // disckv_gra.kvl, and the loader is given the same bare prefix.
  const std::filesystem::path secondary = root / (std::string("disc") + c.in_secondary);
  WriteTagged(secondary);

  ArchiveSet set;
  LoadMediaArchiveIndexes(set, game, c.counts, (root / "disc").string(), c.cdrom);
  const ArchiveIndex& slot = c.slot(set);
  // Both places supply an archive with one member, so the count only shows that something was
  // loaded; the path checked next shows from where.
  EXPECT_EQ(slot.count(), c.found ? 1u : 0u);
  if (c.from_secondary) {
    EXPECT_EQ(slot.path, secondary);
  } else if (c.found) {
    EXPECT_EQ(slot.path, game / c.in_game);
  } else {
    EXPECT_TRUE(slot.path.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Slots, FallBackTest, ::testing::ValuesIn(kFallBackCases),
                         [](const auto& info) { return testing::CaseName(info.param.label); });

// NULL marks a directory that is not set. The file is named as if that word had been used as a
// prefix in the game folder, and the count of 1 makes slot 0 eligible, so only the marker keeps it
// from being searched for.
TEST(MediaArchivesTest, UnsetSecondaryDirectoryIsNeverSearched) {
  TempFolder root;
  std::filesystem::create_directories(root / "game");
  WriteTagged(root / "game" / "NULLkv_gra.kvl");
  ArchiveSet set;
  LoadMediaArchiveIndexes(set, root / "game", ArchiveCounts{.gra = 1}, "NULL", false);
  EXPECT_TRUE(set.gra[0].path.empty());
  EXPECT_FALSE(HasPictureArchive(set));
}

// The answer depends on the disk at the time of the call: the loaded index is unchanged, yet
// removing the file turns it to false.
TEST(MediaArchivesTest, PictureArchiveMustStillExist) {
  TempFolder game;
  WriteTagged(game / "kv_gra.kvl");
  ArchiveSet set;
  LoadMediaArchiveIndexes(set, game.path(), ArchiveCounts{.gra = 1}, "", false);
  EXPECT_TRUE(HasPictureArchive(set));
  std::filesystem::remove(game / "kv_gra.kvl");
  EXPECT_FALSE(HasPictureArchive(set));
}

}  // namespace
}  // namespace tsumugi
