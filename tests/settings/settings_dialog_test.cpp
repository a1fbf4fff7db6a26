/*
 * Drives the settings dialog through its model, as a player would, and checks the three places a
 * change can reach: the file on disk, the working Settings and the engine behind
 * SettingsDialogHost. The fixture owns the store, the dialog and a host that records its calls.
 * Open builds the dialog from the current settings and file, Act changes a control, and Stored
 * reads the file afresh. The text_look_changed flag is checked along the way, since it tells
 * whether the text window has to be redrawn.
 */
#include "settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_folder.h"

namespace tsumugi {
namespace {

using Kind = DialogAction::Kind;

// Writes down what the dialog asks of the engine.
class RecordingHost final : public SettingsDialogHost {
 public:
  void RestartMusic() override { heard.push_back("restart music"); }
  void ApplyVolumes() override { heard.push_back("apply volumes"); }
  void PlaySampleVoice() override { heard.push_back("sample voice"); }
  int MasterVolume() const override { return master; }
  // Kept as a value and not written to heard, so the lists the tests expect show a master volume
  // change just as the "apply volumes" call that goes with it.
  void SetMasterVolume(int volume) override { master = volume; }
  int Preset(int preset) const override { return presets[static_cast<std::size_t>(preset)]; }
  // Records the call but leaves presets as they are; the tests look at the message.
  void SetPreset(int preset, int value) override {
    heard.push_back("preset " + std::to_string(preset) + " " + std::to_string(value));
  }
  void SetWindowScale(int scale) override { heard.push_back("scale " + std::to_string(scale)); }
  void SetSmoothScaling(bool smooth) override { heard.push_back(smooth ? "smooth" : "sharp"); }

  int master = -500;
  std::array<int, 3> presets{0, 1, 2};
  std::vector<std::string> heard;
};

class SettingsDialogTest : public ScratchFolder {
 protected:
  // The working tint differs from the game's own in every component, so that a reset to the game's
  // tint shows in each of them.
  SettingsDialogTest() {
    config.MAKER_REG = "Software\\Maker";
    config.GAME_ID = "game";
    config.FONT_NAME = "IPAGothic";
    config.TXW_COLOR_R = 10;
    config.TXW_COLOR_G = 20;
    config.TXW_COLOR_B = 30;
    config.TXW_ALPHA = 128;
    settings.FontName = "IPAGothic";
    settings.FONTSIZE = 20;
    settings.TXBG_R = 200;
    settings.TXBG_G = 100;
    settings.TXBG_B = 50;
    settings.TXBG_A = 90;
  }

  // The dialog as it opens, the store on disk under it.
  SettingsDialog& Open(bool config_screen = true) {
    store.emplace(dir(), config.MAKER_REG);
    dialog.emplace(settings, config, *store, host, fonts, config_screen);
    return *dialog;
  }
  // Acts as the player would: on the tab page that holds the control.
  std::string Act(Kind kind, std::string target, std::string argument = {}) {
    DialogModel& model = dialog->model();
    // The page is found by searching its children for the target and is chosen by its caption,
    // which goes in as the argument while the target stays empty.
    for (const DialogControl& page : model.Find("PageControl1")->children) {
      if (Holds(page, target)) model.Apply({Kind::kTab, {}, page.caption});
    }
    // The target is moved away here, so the search above has to be finished by now.
    return model.Apply({kind, std::move(target), std::move(argument)});
  }
  // Matches an id or a caption at any depth below the control, not the control itself. Captions
  // count because tests may name a button by its text.
  static bool Holds(const DialogControl& control, std::string_view id) {
    for (const DialogControl& child : control.children) {
      if (child.id == id || child.caption == id || Holds(child, id)) return true;
    }
    return false;
  }
  // What a fresh look at the settings file finds.
  std::optional<int> Stored(std::string_view name) const {
    return RegistryStore(dir(), config.MAKER_REG).FindInteger(config.GAME_ID, name);
  }

  LayoutConfig config;
  Settings settings;
  RecordingHost host;
  std::vector<std::string> fonts = {"IPAゴシック", "@IPAゴシック", "IPAGothic", "IPA明朝"};
  std::optional<RegistryStore> store;
  std::optional<SettingsDialog> dialog;
};

// One row per control: what is set, what the file must hold, what the working settings must hold
// and what the engine must hear. The numbers can differ between these. Choice 2 of RadioGroup11 is
// stored as scale 3, and a bar at -1 gives -2.5, cut to -2 as the working volume.
TEST_F(SettingsDialogTest, EachControlStoresItsValueAndSetsTheEngine) {
  struct Case {
    const char* control;
    const char* value;
    const char* stored_name;
    int stored;
    int Settings::*working;  // null: only stored, the engine reads it after the dialog
    int working_value;
    std::vector<std::string> heard;
    bool text_look;
  };
  const Case cases[] = {
      {"RadioGroup6", "1", "SMode", 1, nullptr, 0, {}, false},
      {"RadioGroup4", "1", "GMode", 1, nullptr, 0, {}, false},
      {"RadioGroup5", "1", "Delay", 1, nullptr, 0, {}, false},
      {"RadioGroup1", "4", "RC_MODE", 4, &Settings::RC_MODE, 4, {}, false},
      {"RadioGroup2", "1", "WHEEL_MODE", 1, &Settings::WHEEL_MODE, 1, {}, false},
      {"RadioGroup3", "1", "CS_SWAP", 1, &Settings::CS_SWAP, 1, {}, false},
      {"CheckBox1", "0", "Seen", 0, &Settings::Seen, 0, {}, false},
      {"CheckBox2", "0", "BreakonSelect", 0, &Settings::BreakonSelect, 0, {}, false},
      {"CheckBox6", "1", "MemorySaveMode", 1, &Settings::MemorySaveMode, 1, {}, false},
      {"CheckBox15", "0", "EFX_CUT", 0, &Settings::EFX_CUT, 0, {}, false},
      {"CheckBox17", "1", "CONFIG_MODE", 1, &Settings::CONFIG_MODE, 1, {}, false},
      {"CheckBox12", "1", "CV_THROUGH", 1, &Settings::CV_THROUGH, 1, {}, false},
      {"CheckBox3", "0", "CV1", 0, &Settings::CV1, 0, {}, false},
      {"CheckBox4", "0", "CV2", 0, &Settings::CV2, 0, {}, false},
      {"CheckBox14", "0", "SE_ENA", 0, &Settings::SE_ENA, 0, {}, false},
      {"CheckBox13", "0", "BGM_ENA", 0, &Settings::BGM_ENA, 0, {"restart music"}, false},
      {"RadioGroup11", "2", "WINDOW_SCALE", 3, &Settings::WINDOW_SCALE, 3, {"scale 3"}, false},
      {"RadioGroup12", "0", "SMOOTH_SCALING", 0, &Settings::SMOOTH_SCALING, 0, {"sharp"}, false},
      // Volumes: the bar's position is stored, 2.5 times it is the working volume.
      {"TrackBar2", "-1000", "Vol1", -1000, &Settings::Vol1, -2500, {"apply volumes"}, false},
      {"TrackBar3", "-3000", "Vol2", -3000, &Settings::Vol2, -7500, {"apply volumes"}, false},
      {"TrackBar4", "-1", "Vol3", -1, &Settings::Vol3, -2, {"apply volumes"}, false},
      {"CheckBox5", "1", "FONTBold", 1, &Settings::FONTBold, 1, {}, true},
      {"CSpinEdit1", "23", "FONTSIZE", 23, &Settings::FONTSIZE, 23, {}, true},
      {"RadioGroup7", "1", "FONTAA", 1, &Settings::FONTAA, 1, {}, true},
      {"TrackBar5", "255", "TXBG_R", 255, &Settings::TXBG_R, 255, {}, true},
      {"TrackBar8", "5", "TXBG_A", 5, &Settings::TXBG_A, 5, {}, true},
      {"RadioGroup9", "2", "GV07", 2, nullptr, 0, {"preset 1 2"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // Each row starts from no file, default settings and an empty record; otherwise the values and
    // calls of the row before would count for this one.
    std::filesystem::remove_all(dir() / "Software");
    settings = Settings{};
    host.heard.clear();
    Open();
    const Settings before = settings;
    ASSERT_EQ(Act(Kind::kSet, c.control, c.value), "");
    EXPECT_EQ(Stored(c.stored_name), c.stored);
    if (c.working != nullptr) {
      EXPECT_EQ(settings.*c.working, c.working_value);
    } else {
      EXPECT_EQ(settings.SMode, before.SMode);
      EXPECT_EQ(settings.GMode, before.GMode);
      EXPECT_EQ(settings.char_by_char, before.char_by_char);
    }
    EXPECT_EQ(host.heard, c.heard);
    EXPECT_EQ(dialog->text_look_changed(), c.text_look);
  }
}

// CheckBox9 goes with SE2, an index that the stored name and the array share. RadioGroup10 drives
// preset 2, which is stored as GV08 and also kept in GV[8].
TEST_F(SettingsDialogTest, EffectChecksMasterBarAndPresets) {
  Open();
  Act(Kind::kSet, "CheckBox9", "0");
  EXPECT_EQ(Stored("SE2"), 0);
  EXPECT_EQ(settings.SE[2], 0);
  // The master bar changes the engine until it ends; nothing stores it.
  Act(Kind::kSet, "TrackBar1", "-1000");
  // The bar uses the same scale as the other volumes: -1000 times 2.5 is -2500.
  EXPECT_EQ(host.master, -2500);
  EXPECT_FALSE(RegistryStore(dir(), config.MAKER_REG).HasValue(config.GAME_ID, "Vol0"));
  Act(Kind::kSet, "RadioGroup10", "1");
  EXPECT_EQ(Stored("GV08"), 1);
  EXPECT_EQ(settings.GV[8], 1);
  EXPECT_EQ(host.heard, (std::vector<std::string>{"apply volumes", "preset 2 1"}));
  EXPECT_FALSE(dialog->text_look_changed());
}

// A stored value wins over a working one: RC_MODE is 2 in the file and 1 in the settings, and the
// control shows 2. Working volumes are divided by 2.5 for the bars, so -2500 appears as -1000 and
// the host's -500 as -200.
TEST_F(SettingsDialogTest, ControlsOpenFromTheStoreWithTheWorkingValuesAsDefaults) {
  WriteText(dir() / "Software/Maker.ini", "[game]\nRC_MODE=2\nVol1=-1000\nGV06=2\nSMode=9\n");
  settings.RC_MODE = 1;
  settings.WHEEL_MODE = 1;
  settings.Vol2 = -2500;
  Open(false);
  const DialogModel& m = dialog->model();
  EXPECT_EQ(m.Find("RadioGroup1")->value, 2);  // stored
  EXPECT_EQ(m.Find("RadioGroup2")->value, 1);  // working
  EXPECT_EQ(m.Find("TrackBar2")->value, -1000);
  EXPECT_EQ(m.Find("TrackBar3")->value, -1000);  // the working volume on the bar's scale
  EXPECT_EQ(m.Find("TrackBar1")->value, -200);   // the master volume, likewise
  EXPECT_EQ(m.Find("RadioGroup8")->value, 2);
  EXPECT_EQ(m.Find("RadioGroup9")->value, 1);  // the engine's preset
  // The stored 9 is beyond the last choice and is drawn back to 1.
  EXPECT_EQ(m.Find("RadioGroup6")->value, 1);  // out of range: the nearest choice
  EXPECT_EQ(m.Find("TrackBar5")->value, 200);
  // The preview packs the tint as red, green, blue: 200, 100, 50 are C8, 64, 32 in hexadecimal.
  EXPECT_EQ(m.Find("Image1")->value, 0xC86432);
  EXPECT_EQ(m.Find("PageControl1")->value, 1);  // "音設定" first
  EXPECT_FALSE(m.Find("CheckBox17")->visible);  // the game has no config screen
  EXPECT_FALSE(m.Find("GroupBox4")->visible);
  EXPECT_FALSE(dialog->text_look_changed());
}

// Names that begin with '@' are left out, so indexes count the filtered list: IPAGothic is 1 here
// though it is 2 in fonts. The list is UTF-8, while the settings hold the chosen name in
// Shift-JIS.
TEST_F(SettingsDialogTest, TheFontListOffersNoVerticalFacesAndStoresShiftJis) {
  Open();
  const DialogControl& list = *dialog->model().Find("ComboBox1");
  EXPECT_EQ(list.items, (std::vector<std::string>{"IPAゴシック", "IPAGothic", "IPA明朝"}));
  EXPECT_EQ(list.value, 1);  // the current font
  Act(Kind::kSet, "ComboBox1", "2");
  EXPECT_EQ(settings.FontName, "IPA\x96\xbe\x92\xa9");  // 明朝 in Shift-JIS
  EXPECT_EQ(RegistryStore(dir(), config.MAKER_REG).ReadString(config.GAME_ID, "FontName", ""),
            settings.FontName);
  EXPECT_TRUE(dialog->text_look_changed());
}

// The missing font is put in front of the installed ones and selected. Without that entry the
// dialog would have to show some other font as the current one.
TEST_F(SettingsDialogTest, AFontThatIsNotInstalledStaysTheChoice) {
  settings.FontName = "\x82\x6c\x82\x72 Gothic";  // ＭＳ Gothic
  Open();
  const DialogControl& list = *dialog->model().Find("ComboBox1");
  EXPECT_EQ(list.items.front(), "ＭＳ Gothic");
  EXPECT_EQ(list.value, 0);
}

// The table above shows 23 accepted, so 24 is the first size too large. A refused size changes
// neither the working value nor the file.
TEST_F(SettingsDialogTest, FontSizesOutsideTheSpinEditAreRefused) {
  Open();
  EXPECT_NE(Act(Kind::kSet, "CSpinEdit1", "24"), "");
  EXPECT_NE(Act(Kind::kSet, "CSpinEdit1", "17"), "");
  EXPECT_EQ(settings.FONTSIZE, 20);
  EXPECT_EQ(Stored("FONTSIZE"), std::nullopt);
}

// One click has to bring the settings, the file, the bars and the preview into line. The preview
// value is 10, 20, 30 as 0A, 14, 1E.
TEST_F(SettingsDialogTest, DefaultPutsTheGamesTintBackAndRedrawsTheWindow) {
  Open();
  Act(Kind::kClick, "Button3");
  EXPECT_EQ(settings.TXBG_R, 10);
  EXPECT_EQ(settings.TXBG_G, 20);
  EXPECT_EQ(settings.TXBG_B, 30);
  EXPECT_EQ(settings.TXBG_A, 128);
  EXPECT_EQ(Stored("TXBG_B"), 30);
  EXPECT_EQ(Stored("TXBG_A"), 128);
  const DialogModel& m = dialog->model();
  EXPECT_EQ(m.Find("TrackBar7")->value, 30);
  EXPECT_EQ(m.Find("Image1")->value, 0x0A141E);
  // The old tint would stay on the window until a restart without this.
  EXPECT_TRUE(dialog->text_look_changed());
}

TEST_F(SettingsDialogTest, TheVoiceButtonPlaysTheSampleAndCloseCloses) {
  Open();
  Act(Kind::kClick, "Button1");
  EXPECT_EQ(host.heard, (std::vector<std::string>{"sample voice"}));
  Act(Kind::kClick, "閉じる");
  EXPECT_EQ(dialog->model().Result(), 0);
}

}  // namespace
}  // namespace tsumugi
