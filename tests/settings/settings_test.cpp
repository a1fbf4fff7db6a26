/*
 * Checks how Settings are read from the store, with LayoutConfig supplying the defaults, and how
 * they are written back. ReadSettings turns stored values into the form the engine holds, for
 * example by scaling volumes and reducing some flags to 0 or 1, and StoreConfigScreenSettings
 * reverses this for the values it writes. Most tests put text or single settings into the scratch
 * folder, call Read and compare. The clear counter is kept in a file of its own, so it is tested
 * apart from the game's key.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "scratch_folder.h"

namespace tsumugi {
namespace {

class SettingsTest : public ScratchFolder {
 protected:
  // The defaults differ from one another, so that a mix-up between two fields would show.
  // MAKER_REG and GAME_ID lead to the section [game] in Software/Maker.ini.
  SettingsTest() {
    config.MAKER_REG = "Software\\Maker";
    config.GAME_ID = "game";
    config.FONT_NAME = "Gothic";
    config.FONT_SIZE = 22;
    config.DEFAULT_NAME = "\x91\xbe\x98\x59";  // 太郎
    config.DEFAULT_NAME2 = "B";
    config.DEFAULT_NAME3 = "C";
    config.VOLUME1 = -200;
    config.VOLUME2 = -400;
    config.VOLUME3 = -600;
    config.TXW_COLOR_R = 10;
    config.TXW_COLOR_G = 20;
    config.TXW_COLOR_B = 30;
    config.TXW_ALPHA = 128;
    config.TXW_ALPHA2 = 64;
  }

  // Opens the store anew on each call, so the result reflects the file at that moment. The default
  // width is well above the one that changes the screen mode.
  Settings Read(int screen_width = 1920) {
    Settings settings;
    ReadSettings(settings, OpenSettingsStore(dir(), config), config, screen_width);
    return settings;
  }

  // Replaces the whole file, including values an earlier write left in it.
  void WriteGameFile(const std::string& values) {
    WriteText(dir() / "Software/Maker.ini", "[game]\n" + values);
  }

  LayoutConfig config;
};

// Defaults pass through the same conversion as stored values: the configured -200, -400 and -600
// are on the slider scale and arrive as -500, -1000 and -1500. Left and Top have no default and
// stay empty.
TEST_F(SettingsTest, NoStoredValuesGiveTheDefaults) {
  const Settings s = Read();
  EXPECT_EQ(s.CDDir, "NULL");
  EXPECT_FALSE(s.Left.has_value());
  EXPECT_FALSE(s.Top.has_value());
  EXPECT_EQ(s.BGM_ENA, 1);
  EXPECT_EQ(s.SE_ENA, 1);
  EXPECT_EQ(s.CV1, 1);
  EXPECT_EQ(s.CV2, 1);
  EXPECT_EQ(s.SE, (std::array<int, 5>{1, 1, 1, 1, 1}));
  EXPECT_EQ(s.SE_LVL, (std::array<int, 5>{}));
  EXPECT_TRUE(s.char_by_char);
  EXPECT_EQ(s.GMode, 0);
  EXPECT_EQ(s.SMode, 0);
  EXPECT_EQ(s.Clear, 0);
  EXPECT_EQ(s.Seen, 1);
  EXPECT_EQ(s.BreakonSelect, 1);
  EXPECT_EQ(s.MemorySaveMode, 0);
  EXPECT_EQ(s.EFX_CUT, 1);
  EXPECT_EQ(s.DatePanel, 1);
  EXPECT_EQ(s.TXWStyle, 1);
  EXPECT_EQ(s.CV_THROUGH, 0);
  EXPECT_EQ(s.FontName, "Gothic");
  EXPECT_EQ(s.FONTSIZE, 22);
  EXPECT_EQ(s.Vol1, -500);
  EXPECT_EQ(s.Vol2, -1000);
  EXPECT_EQ(s.Vol3, -1500);
  EXPECT_EQ(s.PlayerName, "\x91\xbe\x98\x59");
  EXPECT_EQ(s.PlayerName2, "B");
  EXPECT_EQ(s.PlayerName3, "C");
  EXPECT_EQ(s.GV, (std::array<int, 10>{}));
  EXPECT_EQ(s.TXBG_R, 10);
  EXPECT_EQ(s.TXBG_G, 20);
  EXPECT_EQ(s.TXBG_B, 30);
  EXPECT_EQ(s.TXBG_A, 128);
  EXPECT_EQ(s.TXBG_A2, 64);
  EXPECT_FALSE(std::filesystem::exists(dir() / "Software")) << "reading creates no file";
}

// Delay is held inverted: 1 in the file means that char_by_char is false. Seen, BreakonSelect,
// MemorySaveMode and CV_THROUGH become 1 for any nonzero value, even -1.
TEST_F(SettingsTest, StoredValuesAsTheEngineHoldsThem) {
  WriteGameFile(
      "CDDir=D:\\Data\\\nLeft=-20\nTop=40\nDelay=1\nSeen=5\nBreakonSelect=0\n"
      "MemorySaveMode=-1\nCV_THROUGH=2\nBGM_ENA=7\nSE3=0\nSE_LVL4=2\nGV07=123\n");
  const Settings s = Read();
  EXPECT_EQ(s.CDDir, "D:\\Data");
  EXPECT_EQ(s.Left, -20);
  EXPECT_EQ(s.Top, 40);
  EXPECT_FALSE(s.char_by_char);
  EXPECT_EQ(s.Seen, 1);
  EXPECT_EQ(s.BreakonSelect, 0);
  EXPECT_EQ(s.MemorySaveMode, 1);
  EXPECT_EQ(s.CV_THROUGH, 1);
  EXPECT_EQ(s.BGM_ENA, 7) << "only the four named flags are reduced to 0/1";
  EXPECT_EQ(s.SE[3], 0);
  EXPECT_EQ(s.SE_LVL[4], 2);
  EXPECT_EQ(s.GV[7], 123);
}

// In Shift-JIS the second byte of a character can be 0x5C, the code of the backslash. Removing the
// last byte without looking at the one before would cut "ソ" (83 5C) in half. With a real backslash
// after it, that one alone goes.
TEST_F(SettingsTest, CdDirLosesOneBackslashButNotATrailByte) {
  struct Case {
    std::string stored;
    std::string held;
  };
  const Case cases[] = {
      {"D:\\", "D:"},
      {"D:\\\\", "D:\\"},
      {"E:\\\x83\x51\x81\x5b\x83\x80\x83\x5c", "E:\\\x83\x51\x81\x5b\x83\x80\x83\x5c"},  // ゲームソ
      {"E:\\\x83\x5c\\", "E:\\\x83\x5c"},
      {"", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteSetting(dir(), config, "CDDir", c.stored));
    EXPECT_EQ(Read().CDDir, c.held) << c.stored;
  }
}

// A width of 600 or less turns the stored mode 0 into 2; at 601 it stays 0. The stored 1 is kept
// on a narrow screen, as is 2 on a wide one.
TEST_F(SettingsTest, NarrowScreenStartsAsBorderlessFullScreen) {
  struct Case {
    int stored;
    int screen_width;
    int held;
  };
  const Case cases[] = {{0, 600, 2}, {0, 480, 2}, {0, 601, 0}, {1, 600, 1}, {2, 1920, 2}};
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteSetting(dir(), config, "SMode", c.stored));
    EXPECT_EQ(Read(c.screen_width).SMode, c.held) << c.stored << " on " << c.screen_width;
  }
}

// A stored -1001 becomes -2502.5, cut to -2502. Dividing that by 2.5 gives -1000.8, which must be
// rounded away from zero to get -1001 back; plain truncation would move the slider a step each
// time the screen is stored.
TEST_F(SettingsTest, ConfigScreenWritesTheSliderScaleBack) {
  WriteGameFile("Vol1=-1000\nVol2=-1001\nVol3=-1\n");
  Settings s = Read();
  EXPECT_EQ(s.Vol1, -2500);
  EXPECT_EQ(s.Vol2, -2502);
  EXPECT_EQ(s.Vol3, -2);
  RegistryStore store = OpenSettingsStore(dir(), config);
  // The last argument is the screen mode to compare with. It equals the one being stored, so the
  // call reports no change.
  EXPECT_FALSE(StoreConfigScreenSettings(s, store, config, s.SMode));
  const RegistryStore reopened = OpenSettingsStore(dir(), config);
  EXPECT_EQ(reopened.ReadInteger("game", "Vol1", 0), -1000);
  EXPECT_EQ(reopened.ReadInteger("game", "Vol2", 0), -1001) << "no drift on odd values";
  EXPECT_EQ(reopened.ReadInteger("game", "Vol3", 0), -1);
}

// Goes through every step from -4000 to 0, because rounding errors would show just at some of
// them. The int limits check that values are clamped without overflowing: 2.5 times either one
// does not fit an int.
TEST(Volume, StoredValuesSurviveAndStayInRange) {
  for (int stored = -4000; stored <= 0; ++stored) {
    ASSERT_EQ(StoredFromVolume(VolumeFromStored(stored)), stored);
  }
  EXPECT_EQ(VolumeFromStored(-1000), -2500);
  EXPECT_EQ(VolumeFromStored(-5000), kMinVolume);
  EXPECT_EQ(VolumeFromStored(100), kMaxVolume);
  EXPECT_EQ(VolumeFromStored(std::numeric_limits<int>::min()), kMinVolume);
  EXPECT_EQ(VolumeFromStored(std::numeric_limits<int>::max()), kMaxVolume);
}

// Compares the complete file, so the order of the values and the absence of others are fixed as
// well. The volumes were not touched, yet they are written, back on the slider scale: -500 becomes
// -200.
TEST_F(SettingsTest, ConfigScreenWritesItsValues) {
  Settings s = Read();
  s.GMode = 1;
  s.SMode = 1;
  s.Seen = 0;
  // Written as Delay=1, the inverse.
  s.char_by_char = false;
  s.BreakonSelect = 0;
  s.CV1 = 0;
  s.CV2 = 0;
  s.BGM_ENA = 0;
  s.SE_ENA = 0;
  s.SE = {0, 1, 0, 1, 0};
  s.RC_MODE = 4;
  s.WHEEL_MODE = 1;
  s.CS_SWAP = 1;
  s.FONTBold = 1;  // not the config screen's: stays unwritten
  RegistryStore store = OpenSettingsStore(dir(), config);
  EXPECT_TRUE(StoreConfigScreenSettings(s, store, config, 0)) << "the screen mode changed";
  EXPECT_EQ(ReadText(dir() / "Software/Maker.ini"),
            "[game]\nGMode=1\nSMode=1\nSeen=0\nDelay=1\nBreakonSelect=0\nVol1=-200\n"
            "Vol2=-400\nVol3=-600\nCV1=0\nCV2=0\nBGM_ENA=0\nSE_ENA=0\nSE0=0\nSE1=1\nSE2=0\n"
            "SE3=1\nSE4=0\nRC_MODE=4\nWHEEL_MODE=1\nCS_SWAP=1\n");
  const Settings back = Read();
  EXPECT_FALSE(back.char_by_char);
  EXPECT_EQ(back.SE, s.SE);
  EXPECT_EQ(back.FONTBold, 0);
}

// Covers text with two-byte characters, with blanks at both ends, and numbers below zero. The
// blanks in " spaced " belong to the name and must come back.
TEST_F(SettingsTest, EveryKindOfValueSurvivesTheFile) {
  const std::string hanako = "\x89\xd4\x8e\x71";  // 花子
  ASSERT_TRUE(WriteSetting(dir(), config, "PlayerName", hanako));
  ASSERT_TRUE(WriteSetting(dir(), config, "PlayerName2", " spaced "));
  ASSERT_TRUE(WriteSetting(dir(), config, "FontName", "IPA Gothic"));
  ASSERT_TRUE(WriteSetting(dir(), config, "FONTSIZE", 18));
  ASSERT_TRUE(WriteSetting(dir(), config, "GV09", -7));
  ASSERT_TRUE(WriteSetting(dir(), config, "TXBG_A2", 255));
  ASSERT_TRUE(WriteSetting(dir(), config, "Delay", 1));
  ASSERT_TRUE(WriteSetting(dir(), config, "Left", 0));
  EXPECT_NE(ReadText(dir() / "Software/Maker.ini").find("PlayerName=\xE8\x8A\xB1\xE5\xAD\x90\n"),
            std::string::npos)
      << "names are UTF-8 on disk";
  const Settings s = Read();
  EXPECT_EQ(s.PlayerName, hanako);
  EXPECT_EQ(s.PlayerName2, " spaced ");
  EXPECT_EQ(s.PlayerName3, "C");
  EXPECT_EQ(s.FontName, "IPA Gothic");
  EXPECT_EQ(s.FONTSIZE, 18);
  EXPECT_EQ(s.GV[9], -7);
  EXPECT_EQ(s.TXBG_A2, 255);
  EXPECT_FALSE(s.char_by_char);
  // A stored 0 is a real position and differs from no value, which is what Top still has.
  EXPECT_EQ(s.Left, 0);
  EXPECT_FALSE(s.Top.has_value());
}

// The counter functions take the folder without a config: the count has a fixed file and section
// that do not depend on the maker's key. Each increment reads the file, adds one and returns the
// new count.
TEST_F(SettingsTest, ClearCounterCountsAndIsReadAtStart) {
  EXPECT_EQ(Read().Clear, 0);
  EXPECT_EQ(IncrementClearCount(dir()), 1);
  EXPECT_EQ(ReadText(dir() / "Software/Tallowin.ini"), "[omea]\nClear=1\n");
  EXPECT_EQ(IncrementClearCount(dir()), 2);
  EXPECT_EQ(ReadClearCount(dir()), 2);
  EXPECT_EQ(Read().Clear, 2) << "start-up reads the count where a finished game adds to it";
}

// With no counter file in the folder, a count under the game's own section is used.
TEST_F(SettingsTest, ClearCountFallsBackToTheGameKey) {
  WriteGameFile("Clear=4\n");
  EXPECT_EQ(Read().Clear, 4);
}

// Adding one to the largest int would overflow, so the count stays there. The neighbouring value
// and the other section must come through the call unchanged.
TEST_F(SettingsTest, ClearCounterKeepsOtherValuesAndStopsAtTheTop) {
  WriteText(dir() / "Software/Tallowin.ini", "[omea]\nClear=2147483647\nOther=1\n[x]\ny=2\n");
  EXPECT_EQ(IncrementClearCount(dir()), std::numeric_limits<int>::max());
  EXPECT_EQ(ReadText(dir() / "Software/Tallowin.ini"),
            "[omea]\nClear=2147483647\nOther=1\n[x]\ny=2\n");
}

// Both ".." parts are dropped from the key, so the file lands directly in the inner folder as
// etc.ini.
TEST_F(SettingsTest, HostileMakerKeyStaysInsideTheFolder) {
  const std::filesystem::path inner = dir() / "inner";
  config.MAKER_REG = "..\\..\\etc";
  ASSERT_TRUE(WriteSetting(inner, config, "BGM_ENA", 0));
  EXPECT_TRUE(std::filesystem::exists(inner / "etc.ini"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "etc.ini"));
}

}  // namespace
}  // namespace tsumugi
