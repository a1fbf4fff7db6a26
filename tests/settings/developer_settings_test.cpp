/*
 * Checks the developer settings by writing an INI file in a scratch folder and reading it back, by
 * way of the settings functions or as plain text. Reading never fails: a missing or unusable value
 * falls back to a default, and numbers are brought into range. Writing changes only the settings'
 * own entries, and numbered filter entries end at the first empty one.
 */
#include "settings/developer_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"

namespace tsumugi {
namespace {

using DeveloperSettingsTest = ScratchFolder;

TEST_F(DeveloperSettingsTest, NoFileGivesTheDefaults) {
  const DeveloperSettings s = ReadDeveloperSettings(dir());
  EXPECT_EQ(s.DBG_SCRIPT_PATH, "");
  EXPECT_EQ(s.DBG_EDIT_ENA, 0);
  EXPECT_EQ(s.DBG_MODE, 0);
  EXPECT_TRUE(s.DBG_FILTER.empty());
  // The window position has no default number: no value means that none was stored, which differs
  // from a stored 0.
  EXPECT_FALSE(s.WinTop.has_value());
  EXPECT_FALSE(s.WinLeft.has_value());
  EXPECT_EQ(s.EDIT_FONTSIZE, 12);
}

TEST_F(DeveloperSettingsTest, RoundTripKeepsOtherValues) {
  WriteText(DeveloperSettingsPath(dir()), "[DBG]\nSomethingElse=x\n[other]\nk=v\n");
  DeveloperSettings s;
  s.DBG_SCRIPT_PATH = "/home/dev/\xE3\x82\xB9\xE3\x82\xAF\xE3\x83\xAA\xE3\x83\x97\xE3\x83\x88";
  s.DBG_EDIT_ENA = 1;
  s.DBG_MODE = 1;
  // Filter records are held in Shift-JIS in memory but written to the file as UTF-8, as the last
  // check of this test shows. The second record has such bytes to exercise the conversion both
  // ways.
  s.DBG_FILTER = {"bg,BG,,,,,,,,,0,50,200", "\x83\x65\x83\x58\x83\x67,#ST,,,,,,,,A,1,60,300"};
  s.WinTop = -5;
  s.WinLeft = 30;
  s.EDIT_FONTSIZE = 20;
  ASSERT_TRUE(WriteDeveloperSettings(dir(), s));

  const DeveloperSettings back = ReadDeveloperSettings(dir());
  EXPECT_EQ(back.DBG_SCRIPT_PATH, s.DBG_SCRIPT_PATH) << "paths stay UTF-8";
  EXPECT_EQ(back.DBG_EDIT_ENA, 1);
  EXPECT_EQ(back.DBG_MODE, 1);
  EXPECT_EQ(back.DBG_FILTER, s.DBG_FILTER);
  EXPECT_EQ(back.WinTop, -5);
  EXPECT_EQ(back.WinLeft, 30);
  EXPECT_EQ(back.EDIT_FONTSIZE, 20);
  const std::string text = ReadText(DeveloperSettingsPath(dir()));
  EXPECT_NE(text.find("SomethingElse=x\n"), std::string::npos);
  EXPECT_NE(text.find("[other]\nk=v\n"), std::string::npos);
  EXPECT_NE(text.find("DBG_FILTER01=\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88,#ST"), std::string::npos);
}

TEST_F(DeveloperSettingsTest, AShorterFilterListRemovesTheRest) {
  DeveloperSettings s;
  s.DBG_FILTER = {"a", "b", "c"};
  ASSERT_TRUE(WriteDeveloperSettings(dir(), s));
  s.DBG_FILTER = {"a", "", "c2"};  // an empty record would end the list; it is not written
  s.WinTop.reset();
  ASSERT_TRUE(WriteDeveloperSettings(dir(), s));
  // The empty record is skipped and the rest move up, so "c2" becomes number 01. The old number 02
  // must be removed, or it would come back as a third record.
  EXPECT_EQ(ReadDeveloperSettings(dir()).DBG_FILTER, (std::vector<std::string>{"a", "c2"}));
  EXPECT_EQ(ReadText(DeveloperSettingsPath(dir())).find("DBG_FILTER02"), std::string::npos);
}

TEST_F(DeveloperSettingsTest, HandWrittenValuesAreKeptInRange) {
  WriteText(DeveloperSettingsPath(dir()),
            "[DBG]\nDBG_EDIT_ENA=7\nDBG_MODE=abc\nEDIT_FONTSIZE=200\nWinTop=x\n"
            "DBG_FILTER00=one\nDBG_FILTER01=\nDBG_FILTER02=lost\n");
  const DeveloperSettings s = ReadDeveloperSettings(dir());
  // Any nonzero number counts as 1, text that is no number gives the default, and a font size of
  // 200 is cut to 36.
  EXPECT_EQ(s.DBG_EDIT_ENA, 1);
  EXPECT_EQ(s.DBG_MODE, 0);
  EXPECT_EQ(s.EDIT_FONTSIZE, 36);
  EXPECT_FALSE(s.WinTop.has_value());
  // Number 01 is empty and ends the list, so the record after it is not read.
  EXPECT_EQ(s.DBG_FILTER, (std::vector<std::string>{"one"}));
}

}  // namespace
}  // namespace tsumugi
