// The real window on SDL's off-screen video driver: start-up, drawing frames with the menus,
// the popup's life cycle and the display modes, without a display.

#include "platform/sdl_platform.h"

#include <SDL.h>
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

// A key as the window system delivers it.
void PushKey(SDL_Keycode key, Uint16 modifiers) {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
  }
}

TEST_F(SdlPlatformTest, F11AndAltEnterToggleTheDesktopFullScreenForTheWindowAlone) {
  SdlPlatform platform;
  ASSERT_TRUE(platform.Open()) << platform.LastError();
  RecordingSink sink;
  const std::string borderless = "display " + std::to_string(int(DisplayMode::kBorderless));
  const std::string window = "display " + std::to_string(int(DisplayMode::kWindow));
  PushKey(SDLK_F11, KMOD_NONE);
  platform.PumpEvents(sink);
  EXPECT_EQ(platform.CurrentDisplayMode(), DisplayMode::kBorderless);
  PushKey(SDLK_RETURN, KMOD_LALT);
  platform.PumpEvents(sink);
  EXPECT_EQ(platform.CurrentDisplayMode(), DisplayMode::kWindow);
  // The game saw the switches and none of their keys' presses.
  EXPECT_EQ(sink.calls,
            (std::vector<std::string>{borderless, "keyup " + std::to_string(key::kF11), window,
                                      "keyup " + std::to_string(key::kReturn)}));
  // Enter alone is the game's.
  sink.calls.clear();
  PushKey(SDLK_RETURN, KMOD_NONE);
  platform.PumpEvents(sink);
  EXPECT_EQ(platform.CurrentDisplayMode(), DisplayMode::kWindow);
  EXPECT_EQ(sink.calls.front(), "keydown " + std::to_string(key::kReturn));
}

// The size of the one window the platform opened.
std::pair<int, int> WindowSize() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &width, &height);
  return {width, height};
}

TEST_F(SdlPlatformTest, WindowScaleAppliesInTheWindowAndOnItsReturnFromFullScreen) {
  SdlPlatform platform;
  ASSERT_TRUE(platform.Open()) << platform.LastError();
  ASSERT_NE(SDL_GetWindowFromID(1), nullptr);
  platform.SetWindowScale(2);
  platform.SetSmoothScaling(false);
  EXPECT_EQ(WindowSize(), std::make_pair(1600, 1200));
  EXPECT_EQ(platform.SetDisplayMode(DisplayMode::kBorderless), DisplayMode::kBorderless);
  platform.SetWindowScale(3);  // kept for the window's return
  EXPECT_EQ(platform.SetDisplayMode(DisplayMode::kWindow), DisplayMode::kWindow);
  EXPECT_EQ(WindowSize(), std::make_pair(2400, 1800));
  platform.SetWindowScale(9);  // beyond the largest: the largest
  EXPECT_EQ(WindowSize(), std::make_pair(2400, 1800));
  platform.SetWindowScale(1);
  EXPECT_EQ(WindowSize(), std::make_pair(800, 600));
}

TEST_F(SdlPlatformTest, ClockSleepsAndDocumentsNeedATarget) {
  SdlPlatform platform;  // the clock works before Open as well
  const std::uint32_t before = platform.Milliseconds();
  platform.Sleep(30);
  EXPECT_GE(platform.Milliseconds() - before, 30u);
  EXPECT_FALSE(platform.OpenDocument(""));
  EXPECT_FALSE(platform.ChooseFolder("/"));  // no window, nobody to ask
  const DateTime now = platform.LocalTime();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.weekday >= 0 && now.weekday <= 6);
  // Without a window on X nothing could end a sleep early: the loop keeps its pace.
  EXPECT_FALSE(platform.SleepUntilInput(30));
  ASSERT_TRUE(platform.Open()) << platform.LastError();
  EXPECT_FALSE(platform.SleepUntilInput(30));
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
