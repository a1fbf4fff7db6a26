// @bg_anim: the frames the frame loop shows and in which order, the played-once form, END and
// the message window carried by every frame.

#include "graphics/background_animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::Pictures;
using testing::Scripts;
using testing::SolidPicture;

// The bytes run blue, green, red, so the first colour is a dark red. The three differ and each
// picture is one solid colour, so a single pixel is enough to tell which frame is showing.
const Bgr kColours[] = {{0, 0, 200}, {0, 200, 0}, {200, 0, 0}};

Pictures ThreeFrames() {
  return {{"A01", SolidPicture(800, 600, kColours[0])},
          {"A02", SolidPicture(800, 600, kColours[1])},
          {"A03", SolidPicture(800, 600, kColours[2])}};
}

// Which of A01..A03 (1..3) a presented screen shows above the window, 0 for none.
int FrameOnScreen(const std::vector<std::uint8_t>& screen) {
  // A row holds three bytes per pixel, so pixel 10 of the top row starts at byte 30.
  const Bgr pixel{screen[30], screen[31], screen[32]};  // (10, 0)
  for (int i = 0; i < 3; ++i) {
    if (pixel == kColours[i]) return i + 1;
  }
  return 0;
}

// The frames shown from `from_ms` on, one entry each time the screen changes.
std::vector<int> FramesShown(Engine& engine, std::uint32_t from_ms, std::uint32_t until_ms) {
  engine.RunUntil(from_ms);
  std::vector<int> shown;
  // Stepping one millisecond at a time keeps a short-lived frame from slipping between two looks.
  // The first entry is whatever is already showing, and a screen matching none of the frames is
  // recorded as 0.
  while (engine.platform.Now() < until_ms) {
    engine.RunFor(1);
    const int frame = FrameOnScreen(engine.platform.Screen());
    if (shown.empty() || shown.back() != frame) shown.push_back(frame);
  }
  return shown;
}

// The script stops at the page wait, so the animation runs on while it is sampled. Sequence digits
// count frames from 0: with two frames, #01201 loses its 2 and plays 0,1,0,1, seen here as frames
// 1,2,1,2.
TEST(BackgroundAnimation, FramesCycleInTheirSequenceEveryPeriod) {
  struct Case {
    const char* args;
    std::vector<int> shown;
  };
  const std::vector<Case> cases = {
      {"3,A01,A02,A03", {2, 3, 1, 2, 3, 1, 2}},
      {"3,A01,A02,#0101", {2, 1, 2, 1, 2, 1, 2}},
      // Entries naming frames the command did not give are dropped.
      {"3,A01,A02,#01201", {2, 1, 2, 1, 2, 1, 2}},
      {"3,A01,A02,A03,#2B0", {3, 1, 3, 1, 3, 1, 3}},
      // A period of 0 counts as 1.
      {"0,a01,a02", {2, 1, 2, 1, 2, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Engine engine(Scripts{{"main", std::string("@bg_anim ") + c.args + "\n文字\n\\\n"}},
                  ThreeFrames());
    ASSERT_TRUE(engine.Start().ok);
    // A frame lasts 20 ms times the period: 60 ms for 3, and 20 ms for 0, which counts as 1. Nine
    // such spans leave room for the seven expected entries and one extra at the front.
    const std::uint32_t pass_ms = c.args[0] == '0' ? 20 : 60;
    std::vector<int> shown = FramesShown(engine, 100, 100 + 9 * pass_ms);
    // At 100 ms the frame before the expected first one may still be on screen, so one leading
    // entry may be dropped.
    if (!shown.empty() && shown.front() != c.shown.front()) shown.erase(shown.begin());
    // Only surplus entries are cut; a run that came out too short stays short and fails the
    // comparison.
    shown.resize(std::min(shown.size(), c.shown.size()));
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(BackgroundAnimationRuns(*engine.form));
  }
}

// The entries 0,1,1,0 begin at 20, 80, 140 and 200 ms, so each snapshot falls in the middle of one
// and sees frames 1,2,2,1. Running on to 400 ms leaves time for the animation to end, and V001
// shows that the script carried on.
TEST(BackgroundAnimation, AGreaterThanSequencePlaysOnceAndLeavesNothingRunning) {
  Engine engine(Scripts{{"main", "@bg_anim 2,A01,A02,>0110\n!V001=1\n"}}, ThreeFrames());
  ASSERT_TRUE(engine.Start().ok);
  std::string error;
  // The command starts at 20 ms; entries are 2 x 30 ms apart.
  ASSERT_TRUE(engine.platform.LoadInputText(
      "50 snapshot a\n110 snapshot b\n170 snapshot c\n230 snapshot d\n", &error));
  engine.RunUntil(400);
  std::vector<int> shown;
  for (const HeadlessSnapshot& shot : engine.platform.TakeSnapshots()) {
    shown.push_back(FrameOnScreen(shot.screen));
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 2, 1}));
  EXPECT_FALSE(BackgroundAnimationRuns(*engine.form));
  EXPECT_FALSE(engine.form->text.saved.shown);
  EXPECT_EQ(engine.form->vars.V[1], 1);
}

TEST(BackgroundAnimation, EndMakesTheFrameShownLastTheBackground) {
  Engine engine(Scripts{{"main", "@bg_anim 3,A01,A02,A03\n文字\n\\\n@bg_anim END\n次\n\\\n"}},
                ThreeFrames());
  ASSERT_TRUE(engine.Start().ok);
  std::string error;
  ASSERT_TRUE(engine.platform.LoadInputText("250 click 400 300\n", &error));
  engine.RunUntil(249);
  // Taken one millisecond before the click that lets the script go on to END, this is the frame
  // the background must become.
  const int last = FrameOnScreen(engine.platform.Screen());
  engine.RunUntil(600);
  const TForm1& f = *engine.form;
  EXPECT_FALSE(BackgroundAnimationRuns(f));
  EXPECT_EQ(f.layers.saved.background_name, "A0" + std::to_string(last));
  EXPECT_EQ(testing::PixelAt(f.screens.background, 400, 590), kColours[last - 1])
      << "the frame's own pixels under the window";
  EXPECT_EQ(testing::PixelAt(f.screens.scene, 10, 10), kColours[last - 1]);
  EXPECT_EQ(FrameOnScreen(engine.platform.Screen()), last) << "it stays";
  EXPECT_EQ(engine.Row(1), "  次");
}

// A window of 800x150 at the bottom with a half-transparent white skin.
Engine WindowGame(const char* background, const char* frames) {
  Pictures pictures = ThreeFrames();
  Picture skin = SolidPicture(800, 300, {255, 255, 255});  // colour rows over opacity rows
  // The lower 150 rows of the skin hold opacity 128, about half. Both halves match the window
  // height of 150 set below, which covers screen rows 450 to 599.
  for (int y = 150; y < 300; ++y) std::fill_n(skin.Row(y), 800 * 3, std::uint8_t{128});
  pictures["sys_tw"] = skin;
  const std::string config = std::string(testing::kTestConfig) +
                             "TXW_SIZE_X:800\nTXW_SIZE_Y:150\nTXW_OFS_X:0\nTXW_OFS_Y:450\n";
  return Engine(Scripts{{"_config", config},
                        {"main", std::string("@gra ") + background + ",4\n@bg_anim 3," + frames +
                                     "\n文字だよ\n\\\n"}},
                pictures);
}

// The two games use the same pair of pictures with the backgrounds swapped, so the display of one
// is the expected picture for the other's second frame. Comparing whole pixel buffers covers skin
// and text together.
TEST(BackgroundAnimation, EveryFrameCarriesTheWindowAndItsText) {
  // Each frame looks as the display would with that frame's picture as the background.
  Engine first = WindowGame("A01", "A01,A02");
  Engine second = WindowGame("A02", "A02,A01");
  for (Engine* engine : {&first, &second}) {
    ASSERT_TRUE(engine->Start().ok);
    engine->RunUntil(400);
    ASSERT_EQ(engine->form->bg_anim.frames.size(), 2u);
    ASSERT_EQ(engine->Row(1), "  文字だよ");
  }
  const BackgroundAnimation& a = first.form->bg_anim;
  const BackgroundAnimation& b = second.form->bg_anim;
  EXPECT_TRUE(a.frames[0].picture.pixels == first.form->screens.display.pixels);
  EXPECT_TRUE(a.frames[1].picture.pixels == second.form->screens.display.pixels);
  EXPECT_TRUE(b.frames[1].picture.pixels == first.form->screens.display.pixels);
  // Row 500 lies inside the window, where the white skin lightens the frame's green. The
  // clean_window copy must still hold the plain green.
  EXPECT_NE(testing::PixelAt(a.frames[1].picture, 10, 500), kColours[1]) << "the window is there";
  EXPECT_EQ(testing::PixelAt(a.frames[1].clean_window, 10, 50), kColours[1]);
}

}  // namespace
}  // namespace tsumugi
