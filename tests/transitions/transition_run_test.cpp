/*
 * Drives transitions on the engine's virtual clock, so that running times can be compared to the
 * millisecond. The fixture's tests call the drawing functions directly on an engine prepared in
 * SetUp, while the PictureTransitions tests go through picture commands or whole scripts, where a
 * click or close request made during a transition gets its answer. A transition runs its own loop
 * and returns only when it is over, so clicks, closes and answers have to be queued before the
 * call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/system_variables.h"
#include "graphics/picture_commands.h"
#include "graphics/transition.h"
#include "script/command_table.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::NoisePicture;
using testing::Pictures;
using testing::Scripts;
using testing::SolidPicture;

// An engine with two different pictures ready: the old one on the screen and in the saved
// display, the new one in the display buffer.
class TransitionRun : public ::testing::Test {
 protected:
  // The form is used only after Start has succeeded; a failed ASSERT here keeps the test body from
  // running. The two noise pictures have different seeds, so ScreenShowsNew cannot hold before a
  // transition has drawn.
  void SetUp() override {
    ASSERT_TRUE(engine.Start().ok);
    f().screens.saved_display = NoisePicture(800, 600, 1);
    f().screens.display = NoisePicture(800, 600, 2);
    f().PB = f().screens.saved_display;
  }
  TForm1& f() { return *engine.form; }

  // Runs transition n and returns the virtual milliseconds it took.
  std::uint32_t Run(int n) {
    // The clock is virtual, so the difference is the time the transition waited, not how long the
    // machine took to draw.
    const std::uint32_t start = engine.platform.Now();
    RunTransition(f(), n);
    return engine.platform.Now() - start;
  }
  // Compares the form's picture and the platform's screen separately: a last frame that was drawn
  // but never presented would fail the second half.
  bool ScreenShowsNew() const {
    return engine.form->PB.pixels == engine.form->screens.display.pixels &&
           std::ranges::equal(engine.platform.Screen(), engine.form->screens.display.pixels);
  }

  // The script is empty, which leaves the drawing to the test's own calls.
  Engine engine{Scripts{{"main", ""}}};
};

// The expected time is frames times period. Transition 3 at speed 16 goes through the weights 0 to
// 256 by 1, which makes 257 frames of 20 ms, or 5140 ms; at speed 0 it has 65 frames of 8 ms, or
// 520 ms.
struct DurationCase {
  int number;
  int speed;  // S016
  std::uint32_t ms;
};

// Durations worked out from each effect's steps and the speed table row (step, period, T):
// every frame of a loop is followed by its wait, then the new picture is shown.
constexpr DurationCase kDurations[] = {
    {-5, 0, 17 * 10},  // the short cross-fade 1: weights 0..256 by 16, every 10 ms
    {1, 0, 17 * 10},     {2, 0, 33 * 15},  {3, 0, 65 * 8},   {3, 1, 9 * 4},    {3, 16, 257 * 20},
    {4, 0, 0},           {5, 0, 127 * 8},  {6, 0, 70 * 20},  {6, 13, 70 * 80}, {7, 0, 75 * 20},
    {8, 0, 116 * 20},    {9, 0, 60 * 10},  {10, 0, 80 * 6},  {11, 0, 57 * 20}, {12, 0, 20 * 60},
    {13, 0, 135 * 20},   {14, 0, 50 * 20}, {15, 0, 99 * 20}, {16, 0, 47 * 20}, {17, 0, 64 * 40},
    {17, 2, 8 * 4},      {18, 0, 12 * 40}, {19, 0, 40 * 20}, {20, 0, 31 * 20}, {21, 0, 31 * 20},
    {22, 0, 31 * 20},    {23, 0, 0},       {127, 0, 0},      {128, 0, 17 * 8}, {5000, 0, 129 * 39},
    {6400, 0, 257 * 25},
};

TEST_F(TransitionRun, EveryNumberEndsOnTheNewPictureAfterItsPacedDuration) {
  for (const DurationCase& c : kDurations) {
    SCOPED_TRACE("transition " + std::to_string(c.number) + " speed " + std::to_string(c.speed));
    // One engine serves all the cases, and the case before left the new picture showing. Without
    // this reset ScreenShowsNew would hold even if the transition drew nothing.
    f().PB = f().screens.saved_display;
    // Set again for each case, since every transition puts the speed back to 0.
    f().vars.S[sys::kTransitionSpeed] = c.speed;
    EXPECT_EQ(Run(c.number), c.ms);
    EXPECT_TRUE(ScreenShowsNew());
    EXPECT_EQ(f().vars.S[sys::kTransitionSpeed], 0) << "the speed applies to one transition only";
    EXPECT_EQ(f().vars.S[sys::kCutShort], 0);
    EXPECT_FALSE(f().guards.effect_loop);
    EXPECT_FALSE(f().guards.modal_lock);
  }
}

TEST_F(TransitionRun, TransitionZeroDrawsNothingButEndsTheSpeed) {
  f().vars.S[sys::kTransitionSpeed] = 16;
  EXPECT_EQ(Run(0), 0u);
  // The old picture must still be there: number 0 leaves the display buffer unshown, unlike 4,
  // which also takes no time but does show it.
  EXPECT_EQ(f().PB.pixels, f().screens.saved_display.pixels);
  EXPECT_EQ(f().vars.S[sys::kTransitionSpeed], 0);
  EXPECT_FALSE(f().guards.effect_loop);
}

TEST_F(TransitionRun, FastGraphicsAndSkipModeCutEveryTransition) {
  for (const bool skip : {false, true}) {
    // Each pass turns on exactly one of the two reasons to cut, fast graphics first and then skip
    // mode, so neither can hide a failure of the other.
    f().settings.GMode = skip ? 0 : 1;
    f().script.skip_mode = skip ? 1 : 0;
    for (const int n : {1, 3, 6, 17, 5000}) {
      f().PB = f().screens.saved_display;
      EXPECT_EQ(Run(n), 0u) << n << (skip ? " in skip mode" : " in fast mode");
      EXPECT_TRUE(ScreenShowsNew()) << n;
    }
  }
}

TEST_F(TransitionRun, AClickEndsItOnTheNewPictureAndMarksCatalogueEffects) {
  for (int n = 1; n <= 23; ++n) {
    if (n == 4) continue;  // a cut has no frame to click into
    // 23 takes no time either, as the table of durations shows, so its turn goes to 128, which has
    // frames to click into.
    const int number = n == 23 ? 128 : n;
    SCOPED_TRACE("transition " + std::to_string(number));
    f().PB = f().screens.saved_display;
    engine.platform.QueueClick(engine.platform.Now() + 30, 10, 10);
    // The click is seen at the pump after it, at most two frame intervals (of 60 ms) later.
    EXPECT_LE(Run(number), 30u + 2 * 60u);
    EXPECT_TRUE(ScreenShowsNew());
    // Only 5 to 22 record that they were cut short; the fades 1 to 3 and 128 end early as well but
    // leave the mark at 0.
    EXPECT_EQ(f().vars.S[sys::kCutShort], number >= 5 && number <= 22 ? 1 : 0);
    EXPECT_EQ(f().guards.abort_request, kAbortClick) << "left for the command to answer";
    EXPECT_FALSE(f().guards.effect_loop);
  }
}

TEST_F(TransitionRun, AnEarlierCutShortIsForgottenByTheNextTransition) {
  engine.platform.QueueClick(engine.platform.Now() + 30, 10, 10);
  Run(6);
  ASSERT_EQ(f().vars.S[sys::kCutShort], 1);
  // 1400 ms is the full 70 frames of 20 ms, so nothing left over from the first click, neither the
  // mark nor the abort request, may shorten the second run.
  EXPECT_EQ(Run(6), 1400u);
  EXPECT_EQ(f().vars.S[sys::kCutShort], 0);
}

TEST_F(TransitionRun, FadesOfTheOtherScreens) {
  const std::uint32_t start = engine.platform.Now();
  CrossFade(f(), 24, 40);
  // Steps of 24 from 0 stay within 256 up to 240, which makes 11 weights of 40 ms each, or 440 ms.
  // The last weight is short of 256, so the new picture has to be shown after the loop.
  EXPECT_EQ(engine.platform.Now() - start, 11u * 40u);
  EXPECT_TRUE(ScreenShowsNew());
  EXPECT_FALSE(f().guards.effect_loop);

  // The sepia fade ignores clicks: weights 48..248 by 8, every 20 ms.
  f().PB = f().screens.saved_display;
  // The click falls 30 ms into a fade of 26 * 20 = 520 ms, so the exact full time below proves
  // that it was ignored.
  engine.platform.QueueClick(engine.platform.Now() + 30, 10, 10);
  const std::uint32_t fade_start = engine.platform.Now();
  ShortFade(f());
  EXPECT_EQ(engine.platform.Now() - fade_start, 26u * 20u);
  EXPECT_TRUE(ScreenShowsNew());
}

TEST_F(TransitionRun, WaitUntilSleepsOnlyForwards) {
  const std::uint32_t now = engine.platform.Now();
  WaitUntil(f(), now + 35);
  EXPECT_EQ(engine.platform.Now(), now + 35);
  // This moment is already 35 ms in the past. Taken as an unsigned difference it would wrap round
  // to a wait of about 49 days, so it has to return at once.
  WaitUntil(f(), now);
  EXPECT_EQ(engine.platform.Now(), now + 35);
}

TEST_F(TransitionRun, NovelModeStartsTheNextTransitionFromWhatItShowed) {
  // SetUp made the two buffers differ, so their being equal afterwards means the transition copied
  // the picture it showed into the saved display, where the next one starts.
  f().vars.S[sys::kNovelMode] = 1;
  Run(4);
  EXPECT_EQ(f().screens.saved_display.pixels, f().screens.display.pixels);
}

TEST_F(TransitionRun, AMaskWipeWithASmallMaskEndsOnTheNewPicture) {
  // The mask covers only part of an 800 by 600 screen. Its size may change neither the 127 frames
  // of 8 ms nor the final picture.
  f().screens.wipe_mask = NoisePicture(100, 50, 3);
  EXPECT_EQ(Run(5), 127u * 8u);
  EXPECT_TRUE(ScreenShowsNew());
}

// Scripts on the frame loop.

TEST(PictureTransitions, FadeInUsesItsSpeedForOneTransition) {
  Engine engine(Scripts{{"main", ""}}, Pictures{{"A01", SolidPicture(800, 600, {1, 2, 3})}});
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;
  char fade[] = "16";
  std::uint32_t start = engine.platform.Now();
  CmdFadein(f, fade);
  EXPECT_EQ(engine.platform.Now() - start, 257u * 20u);  // step 1 every 20 ms
  char gra[] = "A01,3";
  start = engine.platform.Now();
  CmdGra(f, gra);
  // 65 frames of 8 ms is transition 3 at speed 0: the 16 given to the fade-in was used up by it
  // and does not slow this one to 5140 ms.
  EXPECT_EQ(engine.platform.Now() - start, 65u * 8u);
  EXPECT_EQ(testing::PixelAt(f.PB, 400, 300), (testing::Bgr{1, 2, 3}));
}

TEST(PictureTransitions, FadeOutEndsOnBlack) {
  Engine engine(Scripts{{"main", ""}});
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;
  f.screens.display = SolidPicture(800, 600, {200, 200, 200});
  f.screens.background = f.screens.display;
  char fade[] = "4";
  const std::uint32_t start = engine.platform.Now();
  CmdFadeout(f, fade);
  // 17 weights, 0 to 256 by 16, make 136 ms.
  EXPECT_EQ(engine.platform.Now() - start, 17u * 8u);  // step 16 every 8 ms
  EXPECT_EQ(testing::PixelAt(f.PB, 10, 10), (testing::Bgr{0, 0, 0}));
  EXPECT_EQ(f.layers.saved.background_name, "S000");
}

TEST(PictureTransitions, AClickDuringGraShowsThePictureAndMakesTheRunnerYield) {
  Engine engine(Scripts{{"main", ""}}, Pictures{{"A01", SolidPicture(8, 8, {1, 2, 3})}});
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;
  // Uncut, transition 6 would last 1400 ms, so a clock still below 200 afterwards shows that the
  // click ended it.
  engine.platform.QueueClick(engine.platform.Now() + 100, 10, 10);
  char gra[] = "A01,6";
  EXPECT_EQ(CmdGra(f, gra), kYield);
  EXPECT_LT(engine.platform.Now(), 200u);
  EXPECT_EQ(testing::PixelAt(f.PB, 4, 4), (testing::Bgr{1, 2, 3}));
  EXPECT_EQ(f.vars.S[sys::kCutShort], 1);
  // RunTransition leaves the click's request standing; the command answers it by yielding and
  // clears it, with no question to the player.
  EXPECT_EQ(f.guards.abort_request, kAbortNone);
  EXPECT_TRUE(engine.platform.MessageBoxes().empty());
}

// A close request during @gra's transition asks whether to quit once the picture is shown.
TEST(PictureTransitions, CloseDuringGraAsksToQuit) {
  for (const bool quit : {true, false}) {
    Engine engine(
        Scripts{{"main", "@gra A01,6\n@gra A02,4\n"}},
        Pictures{{"A01", SolidPicture(8, 8, {9, 9, 9})}, {"A02", SolidPicture(8, 8, {7, 7, 7})}});
    ASSERT_TRUE(engine.Start().ok);
    // 300 ms falls inside the first transition, which lasts 1400 ms. The answer is queued
    // beforehand because the question comes up while RunUntil is running.
    engine.platform.QueueClose(300);
    engine.platform.QueueAnswer(quit);
    engine.RunUntil(4000);
    TForm1& f = *engine.form;
    // Exactly one question: the request is cleared when answered, so the second @gra does not ask
    // again.
    ASSERT_EQ(engine.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(engine.platform.MessageBoxes()[0], "確認: ゲームを終了しますか？");
    EXPECT_EQ(f.closed, quit);
    EXPECT_EQ(f.guards.abort_request, kAbortNone);
    if (!quit) {
      EXPECT_TRUE(f.script.saved.runner_enabled);
      EXPECT_EQ(f.layers.saved.background_name, "A02") << "the game goes on after Cancel";
    }
  }
}

TEST(PictureTransitions, CloseDuringAnotherPictureCommandIsNotLost) {
  Engine engine(Scripts{{"main", "@bg A01,6\n"}}, Pictures{{"A01", SolidPicture(8, 8, {9, 9, 9})}});
  ASSERT_TRUE(engine.Start().ok);
  // The close again comes in the middle of a 1400 ms transition, this time under @bg. The request
  // has to outlive the command until the question is asked.
  engine.platform.QueueClose(300);
  engine.platform.QueueAnswer(true);
  engine.RunUntil(4000);
  ASSERT_EQ(engine.platform.MessageBoxes().size(), 1u);
  EXPECT_TRUE(engine.form->closed);
}

}  // namespace
}  // namespace tsumugi
