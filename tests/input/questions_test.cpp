/*
 * Puts the yes/no question, full-screen switching and the panic picture through real mouse input
 * on a running headless game. Each test brings a game to a known state, sends moves and presses
 * through the form's input functions, then compares state flags and screen pixels. A press acts on
 * what the last move hovered, so the question tests move before they press. Saved copies of the
 * screen show whether whatever was drawn on top has been removed completely.
 */
#include "shell/questions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "image/bitmap_file.h"
#include "shell/full_screen.h"
#include "shell/input.h"
#include "shell/menus.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;

// The wait for a click comes inside sub, called from main, so the call depth is 1 before a return
// to the title and 0 after it. STITLE sets V005 to 7 to show that it has run.
const Scripts kGame = {
    {"main", "@call sub\n"}, {"sub", "本文\\\n"}, {"STITLE", "!V005=7\nタイトル\\\n"}};

TEST(Questions, ReturnToTitleAnsweredYesNoAndByTheRightButton) {
  struct Case {
    const char* name;
    int x, y;
    MouseButton button;
    bool returns;
  };
  const std::vector<Case> cases = {
      {"left click on はい", 310, 200, MouseButton::kLeft, true},
      {"left click on いいえ", 400, 200, MouseButton::kLeft, false},
      {"left click off both", 100, 500, MouseButton::kLeft, false},
      {"right click on はい", 310, 200, MouseButton::kRight, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine(kGame);
    ASSERT_TRUE(engine.Start().ok);
    engine.RunFor(1500);
    TForm1& f = *engine.form;
    ASSERT_EQ(f.script.saved.call_depth, 1);
    // This is a copy of the screen, taken before the question band is drawn over it.
    const Picture before = f.PB;
    AskQuestion(f, "タイトルへ戻りますか？", kQuestionReturnToTitle);
    EXPECT_TRUE(f.guards.menu_lock);
    EXPECT_NE(f.PB.pixels, before.pixels);
    engine.RunFor(200);  // the story does not go on under a question
    EXPECT_EQ(f.ui.question_state, kQuestionReturnToTitle);
    PBMouseMove(f, c.x, c.y);
    // Without panel pictures only はい counts as hovered: x 310 gives 1, while x 400 on いいえ gives 0,
    // the same as a point off both.
    EXPECT_EQ(f.ui.question.hovered, c.x == 310 ? 1 : 0);
    PBMouseDown(f, c.button, c.x, c.y);
    EXPECT_EQ(f.ui.question_state, 0);
    EXPECT_FALSE(f.guards.menu_lock);
    if (!c.returns) {
      EXPECT_EQ(f.PB.pixels, before.pixels);  // the band is gone, nothing else changed
      EXPECT_EQ(f.script.saved.call_depth, 1);
      continue;
    }
    // The return needs frames to run: STITLE has to start and reach its first line before V[5] can
    // be 7.
    engine.RunFor(1500);
    EXPECT_EQ(f.script.saved.call_depth, 0);
    EXPECT_EQ(f.script.saved.current_script_name, "STITLE");
    EXPECT_EQ(f.vars.V[5], 7);
  }
}

// Panel pictures in the stacked layout: the colour over a full mask.
Picture Stacked(int width, int height, testing::Bgr colour) {
  // The picture is twice as high as the panel, and rows from height on are filled with 255 across
  // the whole stride as the mask.
  Picture p = testing::SolidPicture(width, height * 2, colour);
  for (int y = height; y < height * 2; ++y) std::fill_n(p.Row(y), p.stride, 255);
  return p;
}

TEST(Questions, PicturePanelHighlightsTheButtonUnderThePointer) {
  // Button places are relative to PANEL_BASE: はい starts at 200 + 20, 100 + 80, which is (220,
  // 180), and いいえ at (320, 180). The points read below lie five pixels inside.
  const std::string config = std::string(testing::kTestConfig) +
                             "PANEL_USE:1\nPANEL_BASE:200,100\nPANEL_YES:20,80\nPANEL_NO:120,80\n";
  const testing::Pictures pictures = {
      {"sys_panel", Stacked(300, 150, {50, 50, 50})},
      {"sys_panel_y1", Stacked(60, 30, {0, 100, 0})},
      {"sys_panel_n1", Stacked(60, 30, {0, 0, 100})},
      {"sys_panel_y2", Stacked(60, 30, {0, 250, 0})},
      {"sys_panel_n2", Stacked(60, 30, {0, 0, 250})},
  };
  Engine engine({{"main", "本文\\\n"}, {"_config", config}}, pictures);
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(1000);
  TForm1& f = *engine.form;
  AskQuestion(f, "クイックロードしますか？", kQuestionQuickLoad);
  const auto at = [&](int x, int y) { return testing::PixelAt(f.PB, x, y); };
  // Colours drawn through the full mask arrive one step lower: 50 becomes 49, 100 becomes 99 and
  // 250 becomes 249.
  EXPECT_EQ(at(205, 105), (testing::Bgr{49, 49, 49}));
  EXPECT_EQ(at(225, 185), (testing::Bgr{0, 99, 0}));
  PBMouseMove(f, 225, 185);  // on はい
  EXPECT_EQ(f.ui.question.hovered, 1);
  EXPECT_EQ(at(225, 185), (testing::Bgr{0, 249, 0}));
  PBMouseMove(f, 325, 185);  // on いいえ
  EXPECT_EQ(f.ui.question.hovered, 2);
  EXPECT_EQ(at(225, 185), (testing::Bgr{0, 99, 0}));
  EXPECT_EQ(at(325, 185), (testing::Bgr{0, 0, 249}));
  PBMouseDown(f, MouseButton::kLeft, 325, 185);
  EXPECT_EQ(f.ui.question_state, 0);
  // The panel's own corner is black again, as the page beneath it was.
  EXPECT_EQ(at(205, 105), (testing::Bgr{0, 0, 0}));
}

// A platform whose display refuses every full-screen mode.
class RefusingPlatform : public HeadlessPlatform {
 public:
  // The returned mode tells the caller what it got, whatever it asked for.
  DisplayMode SetDisplayMode(DisplayMode) override { return DisplayMode::kWindow; }
};

TEST(FullScreen, StatesOneAndTwoAndTheStripInTheTopRows) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    Engine engine(Scripts{{"main", "本文\\\n"}});
    ASSERT_TRUE(engine.Start().ok);
    TForm1& f = *engine.form;
    // The state has to be chosen before entering, because it decides between exclusive (1) and
    // borderless (2).
    f.ui.full_screen_state = mode;
    ASSERT_TRUE(EnterFullScreen(f));
    EXPECT_EQ(engine.platform.CurrentDisplayMode(),
              mode == 1 ? DisplayMode::kExclusive : DisplayMode::kBorderless);
    PBMouseMove(f, 300, 10);
    EXPECT_TRUE(engine.platform.FullScreenStripShown());
    PBMouseMove(f, 300, 40);
    EXPECT_FALSE(engine.platform.FullScreenStripShown());
    HandleMenuCommand(f, kStripWindowMode);
    EXPECT_EQ(engine.platform.CurrentDisplayMode(), DisplayMode::kWindow);
    EXPECT_EQ(f.settings.SMode, 0);
  }
}

TEST(FullScreen, ARefusedModeFallsBackToTheWindowAndStoresSModeZero) {
  testing::TempDir dir;
  testing::WriteGame(dir.path(), {{"main", "本文\\\n"}});
  RefusingPlatform platform;
  EngineOptions options;
  options.game_dir = dir.path();
  options.config_dir = dir.path() / "config";
  // The form is built by hand over the refusing platform. It uses platform, so platform is
  // declared first and outlives it.
  TForm1 f(platform, options);
  ASSERT_TRUE(FormCreate(f).ok);
  ASSERT_TRUE(WriteSetting(options.config_dir, f.config, "SMode", 1));
  ApplyChangedSettings(f, false);
  EXPECT_FALSE(f.ui.full_screen);
  EXPECT_EQ(f.ui.full_screen_state, 0);
  const RegistryStore store(options.config_dir, f.config.MAKER_REG);
  // The default of -1 keeps a value that was never stored apart from a stored 0.
  EXPECT_EQ(store.ReadInteger(f.config.GAME_ID, "SMode", -1), 0);
}

TEST(PanicPicture, ARightClickShowsItAndTheNextClickRestoresTheGame) {
  Engine engine(Scripts{{"main", "本文\\\n"}});
  const auto bmp = EncodeBitmapFile(testing::SolidPicture(1, 1, {0, 0, 255}));
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // engine starts.
  std::ofstream(engine.dir() / "panic.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(1000);
  TForm1& f = *engine.form;
  f.settings.RC_MODE = 4;
  const Picture before = f.PB;
  PBMouseDown(f, MouseButton::kRight, 10, 10);
  EXPECT_TRUE(f.ui.panic);
  EXPECT_TRUE(f.guards.menu_lock);
  EXPECT_EQ(testing::PixelAt(f.PB, 0, 0), (testing::Bgr{0, 0, 255}));
  // A picture of one red pixel covers only (0, 0); the rest of the screen turns black instead of
  // showing the game or a stretched picture.
  EXPECT_EQ(testing::PixelAt(f.PB, 400, 300), (testing::Bgr{0, 0, 0}));
  PBMouseDown(f, MouseButton::kLeft, 10, 10);
  EXPECT_FALSE(f.ui.panic);
  EXPECT_FALSE(f.guards.menu_lock);
  EXPECT_EQ(f.PB.pixels, before.pixels);
  EXPECT_EQ(f.script.saved.wait_state, kWaitPage);  // leaving it does not turn the page
}

}  // namespace
}  // namespace tsumugi
