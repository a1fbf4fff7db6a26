#include "shell/questions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/little_endian.h"
#include "shell/bitmap_reader.h"
#include "shell/full_screen.h"
#include "shell/input.h"
#include "shell/menus.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;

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
    ASSERT_EQ(f.script.call_depth, 1);
    const Picture before = f.PB;
    AskQuestion(f, "タイトルへ戻りますか？", kQuestionReturnToTitle);
    EXPECT_TRUE(f.state.menu_lock);
    EXPECT_NE(f.PB.pixels, before.pixels);
    engine.RunFor(200);  // the story does not go on under a question
    EXPECT_EQ(f.state.question_state, kQuestionReturnToTitle);
    PBMouseMove(f, c.x, c.y);
    EXPECT_EQ(f.ui.question.hovered, c.x == 310 ? 1 : 0);
    PBMouseDown(f, c.button, c.x, c.y);
    EXPECT_EQ(f.state.question_state, 0);
    EXPECT_FALSE(f.state.menu_lock);
    if (!c.returns) {
      EXPECT_EQ(f.PB.pixels, before.pixels);  // the band is gone, nothing else changed
      EXPECT_EQ(f.script.call_depth, 1);
      continue;
    }
    engine.RunFor(1500);
    EXPECT_EQ(f.script.call_depth, 0);
    EXPECT_EQ(f.script.current_script_name, "STITLE");
    EXPECT_EQ(f.vars.V[5], 7);
  }
}

// Panel pictures in the stacked layout: the colour over a full mask.
Picture Stacked(int width, int height, testing::Bgr colour) {
  Picture p = testing::SolidPicture(width, height * 2, colour);
  for (int y = height; y < height * 2; ++y) std::fill_n(p.Row(y), p.stride, 255);
  return p;
}

TEST(Questions, PicturePanelHighlightsTheButtonUnderThePointer) {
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
  EXPECT_EQ(f.state.question_state, 0);
  EXPECT_EQ(at(205, 105), (testing::Bgr{0, 0, 0}));
}

// A platform whose display refuses every full-screen mode.
class RefusingPlatform : public HeadlessPlatform {
 public:
  DisplayMode SetDisplayMode(DisplayMode) override { return DisplayMode::kWindow; }
};

TEST(FullScreen, StatesOneAndTwoAndTheStripInTheTopRows) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    Engine engine(Scripts{{"main", "本文\\\n"}});
    ASSERT_TRUE(engine.Start().ok);
    TForm1& f = *engine.form;
    f.state.full_screen_state = mode;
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
  TForm1 f(platform, options);
  ASSERT_TRUE(FormCreate(f).ok);
  ASSERT_TRUE(WriteSetting(options.config_dir, f.config, "SMode", 1));
  ApplyChangedSettings(f, false);
  EXPECT_FALSE(f.ui.full_screen);
  EXPECT_EQ(f.state.full_screen_state, 0);
  const RegistryStore store(options.config_dir, f.config.MAKER_REG);
  EXPECT_EQ(store.ReadInteger(f.config.GAME_ID, "SMode", -1), 0);
}

std::vector<std::uint8_t> Bitmap(int width, int height, int bits, bool bottom_up,
                                 const std::vector<std::uint8_t>& palette,
                                 const std::vector<std::uint8_t>& rows) {
  std::vector<std::uint8_t> b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  le::WriteU32(b, 10, static_cast<std::uint32_t>(54 + palette.size()));
  le::WriteU32(b, 14, 40);
  le::WriteU32(b, 18, static_cast<std::uint32_t>(width));
  le::WriteU32(b, 22, static_cast<std::uint32_t>(bottom_up ? height : -height));
  b[26] = 1;
  b[28] = static_cast<std::uint8_t>(bits);
  le::WriteU32(b, 46, static_cast<std::uint32_t>(palette.size() / 4));
  for (std::uint8_t v : palette) b.push_back(v);
  for (std::uint8_t v : rows) b.push_back(v);
  return b;
}

TEST(PanicPicture, BitmapFilesAndDamagedOnes) {
  // 2x2, 24 bits, bottom-up: rows are padded to 8 bytes and stored bottom row first.
  const auto bgr = Bitmap(2, 2, 24, true, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
  Picture p;
  ASSERT_TRUE(DecodeBitmapFile(bgr, p));
  EXPECT_EQ(testing::PixelAt(p, 0, 0), (testing::Bgr{7, 8, 9}));
  EXPECT_EQ(testing::PixelAt(p, 1, 1), (testing::Bgr{4, 5, 6}));
  // 8 bits with a two-colour palette; index 5 lies past it and shows black.
  const auto indexed = Bitmap(2, 1, 8, false, {10, 20, 30, 0, 40, 50, 60, 0}, {1, 5, 0, 0});
  ASSERT_TRUE(DecodeBitmapFile(indexed, p));
  EXPECT_EQ(testing::PixelAt(p, 0, 0), (testing::Bgr{40, 50, 60}));
  EXPECT_EQ(testing::PixelAt(p, 1, 0), (testing::Bgr{0, 0, 0}));
  auto truncated = bgr;
  truncated.resize(truncated.size() - 1);
  EXPECT_FALSE(DecodeBitmapFile(truncated, p));
  auto huge = bgr;
  huge[21] = 0x7F;  // a width of two thousand million
  EXPECT_FALSE(DecodeBitmapFile(huge, p));
  EXPECT_FALSE(DecodeBitmapFile({'B', 'M'}, p));
}

TEST(PanicPicture, ARightClickShowsItAndTheNextClickRestoresTheGame) {
  Engine engine(Scripts{{"main", "本文\\\n"}});
  const auto bmp = Bitmap(1, 1, 24, true, {}, {0, 0, 255, 0});
  std::ofstream(engine.dir() / "panic.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(1000);
  TForm1& f = *engine.form;
  f.settings.RC_MODE = 4;
  const Picture before = f.PB;
  PBMouseDown(f, MouseButton::kRight, 10, 10);
  EXPECT_TRUE(f.ui.panic);
  EXPECT_TRUE(f.state.menu_lock);
  EXPECT_EQ(testing::PixelAt(f.PB, 0, 0), (testing::Bgr{0, 0, 255}));
  EXPECT_EQ(testing::PixelAt(f.PB, 400, 300), (testing::Bgr{0, 0, 0}));
  PBMouseDown(f, MouseButton::kLeft, 10, 10);
  EXPECT_FALSE(f.ui.panic);
  EXPECT_FALSE(f.state.menu_lock);
  EXPECT_EQ(f.PB.pixels, before.pixels);
  EXPECT_EQ(f.state.wait_state, kWaitPage);  // leaving it does not turn the page
}

}  // namespace
}  // namespace tsumugi
