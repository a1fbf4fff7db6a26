// @anim and @animq on the virtual clock: which frame shows when, the last picture, the cut.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/system_variables.h"
#include "support/animation_fixture.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::FrameSpec;
using testing::MakeAnimation;
using testing::Scripts;
using testing::SolidPicture;

constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kGreen{0, 255, 0};
constexpr Bgr kBlue{255, 0, 0};
constexpr Bgr kGrey{128, 128, 128};
constexpr Bgr kWhite{255, 255, 255};

// JPEG at full quality keeps solid colours within a few levels.
bool Near(Bgr a, Bgr b) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(a[c] - b[c]) > 4) return false;
  }
  return true;
}

Bgr ScreenPixel(const std::vector<std::uint8_t>& screen, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)) * 3;
  return {screen[at], screen[at + 1], screen[at + 2]};
}

std::vector<FrameSpec> Keys(std::vector<Bgr> colours, int size) {
  std::vector<FrameSpec> frames;
  for (const Bgr c : colours) frames.push_back({kKeyFrame, SolidPicture(size, size, c)});
  return frames;
}

// The game with `script` and one animation CLIP; the snapshots of `input`.
std::vector<HeadlessSnapshot> RunClip(Engine& engine, const std::vector<std::uint8_t>& clip,
                                      const char* input, std::uint32_t until = 2000) {
  testing::WriteAnimationArchive(engine.dir(), {{"CLIP", clip}});
  EXPECT_TRUE(engine.Start().ok);
  std::string error;
  EXPECT_TRUE(engine.platform.LoadInputText(input, &error)) << error;
  engine.RunUntil(until);
  return engine.platform.TakeSnapshots();
}

TEST(AnimCommand, EachFrameShowsForItsDurationAndTheLastStays) {
  Engine engine(Scripts{{"main", "@anim CLIP,200,200,0\n!V001=1\n"}});
  // The runner starts the command at 20 ms; frames are due every 100 ms from then.
  const auto shots = RunClip(engine, MakeAnimation(Keys({kRed, kGreen, kBlue, kGrey}, 100), 100),
                             "70 snapshot a\n170 snapshot b\n270 snapshot c\n370 snapshot d\n");
  ASSERT_EQ(shots.size(), 4u);
  const Bgr expected[] = {kRed, kGreen, kBlue, kGrey};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Near(ScreenPixel(shots[i].screen, 250, 250), expected[i]));
    EXPECT_EQ(ScreenPixel(shots[i].screen, 150, 150), (Bgr{0, 0, 0})) << "outside the frame";
    EXPECT_EQ(nlohmann::json::parse(shots[i].state_json)["V"][1], 0) << "the script waits";
  }
  EXPECT_EQ(engine.form->vars.V[1], 1);
  EXPECT_TRUE(Near(testing::PixelAt(engine.form->screens.display, 250, 250), kGrey));
  EXPECT_FALSE(engine.form->guards.modal_lock);
  EXPECT_FALSE(engine.form->guards.menu_lock);
}

TEST(AnimCommand, PartialFramesPatchTheKeyFrameAndTheLastPictureIsRebuilt) {
  Engine engine(Scripts{{"main", "@anim CLIP 200 200 0\n"}});
  // The last frame is partial: drawn alone at the origin it would put blue at (205, 205).
  const auto shots = RunClip(engine,
                             MakeAnimation({{kKeyFrame, SolidPicture(100, 100, kRed)},
                                            {kRepeatFrame, Picture()},
                                            {kPartialFrame, SolidPicture(16, 16, kBlue), 40, 48}},
                                           100),
                             "270 snapshot end\n");
  ASSERT_EQ(shots.size(), 1u);
  for (const Picture* picture : {&engine.form->screens.display, &engine.form->PB}) {
    EXPECT_TRUE(Near(testing::PixelAt(*picture, 205, 205), kRed));
    EXPECT_TRUE(Near(testing::PixelAt(*picture, 248, 256), kBlue));
    EXPECT_TRUE(Near(testing::PixelAt(*picture, 290, 290), kRed));
  }
  EXPECT_TRUE(Near(ScreenPixel(shots[0].screen, 248, 256), kBlue));
}

TEST(AnimCommand, AClickCutsTheAnimationOnlyWhenSkipIsAllowed) {
  struct Case {
    const char* skip;
    int cut;
  };
  for (const Case c : {Case{"1", 1}, Case{"V002", 0}, Case{"V002+1", 1}}) {
    SCOPED_TRACE(c.skip);
    Engine engine(Scripts{{"main", std::string("@anim CLIP,0,0,") + c.skip + "\n!V001=1\n"}});
    // The click reaches the loop when it next processes messages (at frame 2, 220 ms); the cut
    // follows that frame's wait. Uncut, the animation lasts until 620 ms.
    const auto shots =
        RunClip(engine, MakeAnimation(Keys({kRed, kGreen, kBlue, kGrey, kRed, kGreen}, 50), 100),
                "150 click 400 300\n450 snapshot after\n", 1000);
    ASSERT_EQ(shots.size(), 1u);
    const auto state = nlohmann::json::parse(shots[0].state_json);
    EXPECT_EQ(state["S"][sys::kAnimationCut], c.cut);
    EXPECT_EQ(state["V"][1], c.cut) << "a cut animation lets the script go on at once";
    // Cut or not, the last frame ends on the screen.
    EXPECT_TRUE(Near(testing::PixelAt(engine.form->screens.display, 10, 10), kGreen));
  }
}

TEST(AnimCommand, DoubledFramesAreEnlargedOnASixteenthSecondSchedule) {
  Engine engine(Scripts{{"main", "@animq CLIP,300,300,0\n"}});
  // d = 15 stands for 66.666 ms a frame: frames at 20, 35, 101 and 168 ms.
  const auto shots =
      RunClip(engine, MakeAnimation(Keys({kRed, kGreen, kBlue, kGrey}, 10), 15, 10, 10),
              "70 snapshot one\n135 snapshot two\n300 snapshot end\n");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(Near(ScreenPixel(shots[0].screen, 318, 318), kGreen));
  EXPECT_TRUE(Near(ScreenPixel(shots[1].screen, 301, 301), kBlue));
  EXPECT_EQ(ScreenPixel(shots[1].screen, 321, 321), (Bgr{0, 0, 0})) << "20x20 at (300, 300)";
  EXPECT_TRUE(Near(ScreenPixel(shots[2].screen, 310, 310), kGrey));
  // The display stays white for the next transition.
  EXPECT_EQ(testing::PixelAt(engine.form->screens.display, 310, 310), kWhite);
}

TEST(AnimCommand, TheSecondArchiveIsSearchedAndAMissingNameDoesNothing) {
  Engine engine(Scripts{{"main", "@anim NONE,0,0,0\n!V001=1\n@anim CLIP,0,0,0\n!V002=1\n"}});
  testing::WriteAnimationArchive(engine.dir(), {{"CLIP", MakeAnimation(Keys({kBlue}, 20), 50)}},
                                 "kv_anim2.kvl");
  ASSERT_TRUE(engine.Start().ok);
  engine.RunUntil(500);
  EXPECT_EQ(engine.form->vars.V[1], 1);
  EXPECT_EQ(engine.form->vars.V[2], 1);
  EXPECT_TRUE(Near(testing::PixelAt(engine.form->PB, 5, 5), kBlue));
}

}  // namespace
}  // namespace tsumugi
