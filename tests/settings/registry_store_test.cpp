#include "settings/registry_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "scratch_folder.h"

namespace tsumugi {
namespace {

using namespace std::string_literals;
using RegistryStoreTest = ScratchFolder;

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& dir) {
  const auto relative = path.lexically_normal().lexically_relative(dir.lexically_normal());
  return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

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

TEST(RegistryFilePath, LongPartsAreCutToAFileNameOnCharacterBoundaries) {
  std::string key_path;
  for (int i = 0; i < 150; ++i) key_path += "\x83\x65";  // 450 bytes of UTF-8
  const std::string name = RegistryFilePath("/c", key_path).filename().string();
  EXPECT_LE(name.size(), 255u);
  EXPECT_EQ(name.size(), 198u + 4u) << "66 whole characters and .ini";
}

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

TEST_F(RegistryStoreTest, TextWithoutShiftJisFormReadsAsTheDefault) {
  WriteText(dir() / "K.ini", "[g]\nname=\xF0\x9F\x98\x80\nbroken=\xFF\xFE\n");
  const RegistryStore store(dir(), "K");
  EXPECT_EQ(store.ReadString("g", "name", "dflt"), "dflt");
  EXPECT_EQ(store.ReadString("g", "broken", "dflt"), "dflt");
}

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
  const std::string damaged = "\x00\x01garbage\n[g\nx\xFF=\n[g]\nVol1=abc\n"s;
  WriteText(dir() / "K.ini", damaged);
  RegistryStore store(dir(), "K");
  EXPECT_EQ(store.ReadInteger("g", "Vol1", 7), 7);
  ASSERT_TRUE(store.WriteInteger("g", "CV1", 0));
  EXPECT_EQ(ReadText(dir() / "K.ini"), damaged + "CV1=0\n");
}

TEST_F(RegistryStoreTest, AFileThatCannotBeReadIsNotReplaced) {
  std::filesystem::create_directories(dir() / "K.ini");
  RegistryStore store(dir(), "K");
  EXPECT_FALSE(store.WriteInteger("g", "a", 1));
  EXPECT_TRUE(std::filesystem::is_directory(dir() / "K.ini"));
}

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
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace tsumugi
