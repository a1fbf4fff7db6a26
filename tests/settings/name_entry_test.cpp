/*
 * Checks the rules for player names and the dialog that edits three of them. The first two tests
 * call the plain functions directly; the rest use a fixture that builds a registry store on a
 * scratch folder and a NameEntryDialog on top of it. Typed UTF-8 text and clicks go in through the
 * DialogModel, and the results are looked for in the working names, the Settings and the file on
 * disk.
 */
#include "settings/name_entry.h"

#include <gtest/gtest.h>

#include "scratch_folder.h"

namespace tsumugi {
namespace {

using Kind = DialogAction::Kind;

// Each accepted character is a two-byte Shift-JIS pair, and one to six pairs pass. A name equal to
// its default passes without that test, which is why "Yui" and the empty name are valid here.
TEST(PlayerNames, WholeFullWidthCharactersUpToSix) {
  const struct {
    const char* name;  // Shift-JIS
    const char* default_name;
    bool valid;
  } cases[] = {
      {"\x82\xa0", "X", true},                                                   // あ
      {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9", "X", true},           // six
      {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab", "X", false},  // seven
      {"\x82\xa0"
       "a",
       "X", false},  // a half-width letter
      {"a\x82\xa0"
       "b",
       "X", false},                      // ... also first, which shifts every pair
      {"\x82\xa0\x82", "X", false},      // ends in half a character
      {"\x82\xa0\x82\x20", "X", false},  // a trail byte that is none
      {"\xb1\xb2", "X", false},          // half-width katakana are one byte each
      {"", "X", false},
      {"", "", true},  // equal to its default, whatever that is
      {"Yui", "Yui", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidPlayerName(c.name, c.default_name), c.valid) << c.name;
  }
}

// Both compared names need a case of their own, since a change in either one alone must give 1.
TEST(PlayerNames, TheNameChangedFlagLooksAtTheNameAndTheNickname) {
  LayoutConfig config;
  config.DEFAULT_NAME = "A";
  config.DEFAULT_NAME2 = "B";
  EXPECT_EQ(NameChangedFlag("A", "B", config), 0);
  EXPECT_EQ(NameChangedFlag("Z", "B", config), 1);
  EXPECT_EQ(NameChangedFlag("A", "Z", config), 1);
}

class NameEntryTest : public ScratchFolder {
 protected:
  NameEntryTest() {
    config.MAKER_REG = "Software\\Maker";
    config.GAME_ID = "game";
    config.DEFAULT_NAME = "\x83\x63\x83\x80\x83\x4d";  // ツムギ
    config.DEFAULT_NAME2 = "\x83\x86\x83\x43";         // ユイ
    config.DEFAULT_NAME3 = "";                         // no family name: must still pass
    names = {"\x82\xa0", "\x82\xa2", "\x82\xa4"};      // あ い う
  }
  // The store has to be built first because the dialog is handed *store. Declared last, the dialog
  // is also destroyed before the store and the data it was given.
  DialogModel& Open() {
    store.emplace(dir(), config.MAKER_REG);
    dialog.emplace(names, settings, config, *store);
    return dialog->model();
  }
  // Reads through a new store, so it sees what reached the disk. The "-" default tells a missing
  // value from a stored empty one.
  std::string StoredName(const char* value) const {
    return RegistryStore(dir(), config.MAKER_REG).ReadString(config.GAME_ID, value, "-");
  }

  LayoutConfig config;
  Settings settings;
  std::array<std::string, kPlayerNames> names;
  std::optional<RegistryStore> store;
  std::optional<NameEntryDialog> dialog;
};

TEST_F(NameEntryTest, OpensWithTheCurrentNames) {
  DialogModel& m = Open();
  EXPECT_EQ(m.caption, "名前の変更");
  EXPECT_EQ(m.Find("Edit1")->text, "あ");
  EXPECT_EQ(m.Find("Edit3")->text, "う");
}

// The default button fills the edits without storing; the OK click commits. The empty third
// default must then be written as an empty value, not left out.
TEST_F(NameEntryTest, DefaultThenOkRestoresTheDefaultsAndCloses) {
  DialogModel& m = Open();
  m.Apply({Kind::kClick, "デフォルト"});
  EXPECT_TRUE(m.IsOpen());
  EXPECT_EQ(StoredName("PlayerName"), "-");  // nothing stored yet
  m.Apply({Kind::kClick, "ＯＫ"});
  EXPECT_EQ(m.Result(), 1);
  EXPECT_EQ(names[0], config.DEFAULT_NAME);
  EXPECT_EQ(names[2], "");
  EXPECT_EQ(settings.PlayerName2, config.DEFAULT_NAME2);
  EXPECT_EQ(StoredName("PlayerName"), config.DEFAULT_NAME);
  EXPECT_EQ(StoredName("PlayerName3"), "");
}

// Names are checked in order and accepted one by one, so the first is already in the working names
// when "Taro" stops the run. Since the refused edit is reset to a valid name, the second click
// passes all three and stores them.
TEST_F(NameEntryTest, TheFirstInvalidNameGetsItsOldNameBackAndTheDialogStays) {
  DialogModel& m = Open();
  m.Apply({Kind::kText, "Edit1", "タロウ"});
  m.Apply({Kind::kText, "Edit2", "Taro"});
  m.Apply({Kind::kText, "Edit3", "やまだ"});
  m.Apply({Kind::kClick, "Button1"});
  EXPECT_TRUE(m.IsOpen());
  EXPECT_EQ(m.Find("Edit2")->text, "い");
  EXPECT_EQ(m.Find("Edit3")->text, "やまだ");       // not looked at yet
  EXPECT_EQ(names[0], "\x83\x5e\x83\x8d\x83\x45");  // タロウ, accepted
  EXPECT_EQ(settings.PlayerName, names[0]);
  EXPECT_EQ(names[1], "\x82\xa2");
  EXPECT_EQ(names[2], "\x82\xa4");
  EXPECT_EQ(StoredName("PlayerName"), "-");  // stored only when all three pass
  m.Apply({Kind::kClick, "Button1"});
  EXPECT_EQ(m.Result(), 1);
  EXPECT_EQ(StoredName("PlayerName3"), "\x82\xe2\x82\xdc\x82\xbe");
}

TEST_F(NameEntryTest, ANameWithoutAShiftJisFormIsRefused) {
  DialogModel& m = Open();
  m.Apply({Kind::kText, "Edit1", "😀"});
  m.Apply({Kind::kClick, "ＯＫ"});
  EXPECT_TRUE(m.IsOpen());
  EXPECT_EQ(m.Find("Edit1")->text, "あ");
}

}  // namespace
}  // namespace tsumugi
