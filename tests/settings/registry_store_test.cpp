/*
 * Checks how a registry-like key path becomes an ini file inside a settings folder, and how values
 * travel between that file and memory. Text is Shift-JIS in memory and UTF-8 on disk. The tests
 * write through one RegistryStore and then read the raw file or a second store opened on the same
 * key, so that a value merely remembered in memory does not count as saved. Damaged, unreadable
 * and shared files have their own cases, because a write must not lose what the player already has
 * there.
 */
#include "settings/registry_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <string>

#include "scratch_folder.h"

namespace tsumugi {
namespace {

using namespace std::string_literals;
using RegistryStoreTest = ScratchFolder;

// Works on the text of the paths alone, without touching the disk or following links. Seen from
// /home/u/.config/tsumugi, etc.ini in that folder gives "etc.ini", while /home/u/etc.ini gives
// "../../etc.ini", whose first part betrays the escape.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& dir) {
  const auto relative = path.lexically_normal().lexically_relative(dir.lexically_normal());
  return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

// Parts that are empty, "." or ".." are dropped, not resolved: "a/../../b" keeps both names and
// gives a/b.ini. If no part is left, the name is default.ini. Dots and characters such as ':' or
// '*' inside a part turn into '_'.
TEST(RegistryFilePath, KeyPathsStayInsideTheFolder) {
  const std::filesystem::path dir = "/home/u/.config/tsumugi";
  struct Case {
    const char* key_path;
    const char* file;
  };
  const Case cases[] = {
      {"Software\\Maker", "Software/Maker.ini"},
      {"Software/Maker\\", "Software/Maker.ini"},
      {"..\\..\\etc", "etc.ini"},
      {"/abs", "abs.ini"},
      {"a/../../b", "a/b.ini"},
      {"\\\\server\\.\\share", "server/share.ini"},
      {"", "default.ini"},
      {"..\\.\\", "default.ini"},
      {"...", "___.ini"},
      {"my.game:v2*?", "my_game_v2__.ini"},
      {"A-b_c d", "A-b_c d.ini"},
      // "ソ" ends in 0x5C, which must not split the path.
      {"Soft\\\x83\\\x83t\x83g", "Soft/\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.ini"},
      {"\xB1\xB2", "\xEF\xBD\xB1\xEF\xBD\xB2.ini"},  // half-width kana
  };
  for (const Case& c : cases) {
    const auto path = RegistryFilePath(dir, c.key_path);
    EXPECT_EQ(path, dir / c.file) << c.key_path;
    EXPECT_TRUE(IsInside(path, dir)) << c.key_path;
  }
}

// The length that counts is that of the UTF-8 name. Each character takes 3 bytes, so 66 of them
// make 198 and ".ini" brings the name to 202, with no character cut in two.
TEST(RegistryFilePath, LongPartsAreCutToAFileNameOnCharacterBoundaries) {
  std::string key_path;
  for (int i = 0; i < 150; ++i) key_path += "\x83\x65";  // 450 bytes of UTF-8
  const std::string name = RegistryFilePath("/c", key_path).filename().string();
  EXPECT_LE(name.size(), 255u);
  EXPECT_EQ(name.size(), 198u + 4u) << "66 whole characters and .ini";
}

// The whole text has to be a number that fits an int. Blanks around it and one pair of quotes are
// accepted; trailing letters, hexadecimal and 2147483648, one above the maximum, give the default.
TEST_F(RegistryStoreTest, IntegersAreDecimalTextOrTheDefault) {
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"12", 12},
      {"-3", -3},
      {"+4", 4},
      {"  7 ", 7},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"12a", -99},
      {"", -99},
      {"-", -99},
      {"0x10", -99},
      {"2147483648", -99},
      {"1 2", -99},
      {"\"5\"", 5},
  };
  std::string file = "[g]\n";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    file += "v" + std::to_string(i) + "=" + cases[i].text + "\n";
  }
  WriteText(dir() / "K.ini", file);
  const RegistryStore store(dir(), "K");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(store.ReadInteger("g", "v" + std::to_string(i), -99), cases[i].expected)
        << cases[i].text;
  }
  EXPECT_EQ(store.ReadInteger("g", "missing", -99), -99);
  // v5 is the sixth row, "12a". FindInteger reports such text as no value at all, so this name
  // must follow if rows are added above it.
  EXPECT_FALSE(store.FindInteger("g", "v5").has_value());
}

TEST_F(RegistryStoreTest, StringsAreShiftJisInMemoryAndUtf8OnDisk) {
  const std::string taro_sjis = "\x91\xbe\x98\x59";
  const std::string taro_utf8 = "\xE5\xA4\xAA\xE9\x83\x8E";
  RegistryStore store(dir(), "Software\\Maker");
  EXPECT_FALSE(store.HasValue("game", "PlayerName"));
  ASSERT_TRUE(store.WriteString("game", "PlayerName", taro_sjis));
  ASSERT_TRUE(store.WriteInteger("game", "Vol1", -1000));
  EXPECT_EQ(ReadText(dir() / "Software/Maker.ini"),
            "[game]\nPlayerName=" + taro_utf8 + "\nVol1=-1000\n");

  // A second store on the same key has to get the values from the file, including the way back
  // from UTF-8 to Shift-JIS.
  const RegistryStore reopened(dir(), "Software\\Maker");
  EXPECT_TRUE(reopened.HasValue("game", "PlayerName"));
  EXPECT_EQ(reopened.ReadString("game", "PlayerName", "x"), taro_sjis);
  EXPECT_EQ(reopened.ReadInteger("game", "Vol1", 0), -1000);
  EXPECT_EQ(reopened.ReadString("other", "PlayerName", "dflt"), "dflt");
}

TEST_F(RegistryStoreTest, SectionsInShiftJis) {
  RegistryStore store(dir(), "K");
  ASSERT_TRUE(store.WriteInteger("\x83\x65\x83\x58\x83\x67", "n", 5));
  EXPECT_EQ(ReadText(dir() / "K.ini"), "[\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88]\nn=5\n");
  EXPECT_EQ(RegistryStore(dir(), "K").ReadInteger("\x83\x65\x83\x58\x83\x67", "n", 0), 5);
}

// The first value is valid UTF-8 for an emoji that Shift-JIS lacks; the second is not UTF-8 at
// all. Both fall back instead of returning altered text.
TEST_F(RegistryStoreTest, TextWithoutShiftJisFormReadsAsTheDefault) {
  WriteText(dir() / "K.ini", "[g]\nname=\xF0\x9F\x98\x80\nbroken=\xFF\xFE\n");
  const RegistryStore store(dir(), "K");
  EXPECT_EQ(store.ReadString("g", "name", "dflt"), "dflt");
  EXPECT_EQ(store.ReadString("g", "broken", "dflt"), "dflt");
}

// Both stores are opened before either writes. The second write must therefore start from the file
// as it is now; starting from its own older view would drop "a".
TEST_F(RegistryStoreTest, TwoStoresOnOneKeyDoNotUndoEachOther) {
  RegistryStore first(dir(), "K");
  RegistryStore second(dir(), "K");
  ASSERT_TRUE(first.WriteInteger("g", "a", 1));
  ASSERT_TRUE(second.WriteInteger("g", "b", 2));
  const RegistryStore reopened(dir(), "K");
  EXPECT_EQ(reopened.ReadInteger("g", "a", 0), 1);
  EXPECT_EQ(reopened.ReadInteger("g", "b", 0), 2);
  EXPECT_EQ(second.ReadInteger("g", "a", 0), 1) << "a write also refreshes the store's view";
}

TEST_F(RegistryStoreTest, DamagedFileReadsAsMissingAndSurvivesAWrite) {
  // The s suffix makes a std::string of the full length; a plain literal would end at the leading
  // zero byte.
  const std::string damaged = "\x00\x01garbage\n[g\nx\xFF=\n[g]\nVol1=abc\n"s;
  WriteText(dir() / "K.ini", damaged);
  RegistryStore store(dir(), "K");
  EXPECT_EQ(store.ReadInteger("g", "Vol1", 7), 7);
  ASSERT_TRUE(store.WriteInteger("g", "CV1", 0));
  EXPECT_EQ(ReadText(dir() / "K.ini"), damaged + "CV1=0\n");
}

// Failing to read must not be taken for an empty file, or the next write would replace the
// player's data with one value.
TEST_F(RegistryStoreTest, AFileThatCannotBeReadIsNotReplaced) {
  struct Case {
    const char* label;
    void (*make)(const std::filesystem::path& file);
    const char* message;  // on standard error
  };
  const Case cases[] = {
      {"a folder",
       [](const std::filesystem::path& file) { std::filesystem::create_directories(file); }, ""},
      {"over 1 MB",
       [](const std::filesystem::path& file) {
         // The eight bytes of real settings in front push the file just over the limit. Reading 7
         // instead of the 5 in it shows that the content was not parsed.
         WriteText(file, "[g]\na=5\n" + std::string(kMaxIniFileSize, ';'));
       },
       "K.ini is larger than 1 MB; it is neither read nor rewritten\n"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = dir() / c.label / "K.ini";
    c.make(file);
    // Taken before the store is opened, so that a rewrite by either the read or the write would
    // show as a newer time.
    const auto before = std::filesystem::last_write_time(file);
    ::testing::internal::CaptureStderr();
    RegistryStore store(dir() / c.label, "K");
    EXPECT_EQ(store.ReadInteger("g", "a", 7), 7) << c.label << ": read as missing";
    EXPECT_FALSE(store.WriteInteger("g", "a", 1)) << c.label;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.ends_with(c.message)) << c.label << ": " << err;
    EXPECT_EQ(std::filesystem::last_write_time(file), before) << c.label;
    EXPECT_EQ(std::filesystem::is_directory(file), c.label == cases[0].label) << c.label;
  }
}

// A write changes the one value and leaves the rest as found: permissions, a symbolic link, line
// endings and text after a section header. In the last row the new line itself gets CR LF like its
// neighbours.
TEST_F(RegistryStoreTest, AWriteKeepsTheFileAsThePlayerSetItUp) {
  struct Case {
    const char* label;
    const char* text;
    mode_t mode;
    bool through_link;
    const char* expected;
  };
  const Case cases[] = {
      {"mode 600", "[g]\na=0\n", 0600, false, "[g]\na=1\n"},
      {"mode 640", "[g]\na=0\n", 0640, false, "[g]\na=1\n"},
      {"a link", "[g]\na=0\n", 0644, true, "[g]\na=1\n"},
      {"CR LF and text after a header", "[g] ; mine\r\nb=2\r\n", 0644, false,
       "[g] ; mine\r\nb=2\r\na=1\r\n"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path folder = dir() / c.label;
    // With a link the real file lives in another folder, and K.ini in the store's folder points to
    // it. Replacing the link by a plain file would leave the target with its old text.
    const std::filesystem::path real =
        c.through_link ? dir() / "elsewhere" / c.label : folder / "K.ini";
    WriteText(real, c.text);
    std::filesystem::permissions(real, static_cast<std::filesystem::perms>(c.mode));
    if (c.through_link) {
      std::filesystem::create_directories(folder);
      std::filesystem::create_symlink(real, folder / "K.ini");
    }
    RegistryStore store(folder, "K");
    ASSERT_TRUE(store.WriteInteger("g", "a", 1)) << c.label;
    EXPECT_EQ(ReadText(real), c.expected) << c.label;
    EXPECT_EQ(std::filesystem::is_symlink(folder / "K.ini"), c.through_link) << c.label;
    EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(real).permissions()), c.mode) << c.label;
  }
}

// A name goes when it ends in ".ini.tmp-" and six letters or digits, also in nested folders. Near
// misses stay, since they may be the player's own files.
TEST_F(RegistryStoreTest, StaleTemporaryFilesOfInterruptedWritesAreRemoved) {
  struct Case {
    const char* name;
    bool removed;
  };
  const Case cases[] = {
      {"K.ini.tmp-AbC123", true},
      {"Software/Maker.ini.tmp-x1y2z3", true},
      {"Software/Deeper/Key.ini.tmp-000000", true},
      {"K.ini", false},
      {"notes.txt.tmp-AbC123", false},  // not a settings file's
      {"notes.tmp-1", false},
      {"K.ini.tmp-long-name", false},
  };
  for (const Case& c : cases) WriteText(dir() / c.name, "x");
  RemoveStaleIniTemporaries(dir());
  for (const Case& c : cases) {
    EXPECT_EQ(std::filesystem::exists(dir() / c.name), !c.removed) << c.name;
  }
}

// The store gets a folder one level down, so that a file written next to it would be seen in the
// scratch folder.
TEST_F(RegistryStoreTest, HostileKeyPathsWriteInsideTheFolder) {
  const std::filesystem::path inner = dir() / "inner";
  for (const char* key_path : {"..\\..\\etc", "/abs", "a/../../b", "..", "../x"}) {
    RegistryStore store(inner, key_path);
    ASSERT_TRUE(store.WriteInteger("g", "n", 1)) << key_path;
    EXPECT_TRUE(IsInside(store.file(), inner)) << key_path;
  }
  // Nothing appeared beside the settings folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir())) ++entries;
  // The one entry is "inner" itself.
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace tsumugi
