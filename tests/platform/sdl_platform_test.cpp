// The real window on SDL's off-screen video driver: start-up, drawing frames with the menus,
// the popup's life cycle and the display modes, without a display.

#include "platform/sdl_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/recording_sink.h"
#include "platform/test_dialog.h"

namespace tsumugi {
namespace {

class SdlPlatformTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_F(SdlPlatformTest, OpensAndDrawsFramesWithMenusAndPopup) {
  SdlPlatform platform;
  ASSERT_TRUE(platform.Open()) << platform.LastError();
  platform.SetCaption("テスト");
  MenuItem quit = MakeMenuItem(0, "終了");
  quit.items = {MakeMenuItem(1, "ゲーム終了"), MakeMenuItem(0, ""), MakeMenuItem(2, "タイトルへ")};
  platform.SetMainMenu({quit, MakeMenuItem(3, "ロード"), MakeMenuItem(4, "設定 鷗")});

  std::vector<std::uint8_t> screen(800 * 600 * 3, 0x40);
  RecordingSink sink;
  platform.ShowPopupMenu({MakeMenuItem(5, "スキップ"), MakeMenuItem(6, "ロード")}, 790, 590);
  EXPECT_TRUE(platform.IsPopupMenuOpen());
  for (int frame = 0; frame < 5; ++frame) {
    screen[frame] = 0xFF;
    platform.PresentScreen(screen.data(), 800, 600, 800 * 3);
    platform.PumpEvents(sink);
    platform.Sleep(16);
  }
  EXPECT_TRUE(platform.IsPopupMenuOpen());  // nobody clicked it away
  platform.ClosePopupMenu();
  EXPECT_FALSE(platform.IsPopupMenuOpen());
  platform.Sleep(16);
  platform.PumpEvents(sink);
  EXPECT_FALSE(platform.IsPopupMenuOpen());
  EXPECT_TRUE(sink.calls.empty());

  // Other sizes get a texture of their own; nonsense is ignored.
  platform.PresentScreen(screen.data(), 320, 240, 320 * 3);
  platform.PresentScreen(screen.data(), 800, 600, 10);
  platform.PresentScreen(nullptr, 800, 600, 800 * 3);
  platform.Sleep(16);
  platform.PumpEvents(sink);
}

TEST_F(SdlPlatformTest, SwitchesDisplayModesAndBack) {
  SdlPlatform platform;
  ASSERT_TRUE(platform.Open()) << platform.LastError();
  platform.SetMainMenu({MakeMenuItem(1, "終了")});
  EXPECT_GT(platform.ScreenWidth(), 0);
  EXPECT_GT(platform.ScreenHeight(), 0);
  RecordingSink sink;
  for (DisplayMode mode : {DisplayMode::kBorderless, DisplayMode::kWindow, DisplayMode::kExclusive,
                           DisplayMode::kWindow}) {
    const DisplayMode reached = platform.SetDisplayMode(mode);
    // Full screen may be refused, but then the window is what remains.
    EXPECT_TRUE(reached == mode || reached == DisplayMode::kWindow);
    platform.SetFullScreenStrip({MakeMenuItem(9, "Window モード")});
    platform.ShowFullScreenStrip(true);
    platform.Sleep(16);
    platform.PumpEvents(sink);
  }
  EXPECT_TRUE(sink.calls.empty());
}

TEST_F(SdlPlatformTest, ClockSleepsAndDocumentsNeedATarget) {
  SdlPlatform platform;  // works before Open as well
  const std::uint32_t before = platform.Milliseconds();
  platform.Sleep(30);
  EXPECT_GE(platform.Milliseconds() - before, 30u);
  EXPECT_FALSE(platform.OpenDocument(""));
  EXPECT_FALSE(platform.ChooseFolder("/"));  // no window, nobody to ask
  const DateTime now = platform.LocalTime();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.weekday >= 0 && now.weekday <= 6);
}

TEST_F(SdlPlatformTest, DrawsEveryKindOfControlModalAndBesideTheGame) {
  SdlPlatform platform;
  ASSERT_TRUE(platform.Open()) << platform.LastError();
  testing::TestDialog tool;
  platform.OpenToolWindow(tool.model);
  RecordingSink sink;
  for (int frame = 0; frame < 4; ++frame) {
    platform.Sleep(16);
    platform.PumpEvents(sink);
  }
  // The modal loop keeps running its idle, which here closes the dialog after a few frames.
  testing::TestDialog modal;
  modal.model.width = 400;
  modal.model.height = 300;
  modal.model.problem = "名前がありません";
  int frames = 0;
  platform.SetModalIdle([&] {
    if (++frames == 2) modal.model.Find("PageControl1")->value = 1;  // the owner turns the page
    if (frames == 5) modal.model.Close(7);
  });
  EXPECT_EQ(platform.RunModalDialog(modal.model), 7);
  EXPECT_EQ(frames, 5);
  platform.SetModalIdle(nullptr);
  platform.CloseToolWindow(tool.model);
  EXPECT_EQ(tool.model.Result(), kDialogCancelled);
  ASSERT_EQ(platform.DialogLog().size(), 2u);
  EXPECT_EQ(platform.DialogLog()[1].result, 7);
  EXPECT_EQ(modal.heard, (std::vector<std::string>{"close 7"})) << "nobody touched the dialogs";
  EXPECT_TRUE(sink.calls.empty());
}

}  // namespace
}  // namespace tsumugi
