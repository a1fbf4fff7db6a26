// The ways into the settings, the config screen over a running game driven by clicks at known
// places, name entry for @setname and the full-screen key.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "core/system_variables.h"
#include "engine/form.h"
#include "platform/encoding.h"
#include "settings/config_screen.h"
#include "settings/registry_store.h"
#include "shell/input.h"
#include "shell/menus.h"
#include "shell/settings_entry.h"
#include "shell/state_dump.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::PixelAt;
using testing::Scripts;
using testing::SolidPicture;

// The first picture is the screen with nothing chosen and the second the same screen lit, so the
// colour at a hotspot tells whether it is chosen.
constexpr Bgr kNormal{40, 40, 40};
constexpr Bgr kLit{200, 200, 200};
constexpr Bgr kKnob{0, 0, 250};

// Every hotspot of the screen, in rows of 30 pixels; four bars 120 wide at x 200 and an auto
// slider 100 wide at x 200.
const std::string kConfigScreenLayout =
    "CFG_GRA:cfg,cfg2\n"
    "CFG_WM_WIN:10,10,60,30\nCFG_WM_FULL:70,10,120,30\n"
    "CFG_GM_NORMAL:10,40,60,60\nCFG_GM_FAST:70,40,120,60\n"
    "CFG_TM_NORMAL:10,70,60,90\nCFG_TM_FAST:70,70,120,90\n"
    "CFG_MS_STOP:10,100,60,120\nCFG_MS_NONE:70,100,120,120\n"
    "CFG_MW_SCENE:10,130,60,150\nCFG_MW_LOG:70,130,120,150\n"
    "CFG_VOL_CVTEST:300,550,390,590\nCFG_VOL_DEFAULT:400,550,490,590\n"
    "CFG_DEFAULT:500,550,590,590\nCFG_DETAIL:600,550,690,590\nCFG_CLOSE:700,550,790,590\n"
    "CFG_VOL_BAR:120,20\nCFG_VOL_KNOB:knob\n"
    "CFG_VOL1:200,200\nCFG_VOL2:200,230\nCFG_VOL3:200,260\nCFG_VOL4:200,290\n"
    "CFG_AUTO:200,330,300,350\nCFG_AUTO_KNOB:aknob\n"
    "CFG_RIGHT_CLICK:30,20,400,10,440,10,480,10,520,10,560,10\n"
    "CFG_HSE:20,20,400,50,430,50,460,50,490,50,520,50\n"
    "CFG_SOUND:20,20,400,80,430,80,460,80,490,80\n"
    "CFG_SHASEL_SIZE:30,20\n"
    "CFG_SHASEL1:400,110,440,110,480,110\nCFG_SHASEL2:400,140,440,140,480,140\n"
    "CFG_SHASEL3:400,170,440,170,480,170\n"
    "VOLUME1:-200\nVOLUME2:-400\nVOLUME3:-600\n";

// A knob in the side-by-side layout: colour on the left, a full mask on the right.
Picture Knob(int width, int height) {
  // Pixels take three bytes, so in each row the mask starts at byte width * 3. For a width of 20
  // the colour fills bytes 0 to 59 and the mask bytes 60 to 119.
  Picture knob = SolidPicture(width * 2, height, kKnob);
  for (int y = 0; y < height; ++y) std::fill_n(knob.Row(y) + width * 3, width * 3, 255);
  return knob;
}

const testing::Pictures kConfigPictures = {{"cfg", SolidPicture(800, 600, kNormal)},
                                           {"cfg2", SolidPicture(800, 600, kLit)},
                                           {"knob", Knob(20, 20)},
                                           {"aknob", Knob(10, 20)}};

// Without the layout lines the game has no config screen, and the ways into the settings show the
// dialog instead.
Scripts Game(bool config_screen, const std::string& main = "一頁目\\\n二頁目\\\n") {
  std::string config = testing::kTestConfig;
  if (config_screen) config += kConfigScreenLayout;
  return {{"_config", config}, {"main", main}};
}

// The text of the page, without the layout's spaces.
std::string PageText(const Engine& engine) {
  // Joins the first five rows, so text is found whichever of them it stands on.
  std::string text;
  for (int row = 0; row < 5; ++row) text += engine.Row(row);
  std::erase(text, ' ');
  return text;
}

// Dialog lines for the dialog that the next action opens, a second from now on.
void QueueDialogLines(Engine& engine, const std::vector<std::string>& lines) {
  std::string text;
  // Each line gets a time one millisecond after the last, which keeps them in order. At 1500 ms,
  // two lines are stamped 2500 and 2501.
  std::uint32_t ms = engine.platform.Now() + 1000;
  for (const std::string& line : lines) text += std::to_string(ms++) + " dialog " + line + "\n";
  std::string error;
  ASSERT_TRUE(engine.platform.LoadInputText(text, &error)) << error;
}

// Sends the whole gesture. The move sets the hover that the press acts on, and the release ends
// the drag that a press on a bar starts.
void Click(TForm1& f, int x, int y, MouseButton button = MouseButton::kLeft) {
  PBMouseMove(f, x, y);
  PBMouseDown(f, button, x, y);
  PBMouseUp(f, button, x, y);
}

// Opens the config screen with the C key over a game that waits at its first page. Tests then
// click at places taken from the layout and check the settings, the pixels and the store.
class ConfigScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>(Game(true), kConfigPictures);
    ASSERT_TRUE(engine_->Start().ok);
    engine_->RunFor(1500);
    // Copied before the screen opens, to compare with the game's picture after it closes.
    game_screen_ = f().PB;
    FormKeyPress(f(), 'c');
    ASSERT_TRUE(f().config_screen.active);
  }
  TForm1& f() { return *engine_->form; }
  Bgr Shown(int x, int y) { return PixelAt(f().PB, x, y); }
  // The knob's red, within what the packed pictures keep of it.
  bool KnobAt(int x, int y) {
    const Bgr p = Shown(x, y);
    // Colours are in blue, green, red order, so p[2] is the red. Neither background can pass: the
    // normal one has only 40 red and the lit one has 200 blue and green.
    return p[2] > 200 && p[0] < 20 && p[1] < 20;
  }
  // Reads the store itself, not the settings in memory, and gives no value when the name has not
  // been written.
  std::optional<int> Stored(std::string_view name) {
    return RegistryStore(f().options.config_dir, f().config.MAKER_REG)
        .FindInteger(f().config.GAME_ID, name);
  }

  std::unique_ptr<Engine> engine_;
  Picture game_screen_;
};

TEST_F(ConfigScreenTest, OpensOverTheGameWithTheRunnerHeldAndTheMenusLocked) {
  EXPECT_FALSE(f().script.saved.runner_enabled);
  EXPECT_TRUE(f().guards.menu_lock);
  EXPECT_FALSE(f().guards.modal_lock);
  EXPECT_EQ(Shown(700, 400), kNormal);
  EXPECT_EQ(Shown(20, 20), kLit);  // screen mode: the window
  EXPECT_EQ(Shown(80, 20), kNormal);
  const std::string row = engine_->Row(0);
  // Two seconds would be time enough for the story to move if the runner were not held.
  engine_->RunFor(2000);
  EXPECT_EQ(engine_->Row(0), row);  // the story waits
}

TEST_F(ConfigScreenTest, EachHotspotChangesItsSettingAndShowsIt) {
  struct Case {
    const char* name;
    int x, y;
    std::function<bool(const TForm1&)> changed;
    int lit_x, lit_y;  // a pixel that shows the new choice
  };
  // Where a click switches something off, its own button goes dark, so the row checks a neighbour
  // that stays lit: music off is clicked at x 405 and read at x 435. The preset row clicks the
  // third button of the second line and expects 2 in V[201].
  const Case cases[] = {
      {"full screen", 80, 20, [](const TForm1& f) { return f.settings.SMode == 1; }, 80, 20},
      {"fast graphics", 80, 50, [](const TForm1& f) { return f.settings.GMode == 1; }, 80, 50},
      {"whole lines", 80, 80, [](const TForm1& f) { return !f.settings.char_by_char; }, 80, 80},
      {"no stop at unread", 80, 110, [](const TForm1& f) { return f.settings.Seen == 0; }, 80, 110},
      {"wheel opens the log", 80, 140, [](const TForm1& f) { return f.settings.WHEEL_MODE == 1; },
       80, 140},
      {"right click autos", 525, 15, [](const TForm1& f) { return f.settings.RC_MODE == 3; }, 525,
       15},
      {"effect kind 3 off", 465, 55, [](const TForm1& f) { return f.settings.SE[2] == 0; }, 435,
       55},
      {"male voices off", 495, 85, [](const TForm1& f) { return f.settings.CV2 == 0; }, 405, 85},
      {"music off", 405, 85, [](const TForm1& f) { return f.settings.BGM_ENA == 0; }, 435, 85},
      {"preset 2 always the second", 485, 145, [](const TForm1& f) { return f.vars.V[201] == 2; },
       485, 145},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts with a newly opened screen, so the expected changes do not build on one
    // another.
    SetUp();
    Click(f(), c.x, c.y);
    EXPECT_TRUE(c.changed(f()));
    EXPECT_EQ(Shown(c.lit_x, c.lit_y), kLit);
    EXPECT_TRUE(f().config_screen.active);
  }
  // A toggle's second click turns it back.
  Click(f(), 405, 85);
  Click(f(), 405, 85);
  // Two clicks cancel out. The game is still the one from the table's last row, which left the
  // music on.
  EXPECT_EQ(f().settings.BGM_ENA, 1);
  EXPECT_EQ(Shown(405, 85), kLit);
}

TEST_F(ConfigScreenTest, VolumeBarsAtBothEndsAndTheMiddle) {
  // Bar 1 is the master volume, 2 to 4 voice, effect and music.
  int* volumes[] = {&f().sound.master_volume, &f().settings.Vol1, &f().settings.Vol2,
                    &f().settings.Vol3};
  for (int bar = 0; bar < 4; ++bar) {
    SCOPED_TRACE(bar + 1);
    // Bars start 30 pixels apart, and 5 more puts the pointer inside one: bar 4 is pressed at y
    // 295.
    const int y = 200 + 30 * bar + 5;
    PBMouseMove(f(), 205, y);
    PBMouseDown(f(), MouseButton::kLeft, 205, y);
    EXPECT_EQ(f().config_screen.dragging, bar + 1);
    // The knob is 20 wide on a bar of 120, which leaves it 100 pixels of travel for -3000 to 0, or
    // 30 per pixel. With the knob centred on the pointer, x 205 would put it at 195, so it stops
    // at the left end, 200.
    EXPECT_EQ(*volumes[bar], -3000);
    EXPECT_TRUE(KnobAt(200, y));
    PBMouseMove(f(), 260, y + 60);  // the drag follows x wherever the pointer is
    // At x 260 the knob starts at 250, which is 50 pixels along: -3000 + 50 * 30 = -1500.
    EXPECT_EQ(*volumes[bar], -1500);
    EXPECT_TRUE(KnobAt(250, y));
    PBMouseMove(f(), 500, y);
    EXPECT_EQ(*volumes[bar], 0);
    // Past the right end the knob stops at 300, so 319 is the last pixel it covers.
    EXPECT_TRUE(KnobAt(319, y));
    PBMouseUp(f(), MouseButton::kLeft, 500, y);
    EXPECT_EQ(f().config_screen.dragging, 0);
  }
}

TEST_F(ConfigScreenTest, TheAutoSliderSetsTheSpeedItResumesWith) {
  PBMouseMove(f(), 200, 340);
  PBMouseDown(f(), MouseButton::kLeft, 200, 340);
  // The slider runs from slow to fast, so its left end is the highest level, 10. It changes the
  // remembered level and not the running one, so moving it does not start auto mode.
  EXPECT_EQ(f().vars.S[sys::kLastAutoSpeed], 10);
  PBMouseMove(f(), 250, 340);
  EXPECT_EQ(f().vars.S[sys::kLastAutoSpeed], 5);
  EXPECT_TRUE(KnobAt(250, 340));
  PBMouseMove(f(), 420, 340);
  EXPECT_EQ(f().vars.S[sys::kLastAutoSpeed], 1);
  // The pointer is 120 pixels past the slider's right end at x 300, but the offset stops at the
  // full width of 100, which is level 1.
  EXPECT_EQ(f().config_screen.auto_offset, 100);
  PBMouseUp(f(), MouseButton::kLeft, 420, 340);
}

TEST_F(ConfigScreenTest, DefaultsLeaveTheMasterVolume) {
  f().sound.master_volume = -700;
  f().settings.Vol1 = -3000;
  // These two clicks choose whole lines and another right-click action, so the defaults have
  // something to undo.
  Click(f(), 80, 80);
  Click(f(), 525, 15);
  Click(f(), 550, 560);  // all defaults
  // The master volume keeps the -700 set above, while the three other volumes go back to the
  // values in the configuration.
  EXPECT_EQ(f().sound.master_volume, -700);
  // The settings' scale is multiplied by 2.5 to get here: VOLUME1 is -200, which gives -500, and
  // VOLUME3 is -600, which gives -1500.
  EXPECT_EQ(f().settings.Vol1, -500);  // VOLUME1 on the DirectSound scale
  EXPECT_EQ(f().settings.Vol3, -1500);
  EXPECT_TRUE(f().settings.char_by_char);
  EXPECT_EQ(f().settings.RC_MODE, 0);
  EXPECT_EQ(f().vars.S[sys::kLastAutoSpeed], 5);
  f().settings.Vol2 = 0;
  Click(f(), 450, 560);  // volumes only
  // VOLUME2 is -400, so the button for volumes alone brings back -1000.
  EXPECT_EQ(f().settings.Vol2, -1000);
}

TEST_F(ConfigScreenTest, KnobsOfVolumesBelowTheBarStayAtItsLeftEnd) {
  Click(f(), 750, 570);       // close
  // Set while the screen is closed, so that opening it again has to place the knob from this
  // value. The bar's lowest value is -3000, so -7500 lies well beyond its left end.
  f().settings.Vol1 = -7500;  // the settings dialog goes this low
  FormKeyPress(f(), 'c');
  // Vol1 belongs to the second bar, which starts at y 230.
  EXPECT_TRUE(KnobAt(200, 235));
  // The pixel just left of the bar keeps the background colour, so the knob has not slid out of
  // it.
  EXPECT_EQ(Shown(199, 235), kNormal);
}

TEST_F(ConfigScreenTest, OnlyEnterZAndXReachTheScreenWhileItIsOpen) {
  // These keys have uses in the game, C among them, which opened this screen and must not close
  // it.
  for (const char key : {'w', 'W', 's', 'l', 'q', 'c', ' ', '\b'}) {
    FormKeyPress(f(), key);
  }
  for (const int code : {key::kTab, key::kControl, key::kShift, key::kLeft, key::kUp}) {
    // Each key is also released, so none is still held when the checks below run.
    FormKeyDown(f(), code);
    FormKeyUp(f(), code);
  }
  FormMouseWheel(f(), kWheelNotch);
  EXPECT_TRUE(f().config_screen.active);
  EXPECT_EQ(f().saved.screen_mode, kScreenStory);
  EXPECT_EQ(AutoSpeed(f()), 0);
  EXPECT_EQ(f().script.skip_mode, 0);
  EXPECT_TRUE(engine_->platform.DialogLog().empty());
  // Enter and Z click where the pointer is, X right-clicks there: both act on the hotspot.
  PBMouseMove(f(), 80, 20);
  FormKeyPress(f(), '\r');
  EXPECT_EQ(f().settings.SMode, 1);
  PBMouseMove(f(), 20, 20);
  // X sends a right click, yet it chooses the window mode as a left click would.
  FormKeyPress(f(), 'x');
  EXPECT_EQ(f().settings.SMode, 0);
  PBMouseMove(f(), 80, 50);
  FormKeyPress(f(), 'z');
  EXPECT_EQ(f().settings.GMode, 1);
  EXPECT_FALSE(engine_->platform.IsPopupMenuOpen());
}

TEST_F(ConfigScreenTest, ARightClickActsOnTheScreenAndNeverOpensThePopup) {
  Click(f(), 80, 110, MouseButton::kRight);
  EXPECT_EQ(f().settings.Seen, 0);
  // There is no hotspot at this place, so the click has nothing to act on, and the popup stays
  // shut here as well.
  Click(f(), 700, 400, MouseButton::kRight);
  EXPECT_FALSE(engine_->platform.IsPopupMenuOpen());
  EXPECT_FALSE(f().ui.popup);
}

TEST_F(ConfigScreenTest, ClosingStoresTheSettingsAndGivesTheGameBack) {
  Click(f(), 80, 80);    // whole lines
  Click(f(), 200, 265);  // effect volume -3000 ...
  Click(f(), 750, 570);  // close
  EXPECT_FALSE(f().config_screen.active);
  EXPECT_TRUE(f().script.saved.runner_enabled);
  EXPECT_FALSE(f().guards.menu_lock);
  EXPECT_FALSE(f().guards.modal_lock);
  // The whole picture has to match the copy taken before opening, so no part of the screen is left
  // behind.
  EXPECT_EQ(f().PB.pixels, game_screen_.pixels);
  // Delay holds the text speed: 1 stands for whole lines, which the first click chose.
  EXPECT_EQ(Stored("Delay"), 1);
  // Dividing by 2.5 leads back to the settings' scale: -3000 becomes -1200.
  EXPECT_EQ(Stored("Vol2"), -1200);  // ... stored on the settings' scale
  EXPECT_EQ(Stored("Vol1"), -200);   // untouched values are stored as they were
  engine_->RunFor(1500);
  // The story is waiting at its first page, so this click turns it and shows that input reaches
  // the game again.
  Click(f(), 400, 300);
  engine_->RunFor(500);
  EXPECT_EQ(PageText(*engine_), "二頁目");  // the story goes on
}

TEST_F(ConfigScreenTest, AChangedScreenModeSwitchesTheWindowOnClosing) {
  // The click chooses the mode in the settings; the display is checked once the screen has closed.
  Click(f(), 80, 20);
  Click(f(), 750, 570);
  EXPECT_EQ(engine_->platform.CurrentDisplayMode(), DisplayMode::kExclusive);
  EXPECT_TRUE(f().ui.full_screen);
  EXPECT_EQ(Stored("SMode"), 1);
}

TEST_F(ConfigScreenTest, TheDetailButtonClosesTheScreenAndShowsTheDialog) {
  // Queued before the click, because the dialog runs while the click is being handled.
  QueueDialogLines(*engine_, {"set TrackBar4 -1000"});
  Click(f(), 650, 570);
  EXPECT_FALSE(f().config_screen.active);
  ASSERT_EQ(engine_->platform.DialogLog().size(), 1u);
  EXPECT_EQ(engine_->platform.DialogLog()[0].caption, "設定");
  // The dialog works on the settings' scale, so -1000 there is -2500 here.
  EXPECT_EQ(f().settings.Vol3, -2500);
  EXPECT_TRUE(f().script.saved.runner_enabled);
  EXPECT_FALSE(f().guards.modal_lock);
  // Had the line named a control that the dialog lacks, it would count as an input error.
  EXPECT_EQ(engine_->platform.InputErrors(), 0);
}

TEST_F(ConfigScreenTest, TheStateDumpShowsTheScreenTheVolumesAndEverySetting) {
  PBMouseMove(f(), 205, 235);
  // The button is left down on the second bar, so that the dump catches a drag in progress.
  PBMouseDown(f(), MouseButton::kLeft, 205, 235);
  const nlohmann::json dump = nlohmann::json::parse(DumpState(f(), 0));
  // Hotspots of the bars count from 0 and drags from 1, so the second bar is kCfgVolumeBar + 1 but
  // dragging 2.
  EXPECT_EQ(dump["config_screen"],
            nlohmann::json({{"open", true}, {"hovered", kCfgVolumeBar + 1}, {"dragging", 2}}));
  EXPECT_EQ(dump["volumes"],
            nlohmann::json({{"master", 0}, {"voice", -3000}, {"effect", -1000}, {"music", -1500}}));
  // The dump gives the voice volume twice: as -3000 among the volumes and as -1200 on the scale
  // that is stored.
  EXPECT_EQ(dump["settings"]["Vol1"], -1200);
  EXPECT_EQ(dump["settings"]["Delay"], 0);
  EXPECT_EQ(dump["settings"]["GV09"], 0);
  EXPECT_EQ(dump["settings"]["PlayerName"], "");
  // Every setting of the key and the two of the window; Left and Top only when set.
  EXPECT_EQ(dump["settings"].size(), 58u);
  EXPECT_EQ(dump["display_mode"], "window");
}

// Without config screen pictures every entry shows the settings dialog.
TEST(SettingsEntries, WithoutAConfigScreenEachEntryShowsTheDialog) {
  const struct {
    const char* name;
    std::function<void(Engine&)> open;
  } entries[] = {
      {"the C key", [](Engine& e) { FormKeyPress(*e.form, 'C'); }},
      {"the menu", [](Engine& e) { HandleMenuCommand(*e.form, kMenuSettings); }},
      {"the strip", [](Engine& e) { HandleMenuCommand(*e.form, kStripSettings); }},
      {"the popup", [](Engine& e) { HandleMenuCommand(*e.form, kPopupSettings); }},
  };
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.name);
    Engine engine(Game(false));
    ASSERT_TRUE(engine.Start().ok);
    engine.RunFor(1500);
    // The tab line comes first, so the page with the radio group is open before the choice is
    // made.
    QueueDialogLines(engine, {"tab システム設定", "set RadioGroup5 1"});
    entry.open(engine);
    ASSERT_EQ(engine.platform.DialogLog().size(), 1u);
    EXPECT_EQ(engine.platform.DialogLog()[0].caption, "設定");
    // The screen's flag stays off throughout, and the locks must be released again once the dialog
    // has gone.
    EXPECT_FALSE(engine.form->config_screen.active);
    // The text speed is read back once the dialog has closed.
    EXPECT_FALSE(engine.form->settings.char_by_char);
    EXPECT_FALSE(engine.form->guards.menu_lock);
    EXPECT_FALSE(engine.form->guards.modal_lock);
    EXPECT_TRUE(engine.form->script.saved.runner_enabled);
  }
}

TEST(SettingsEntries, AScriptsConfigCommandShowsTheDialogAndTheStoryGoesOn) {
  // No dialog lines are queued, so the dialog has to end without them for the story to reach the
  // page after it.
  Engine engine(Game(false, "@config\n後の頁\\\n"));
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(1500);
  ASSERT_EQ(engine.platform.DialogLog().size(), 1u);
  EXPECT_EQ(engine.platform.DialogLog()[0].caption, "設定");
  EXPECT_EQ(PageText(engine), "後の頁");
}

TEST(SettingsEntries, TheDialogChoosesToShowInsteadOfTheConfigScreen) {
  Engine engine(Game(true), kConfigPictures);
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(1500);
  // The game does have a config screen here; this setting alone makes the C key pass it over.
  engine.form->settings.CONFIG_MODE = 1;  // 簡易設定を使わない
  FormKeyPress(*engine.form, 'c');
  EXPECT_FALSE(engine.form->config_screen.active);
  EXPECT_EQ(engine.platform.DialogLog().size(), 1u);
}

// The page prints the first two names, so the text on screen shows which names the dialog handed
// back.
Scripts NameGame() {
  std::string config = testing::kTestConfig;
  config += "DEFAULT_NAME:ツムギ\nDEFAULT_NAME2:ユイ\nDEFAULT_NAME3:\n";
  return {{"_config", config}, {"main", "@setname\n[$0]と[$1]\\\n"}};
}

// The flag follows the two printed names and ignores the third. タロウ in Edit1 sets it, ヤマダ in Edit3
// does not, and going back to the defaults after changing Edit2 leaves it at 0.
TEST(NameEntry, SetnameTakesTheNamesAndTheTwoNameRuleSetsTheFlag) {
  const struct {
    const char* name;
    const char* input;
    const char* row;
    int flag;
  } cases[] = {
      {"a new given name", "1000 dialog text Edit1 タロウ\n1100 dialog click ＯＫ\n",
       "タロウとユイ", 1},
      {"only the family name", "1000 dialog text Edit3 ヤマダ\n1100 dialog click ＯＫ\n",
       "ツムギとユイ", 0},
      {"the defaults back",
       "1000 dialog text Edit2 ハナ\n1100 dialog click デフォルト\n"
       "1200 dialog click ＯＫ\n",
       "ツムギとユイ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine(NameGame());
    std::string error;
    // Loaded before the start, because @setname is the script's first command and its dialog opens
    // before the test could queue anything.
    ASSERT_TRUE(engine.platform.LoadInputText(c.input, &error)) << error;
    ASSERT_TRUE(engine.Start().ok);
    engine.RunFor(2500);
    ASSERT_EQ(engine.platform.DialogLog().size(), 1u);
    // The result 1 shows that the dialog was closed by its ＯＫ button.
    EXPECT_EQ(engine.platform.DialogLog()[0].result, 1);
    EXPECT_EQ(PageText(engine), c.row);
    EXPECT_EQ(engine.form->vars.S[sys::kNameChanged], c.flag);
    EXPECT_FALSE(engine.form->guards.modal_lock);
  }
}

TEST(NameEntry, StartUpSetsTheFlagByTheSameTwoNames) {
  const struct {
    const char* value;
    const char* name;
    int flag;
  } cases[] = {{"PlayerName3", "ヤマダ", 0}, {"PlayerName2", "ハナ", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Engine engine(NameGame());
    // The name is written before the start, since the flag is worked out while starting up. The
    // key and the game id have to match those in the test configuration, and the text is stored as
    // Shift_JIS.
    RegistryStore(engine.dir() / "config", "Software\\tsumugi-test")
        .WriteString("test", c.value, *Utf8ToSjis(c.name));
    ASSERT_TRUE(engine.Start().ok);
    EXPECT_EQ(engine.form->vars.S[sys::kNameChanged], c.flag);
  }
}

TEST(FullScreenKey, F11SwitchesToTheDesktopAndBackAndKeepsTheSetting) {
  Engine engine(Game(false));
  std::string error;
  // The key times lie on either side of the first stop at 1100 ms, so each check sees the result
  // of one more press.
  ASSERT_TRUE(engine.platform.LoadInputText("1000 key F11\n1200 key F11\n", &error)) << error;
  ASSERT_TRUE(engine.Start().ok);
  engine.RunUntil(1100);
  EXPECT_EQ(engine.platform.CurrentDisplayMode(), DisplayMode::kBorderless);
  EXPECT_TRUE(engine.form->ui.full_screen);
  // F11 uses the borderless mode, which is kept as 2, where the exclusive mode is 1.
  EXPECT_EQ(engine.form->settings.SMode, 2);
  engine.RunUntil(1300);
  EXPECT_EQ(engine.platform.CurrentDisplayMode(), DisplayMode::kWindow);
  EXPECT_FALSE(engine.form->ui.full_screen);
  // The stored value is read as well as the one in memory, so the way back to the window is shown
  // to be kept.
  EXPECT_EQ(RegistryStore(engine.form->options.config_dir, engine.form->config.MAKER_REG)
                .FindInteger(engine.form->config.GAME_ID, "SMode"),
            0);
}

}  // namespace
}  // namespace tsumugi
