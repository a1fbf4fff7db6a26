// save0.dat, kaiso.dat and GV00..GV09: the checksum, the merge and counter rules, damaged
// files, and the moments the data is written.

#include "save/persistent_data.h"

#include <gtest/gtest.h>

#include "save/save_fixture.h"
#include "save/save_paths.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "shell/shutdown.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;

// Known bit patterns go straight through the encoder, decoder and merge first, and then through a
// whole engine whose folder holds prepared files. SomeBits supplies the patterns for both. A test
// that needs a file to be there at start-up has to build the engine, put the file and only then
// start it; otherwise the fixture's Start does both steps at once. Results are judged by reading
// the files back from disk, not only from memory.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(PersistentData, TheChecksumIsTheUsualCrcWithoutItsFinalInversion) {
  // The usual CRC-32 of "123456789" is 0xCBF43926.
  EXPECT_EQ(PersistentChecksum(Bytes("123456789")), 0xCBF43926u ^ 0xFFFFFFFFu);
  // With no bytes to process, the starting value of all ones comes back unchanged.
  EXPECT_EQ(PersistentChecksum({}), 0xFFFFFFFFu);
}

// Gives each of the four bit sets a different number, so two sets that trade places are noticed: n
// = 10 sets scene flag 10, picture 11, recollection 12 and read mark 13.
PersistentBits SomeBits(int n, std::uint32_t counter) {
  PersistentBits bits;
  bits.scene_flags.Set(n);
  bits.picture_seen.Set(n + 1);
  bits.recollection.Set(n + 2);
  bits.read_marks.Set(n + 3);
  bits.picture_changes = counter;
  return bits;
}

TEST(PersistentData, AFileLaysOutItsBlocksAndChecksumAndReadsBack) {
  const PersistentBits bits = SomeBits(999, 0x01020304);
  const std::vector<std::uint8_t> file = EncodePersistentData(bits);
  // 11136 bytes of blocks and counter, then the 4-byte checksum.
  ASSERT_EQ(file.size(), 11140u);
  // Number n lives in byte n / 8 of its block, lowest bit first: 999 is byte 124, bit 7, and
  // picture 1000 is byte 128 + 125 = 253, bit 0.
  EXPECT_EQ(file[999 / 8], 1 << (999 % 8));          // E999
  EXPECT_EQ(file[128 + 1000 / 8], 1 << (1000 % 8));  // picture 1000
  EXPECT_EQ(testing::ReadLe32(file, 636), 0x01020304);
  EXPECT_EQ(file[640 + 1001 / 8], 1 << (1001 % 8));
  EXPECT_EQ(file[896 + 1002 / 8], 1 << (1002 % 8));
  // The checksum covers everything before itself. ReadLe32 returns a signed value, hence the cast
  // before comparing.
  EXPECT_EQ(static_cast<std::uint32_t>(testing::ReadLe32(file, 11136)),
            PersistentChecksum(std::span(file).first(11136)));
  EXPECT_EQ(DecodePersistentData(file), bits);
}

TEST(PersistentData, MergingOrsTheBitsAndTakesTheCounterOnlyWhenAsked) {
  struct Case {
    bool take_counter;
    std::uint32_t memory_counter;
    std::uint32_t file_counter;
    std::uint32_t merged_counter;
  };
  // The last case shows that a zero counter in memory is not taken as unset: 0 stays 0 although
  // the file holds 42.
  for (const Case& c : {Case{true, 0, 42, 42}, Case{false, 7, 42, 7}, Case{false, 0, 42, 0}}) {
    SCOPED_TRACE(c.take_counter);
    PersistentBits memory = SomeBits(10, c.memory_counter);
    MergePersistentBits(memory, SomeBits(20, c.file_counter), c.take_counter);
    // 10 came from memory and 20 from the file; both must survive in all four sets.
    for (int n : {10, 20}) {
      EXPECT_TRUE(memory.scene_flags.Test(n) && memory.picture_seen.Test(n + 1) &&
                  memory.recollection.Test(n + 2) && memory.read_marks.Test(n + 3));
    }
    EXPECT_EQ(memory.picture_changes, c.merged_counter);
  }
}

class Persistent : public ::testing::Test {
 protected:
  // Replaces any engine of an earlier call, so a reference taken from f() before it must not be
  // used afterwards.
  void Start(const Scripts& scripts = {{"main", "本文\\\n"}}) {
    engine_ = std::make_unique<Engine>(scripts);
    ASSERT_TRUE(engine_->Start().ok);
  }
  TForm1& f() { return *engine_->form; }
  // Reads the disk anew on each call; an unreadable file gives an empty vector, not a failure.
  std::vector<std::uint8_t> Save0() { return testing::FileBytes(PersistentFilePath(f())); }

  std::unique_ptr<Engine> engine_;
};

TEST_F(Persistent, StartUpTakesTheFileWithItsCounterAndShutDownWritesItBack) {
  engine_ = std::make_unique<Engine>(Scripts{{"main", "本文\\\n"}});
  // Has to happen before Start, which reads the file.
  testing::PutFile(engine_->dir() / "save0.dat", EncodePersistentData(SomeBits(5, 42)));
  ASSERT_TRUE(engine_->Start().ok);
  EXPECT_EQ(PersistentBitsOf(f()), SomeBits(5, 42));
  // The bits live in the variables but the counter in the layers; the file written at the end must
  // gather both.
  f().vars.picture_seen.Set(3000);
  f().layers.picture_changes = 50;
  // As @exitgame and the answered quit question end the game.
  f().exit_request = true;
  CloseMainWindow(f());
  const auto file = DecodePersistentData(Save0());
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->picture_seen.Test(3000));
  // Flag 5 was only ever in the old file, so finding it here shows it went through memory and out
  // again.
  EXPECT_TRUE(file->scene_flags.Test(5));
  EXPECT_EQ(file->picture_changes, 50u);
}

TEST_F(Persistent, ADamagedFileCountsAsEmptyAndGetsTheBitsInMemoryBack) {
  struct Case {
    const char* name;
    void (*damage)(std::vector<std::uint8_t>&);
  };
  // The first case leaves the data intact and flips one bit of the stored checksum; the second
  // cuts off exactly the four checksum bytes.
  const Case cases[] = {
      {"checksum", [](std::vector<std::uint8_t>& b) { b[11136] ^= 1; }},
      {"short", [](std::vector<std::uint8_t>& b) { b.resize(11136); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    f().vars.E.Set(7);
    std::vector<std::uint8_t> damaged = EncodePersistentData(SomeBits(100, 9));
    c.damage(damaged);
    // Put after Start, so it is the write below that meets the damaged file, not the start-up.
    testing::PutFile(PersistentFilePath(f()), damaged);
    EXPECT_EQ(WritePersistentData(f(), false), "");
    const auto file = DecodePersistentData(Save0());
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->scene_flags.Test(7));
    // Flag 100 stood in the damaged file with its data bytes intact, yet nothing may be salvaged
    // from it.
    EXPECT_FALSE(file->scene_flags.Test(100));
    EXPECT_TRUE(f().vars.E.Test(7));
  }
}

TEST_F(Persistent, KaisoDatIsCreatedZeroFilledAndCarriedWhole) {
  Start();
  const auto recollection = RecollectionFilePath(f());
  EXPECT_EQ(testing::FileBytes(recollection), std::vector<std::uint8_t>(2640, 0));

  engine_ = std::make_unique<Engine>(Scripts{{"main", "本文\\\n"}});
  std::vector<std::uint8_t> slots(2640);
  // 7 is odd, so the bytes run through all 256 values before they repeat (slot 37 holds 259 - 256
  // = 3), and a shifted or zeroed stretch would show.
  for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = static_cast<std::uint8_t>(i * 7);
  testing::PutFile(engine_->dir() / "kaiso.dat", slots);
  ASSERT_TRUE(engine_->Start().ok);
  EXPECT_EQ(WritePersistentData(f(), false), "");
  EXPECT_EQ(testing::FileBytes(engine_->dir() / "kaiso.dat"), slots);
}

TEST_F(Persistent, TheSettingVariablesGoToTheSettingsStoreAndGameclrWritesTheFile) {
  Start({{"main", "!G3=12\n!G9=-4\n@gameclr\n本文\\\n"}});
  // The engine is not closed in this test, so the file has to be written while the game runs.
  engine_->RunFor(2000);
  // A store opened afresh sees what was really stored; the default 0 differs from both expected
  // values.
  const RegistryStore store = OpenSettingsStore(f().options.config_dir, f().config);
  EXPECT_EQ(store.ReadInteger(f().config.GAME_ID, "GV03", 0), 12);
  EXPECT_EQ(store.ReadInteger(f().config.GAME_ID, "GV09", 0), -4);
  const auto file = DecodePersistentData(Save0());
  ASSERT_TRUE(file);
  // The script sets no scene flag by name, so 999 comes from @gameclr.
  EXPECT_TRUE(file->scene_flags.Test(999));
}

TEST_F(Persistent, StaleTemporariesOfOursGoAtStartUpAndOthersStay) {
  engine_ = std::make_unique<Engine>(Scripts{{"main", "本文\\\n"}});
  const auto& dir = engine_->dir();
  std::filesystem::create_directories(dir / "save");
  // A temporary is ours when a known save file name is followed by ".tmp-" and six characters.
  // Each name in the other list breaks one part: an unknown file, seven characters, a slot number
  // of one digit.
  const std::vector<std::string> ours = {"save0.dat.tmp-a1B2c3", "kaiso.dat.tmp-XXXXXX",
                                         "save/save07.dat.tmp-q9w8e7"};
  const std::vector<std::string> others = {"notes.txt.tmp-a1B2c3", "save/save07.dat.tmp-long123",
                                           "save/save7.dat.tmp-q9w8e7"};
  for (const auto& name : ours) testing::PutFile(dir / name, {1});
  for (const auto& name : others) testing::PutFile(dir / name, {1});
  ASSERT_TRUE(engine_->Start().ok);
  for (const auto& name : ours) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

TEST(SaveFolder, TheGameFolderWhenWritableElseTheDataFolderUnderASafeGameId) {
  testing::TempDir dir;
  EXPECT_EQ(ChooseSaveFolder(dir.path(), dir / "data", "game"), dir.path());
  const auto missing = dir / "no such folder";
  // Each of the four characters in "/../" becomes an underscore, so the id stays one folder name
  // and cannot climb out of the data folder.
  EXPECT_EQ(ChooseSaveFolder(missing, dir / "data", "my/../game"), dir / "data" / "my____game");
  EXPECT_EQ(ChooseSaveFolder(missing, dir / "data", ""), dir / "data" / "default");
}

}  // namespace
}  // namespace tsumugi
