/*
 * Runs small games of a few script lines and checks how passes, timer ticks, input and dialogs
 * move the engine on. A test builds a harness engine, calls Start, lets time pass, then reads or
 * changes the state in `form`. RunFor adds to the present time and RunUntil names an absolute one,
 * so a wait is checked by adding up the runs before it. Input is queued on the platform, or
 * handlers such as OnCloseRequest are called directly.
 */
#include "shell/frame_loop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/system_variables.h"
#include "script/script_store.h"
#include "shell/game_start.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;

TEST(FrameLoop, PassesArePacedToTwentyAndTicksToFiftyFiveMilliseconds) {
  // A lone page wait keeps the script parked while the counters move: 1100 / 20 gives 55 passes
  // and 1100 / 55 - 1 gives 19 ticks.
  Engine engine(Scripts{{"main", "\\\n"}});
  ASSERT_TRUE(engine.Start().ok);
  engine.RunUntil(1100);
  EXPECT_EQ(engine.form->frame_counter, 1100u / 20u);
  // The timer's first tick comes 55 ms after start-up: 55, 110, ... 1045.
  EXPECT_EQ(engine.form->tick_counter, 1100u / 55u - 1);
}

TEST(FrameLoop, FirstPassStartsMainAndTheFirstPageWaitsForAClick) {
  Engine engine(Scripts{{"main", "一頁目\n\\\n二頁目\n\\\n"}});
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(2000);
  TForm1& f = *engine.form;
  EXPECT_EQ(f.script.saved.current_script_name, "main");
  EXPECT_EQ(engine.Row(1), "  一頁目");
  EXPECT_EQ(f.script.saved.wait_state, kWaitPage);
  engine.platform.QueueClick(engine.platform.Now() + 10, 400, 300);
  engine.RunFor(2000);
  EXPECT_EQ(engine.Row(1), "  二頁目");
  EXPECT_EQ(f.script.saved.wait_state, kWaitPage);
}

TEST(FrameLoop, SkipModeClearsPageWaitsWithANewPageAndLineWaitsWithout) {
  Engine engine(Scripts{{"main", "\\\n"}});
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(100);
  TForm1& f = *engine.form;
  // With the runner off, AppIdle cannot run on into the script after clearing a wait, so the
  // checks see the work of skip mode alone.
  f.script.saved.runner_enabled = false;
  f.script.skip_mode = 1;
  for (int wait : {kWaitPage, kWaitPageTilde, kWaitPlus, kWaitLine}) {
    // The mark is put back for each kind of wait: a new page wipes the cell to 0, while a line
    // wait must leave the 'x' standing.
    f.text.saved.page.chars[1][2] = 'x';
    f.script.saved.wait_state = wait;
    AppIdle(f);
    EXPECT_EQ(f.script.saved.wait_state, kWaitNone) << wait;
    EXPECT_EQ(f.text.saved.page.chars[1][2], wait == kWaitLine ? 'x' : 0) << wait;
  }
}

TEST(FrameLoop, RunnerWaitsWhileAnythingIsPendingButTheRandomGeneratorAdvances) {
  Engine engine(Scripts{{"main", "a\nb\nc\n"}});
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(40);
  TForm1& f = *engine.form;
  struct Pending {
    const char* what;
    void (*set)(TForm1&);
  };
  const Pending pending[] = {
      {"choice", [](TForm1& g) { g.choice.kind = 1; }},
      {"tick wait", [](TForm1& g) { g.script.saved.tick_wait = 3; }},
      {"wait state", [](TForm1& g) { g.script.saved.wait_state = kWaitLine; }},
      {"voice wait", [](TForm1& g) { g.script.voice_wait = true; }},
      {"runner hold", [](TForm1& g) { g.script.runner_hold = -1; }},
  };
  for (const Pending& p : pending) {
    // All five blockers are cleared first, so that the one set by the entry is the only reason for
    // the runner to stand still.
    f.choice.kind = 0;
    f.script.saved.tick_wait = 0;
    f.script.saved.wait_state = kWaitNone;
    f.script.voice_wait = false;
    f.script.runner_hold = 0;
    p.set(f);
    const int offset = f.script.saved.read_offset;
    std::ostringstream before;
    before << f.random;
    // The pass must leave the script position alone and still change the generator, whose printed
    // state is compared before and after.
    AppIdle(f);
    std::ostringstream after;
    after << f.random;
    EXPECT_EQ(f.script.saved.read_offset, offset) << p.what;
    EXPECT_NE(before.str(), after.str()) << p.what;
  }
}

TEST(FrameLoop, TickWaitCountsDownInTimerTicks) {
  Engine engine(Scripts{{"main", "a%5b\n"}});
  ASSERT_TRUE(engine.Start().ok);
  engine.form->settings.char_by_char = false;
  engine.RunFor(30);
  EXPECT_EQ(engine.Row(1), "  a");
  // %5 needs five ticks. This run ends at 30 + 220 = 250 ms with four gone (55 to 220); the next
  // ends at 415 ms, past the fifth at 275.
  engine.RunFor(4 * 55);
  EXPECT_EQ(engine.Row(1), "  a");
  engine.RunFor(3 * 55);
  EXPECT_EQ(engine.Row(1), "  ab");
}

TEST(FrameLoop, SleepHoldsTheRunnerForPassesOrUntilAClick) {
  Engine engine(Scripts{{"main", "@sleep 300\na\n@sleep 10\nb\n"}});
  ASSERT_TRUE(engine.Start().ok);
  engine.form->settings.char_by_char = false;
  // Five passes reach 100 ms, inside the 300 ms sleep; ten more reach 300 ms, by which time the
  // line after it is shown.
  engine.RunFor(20 * 5);
  EXPECT_EQ(engine.Row(1), "");
  engine.RunFor(20 * 10);
  EXPECT_EQ(engine.Row(1), "  a");
  // The second sleep leaves runner_hold at -1, a hold that 5000 ms of passes do not count down;
  // the click ends it and kCutShort reads 1.
  engine.RunFor(5000);
  EXPECT_EQ(engine.Row(2), "");
  EXPECT_EQ(engine.form->script.runner_hold, -1);
  engine.platform.QueueClick(engine.platform.Now(), 10, 10);
  engine.RunFor(100);
  EXPECT_EQ(engine.Row(2), "  b");
  EXPECT_EQ(engine.form->vars.S[sys::kCutShort], 1);
}

// Sleeps through idle passes as the window does, waking early at any of `wakes`: input, or
// the end of a run, which the passes must not sleep past to compare.
class WakingPlatform : public HeadlessPlatform {
 public:
  // Sleeps to the nearest wake strictly ahead, or for the full time if none is nearer. At 380 with
  // ms = 55 the sleep would end at 435, but a wake at 400 cuts it to 20 ms. A wake equal to Now()
  // must not count, since it would shorten the sleep to nothing.
  bool SleepUntilInput(std::uint32_t ms) override {
    std::uint32_t until = Now() + ms;
    for (std::uint32_t wake : wakes) {
      if (wake > Now() && wake < until) until = wake;
    }
    Sleep(until - Now());
    ++sleeps;
    return true;
  }
  std::vector<std::uint32_t> wakes;
  int sleeps = 0;
};

// Prints the generator's state, so that two engines can be compared without drawing a number and
// thereby changing it.
std::string RandomState(const TForm1& f) {
  std::ostringstream state;
  state << f.random;
  return state.str();
}

TEST(FrameLoop, IdlePassesSleptThroughCountAndDrawAsIfEachHadRun) {
  // A sleep of passes, a wait of five ticks, a page waiting for a click, then a random number.
  const Scripts scripts{{"main", "@sleep 300\na%5b\\\n@calc V001=R1000000\n二頁目\\\n"}};
  Engine each_pass(scripts);
  testing::BasicEngine<WakingPlatform> sleeping(scripts);
  ASSERT_TRUE(each_pass.Start().ok);
  ASSERT_TRUE(sleeping.Start().ok);
  const auto same = [&](const char* when) {
    const TForm1& a = *each_pass.form;
    const TForm1& b = *sleeping.form;
    EXPECT_EQ(a.frame_counter, b.frame_counter) << when;
    EXPECT_EQ(a.tick_counter, b.tick_counter) << when;
    EXPECT_EQ(RandomState(a), RandomState(b)) << when;
    EXPECT_EQ(a.vars.V[1], b.vars.V[1]) << when;
    EXPECT_EQ(each_pass.Row(1), sleeping.Row(1)) << when;
    EXPECT_EQ(each_pass.platform.Now(), sleeping.platform.Now()) << when;
  };
  // 400, 3000 and 5000 are the ends of the runs below and 3037 is the click. Without them a sleep
  // could carry the clock past a point where the two engines are compared.
  sleeping.platform.wakes = {400, 3000, 3037, 5000};
  each_pass.RunUntil(400);
  sleeping.RunUntil(400);
  same("after the sleep");
  each_pass.RunUntil(3000);
  sleeping.RunUntil(3000);
  same("waiting for the click");
  EXPECT_EQ(sleeping.Row(1), "  ab");
  // Most passes were slept through: a sleep spans the passes up to the next tick.
  EXPECT_GT(sleeping.platform.sleeps, 40);
  // 3000 / 20 is 150 passes, so fewer than 75 sleeps means that a sleep covers more than two
  // passes on average.
  EXPECT_LT(sleeping.platform.sleeps, 3000 / 20 / 2);

  // A click between two passes is taken on the pass after it, as without the sleeps.
  each_pass.platform.QueueClick(3037, 400, 300);
  // Passes fall on multiples of 20, so the click at 3037 is due on the pass at 3040.
  sleeping.platform.QueueClick(3037, 400, 300);
  each_pass.RunUntil(5000);
  sleeping.RunUntil(5000);
  same("after the click");
  EXPECT_EQ(sleeping.Row(1), "  二頁目");
  // Equal values could also both be unassigned; a nonzero V001 shows that the @calc line ran.
  EXPECT_NE(sleeping.form->vars.V[1], 0);
}

TEST(Startup, MissingScriptArchiveShowsTheErrorAndClosesWithoutRunningAScript) {
  // An archive whose index cannot be read is as good as missing.
  struct Case {
    const char* label;
    bool with_pictures;
    const char* replaced;  // the archive given these bytes, or nullptr
    const char* bytes;     // nullptr: the archive is removed
    const char* archive;   // named in the box
  };
  const Case cases[] = {
      {"no script archive", true, "kv_data.kvl", nullptr, "kv_data.kvl"},
      {"empty script archive", true, "kv_data.kvl", "", "kv_data.kvl"},
      {"garbage script archive", true, "kv_data.kvl", "\xFF\xFF\xFF\x7Fgarbage", "kv_data.kvl"},
      {"no picture archive", false, nullptr, nullptr, "kv_gra.kvl"},
      {"empty picture archive", true, "kv_gra.kvl", "", "kv_gra.kvl"},
  };
  for (const Case& c : cases) {
    Engine engine(Scripts{{"main", "x\n"}}, c.with_pictures);
    if (c.replaced != nullptr) {
      // The archive is written anew only when bytes are given. The temporary stream closes at the
      // end of its statement, so the file is complete before Start.
      std::filesystem::remove(engine.dir() / c.replaced);
      if (c.bytes != nullptr) std::ofstream(engine.dir() / c.replaced) << c.bytes;
    }
    // Start itself succeeds; the unreadable archive comes up in the first pass, which shows the
    // box and closes. The frame counter therefore stays at 1, though 1000 ms would hold 50 passes.
    ASSERT_TRUE(engine.Start().ok);
    engine.RunFor(1000);
    ASSERT_EQ(engine.platform.MessageBoxes().size(), 1u) << c.label;
    EXPECT_EQ(engine.platform.MessageBoxes()[0],
              "Error!: ゲームデータを読み込めません。\n" + engine.dir().string() + ": " + c.archive)
        << c.label;
    EXPECT_TRUE(engine.form->closed) << c.label;
    EXPECT_EQ(engine.form->exit_code, 1) << c.label;
    EXPECT_EQ(engine.form->script.saved.script_size, 0) << c.label;
    EXPECT_EQ(engine.form->frame_counter, 1u) << c.label;
  }
}

TEST(Startup, ANonNumericConfigValueStopsStartUpNamingKeyAndLine) {
  Engine engine(Scripts{{"main", "x\n"}, {"_config", "TITLE:t\n\nTX_OFS_X:12a\n"}});
  const StartupResult result = engine.Start();
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("TX_OFS_X"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find('3'), std::string::npos) << result.error;
}

TEST(Startup, InitialValuesAndCaption) {
  Engine engine(Scripts{{"main", "x\n"}});
  ASSERT_TRUE(engine.Start().ok);
  const TForm1& f = *engine.form;
  EXPECT_EQ(engine.platform.Caption(), "テスト");
  EXPECT_EQ(f.vars.S[sys::kSaveLoadLock], 3);
  EXPECT_EQ(f.vars.S[sys::kLastAutoSpeed], 5);
  EXPECT_EQ(f.vars.S[sys::kSpeakerColour], 0xFFFFFF);
  EXPECT_TRUE(f.start_request);
  EXPECT_FALSE(f.text.saved.shown);
}

TEST(Shutdown, CloseAsksAndOnlyOkCloses) {
  Engine engine(Scripts{{"main", "\\\n"}});
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(100);
  // No answer is queued, so the question ends without consent and the game goes on with its runner
  // enabled.
  engine.platform.QueueClose(engine.platform.Now());
  engine.RunFor(100);
  EXPECT_FALSE(engine.form->closed);
  ASSERT_EQ(engine.platform.MessageBoxes().size(), 1u);
  EXPECT_EQ(engine.platform.MessageBoxes()[0], "テスト: ゲームを終了しますか？");
  EXPECT_TRUE(engine.form->script.saved.runner_enabled);
  engine.platform.QueueAnswer(true);
  engine.platform.QueueClose(engine.platform.Now());
  engine.RunFor(100);
  EXPECT_TRUE(engine.form->closed);
}

TEST(Shutdown, CloseDuringAnEffectLoopIsRefusedAndLeftAsAnAbortRequest) {
  Engine engine(Scripts{{"main", "\\\n"}});
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(100);
  // With this flag set, a close only leaves a note in abort_request: no question is asked and the
  // form stays open.
  engine.form->guards.effect_loop = true;
  engine.form->OnCloseRequest();
  EXPECT_FALSE(engine.form->closed);
  EXPECT_EQ(engine.form->guards.abort_request, kAbortClose);
  EXPECT_TRUE(engine.platform.MessageBoxes().empty());
  // A click during the loop only leaves its own request.
  engine.form->guards.abort_request = kAbortNone;
  engine.form->OnMouseDown(MouseButton::kLeft, 1, 1);
  EXPECT_EQ(engine.form->guards.abort_request, kAbortClick);
}

TEST(DroppedFile, ADotSFileRestartsAtThatScript) {
  Engine engine(Scripts{{"main", "\\\n"}, {"CHAPTER2", "第二章\n"}});
  ASSERT_TRUE(engine.Start().ok);
  engine.form->settings.char_by_char = false;
  engine.RunFor(100);
  // The folder and the .s ending are dropped and the case is ignored, so chapter2.s selects
  // CHAPTER2. The .png below must change nothing.
  engine.form->OnFileDropped("/home/author/scripts/chapter2.s");
  EXPECT_EQ(engine.form->script.saved.current_script_name, "CHAPTER2");
  engine.form->OnFileDropped("/tmp/picture.png");
  EXPECT_EQ(engine.form->script.saved.current_script_name, "CHAPTER2");
  // A pending wait would hold the runner, so it is cleared by hand before the new script is given
  // time to run.
  engine.form->script.saved.wait_state = kWaitNone;
  engine.RunFor(100);
  EXPECT_EQ(engine.Row(1), "  第二章");
}

}  // namespace
}  // namespace tsumugi
