/*
 * Plays choices through a whole headless engine. StartGame builds an engine from script text, a
 * first RunFor brings the script to its choice, and input is then queued at times ahead of the
 * platform's clock, so that a later RunFor delivers it. Results are read from the script's
 * variables, the choice state and the pixels on the screen. The scripts give their bodies
 * different assignments, so the variables tell which body ran.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/system_variables.h"
#include "script/choice_state.h"
#include "shell/state_dump.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Pictures;
using testing::Scripts;

// Two plates of 400x30 at x 200..600: with two entries the first spans y 150..180, the second
// 200..230.
const std::string kConfig = std::string(testing::kTestConfig) +
                            "SELECT_Y_POS:200\nSELECT_Y_PITCH:50\nSELECT_EXPAND:20\nFONT_SIZE:20\n";

// The upper 30 rows are the colour and the lower 30 the mask, which is why a picture 60 high shows
// as a plate of 30.
Picture Plate(testing::Bgr colour) {
  Picture plate = testing::SolidPicture(400, 60, colour);
  for (int y = 30; y < 60; ++y) std::fill_n(plate.Row(y), plate.stride, 255);
  return plate;
}

// A mask of 255 keeps 255/256 of a plate's colour.
constexpr testing::Bgr kNormalOnScreen{9, 19, 29};
// Fractions are cut off: 200 x 255 / 256 is 199.2 and gives 199, 50 gives 49.
constexpr testing::Bgr kLitOnScreen{199, 99, 49};

Pictures PlatePictures() {
  return {{"sys_sw", Plate({10, 20, 30})}, {"sys_sw2", Plate({200, 100, 50})}};
}

// V003 is set after the closing brace, so it shows that the script left the construct, whichever
// body ran.
constexpr const char* kYesNo = "@select\n{Yes\n!V001=1\n{No\n!V002=1\n}\n!V003=1\n";

class Choices : public ::testing::Test {
 protected:
  // Replaces the engine of an earlier call, so a loop can start each case afresh; references taken
  // from f() before the call are then no longer valid. A main or _config in extra is overwritten.
  void StartGame(const std::string& main, const Scripts& extra = {}) {
    Scripts scripts = extra;
    scripts["main"] = main;
    scripts["_config"] = kConfig;
    engine_ = std::make_unique<Engine>(scripts, PlatePictures());
    ASSERT_TRUE(engine_->Start().ok);
  }
  TForm1& f() { return *engine_->form; }
  std::unique_ptr<Engine> engine_;
};

TEST_F(Choices, ClickingAPlateRunsItsBodyAndGoesOnAfterTheConstruct) {
  struct Case {
    int y;
    int v1, v2;
  };
  // 165 lies in the first plate's 150..180 and 215 in the second's 200..230.
  for (const Case& c : {Case{165, 1, 0}, Case{215, 0, 1}}) {
    SCOPED_TRACE(c.y);
    StartGame(kYesNo);
    engine_->RunFor(500);
    ASSERT_EQ(f().choice.kind, kChoiceSelect);
    ASSERT_EQ(f().choice.count, 2);
    // The plates are on the screen in their normal colour.
    EXPECT_EQ(testing::PixelAt(f().PB, 250, 152), kNormalOnScreen);
    engine_->platform.QueueClick(engine_->platform.Now() + 100, 400, c.y);
    engine_->RunFor(2000);
    EXPECT_EQ(f().choice.kind, kChoiceNone);
    EXPECT_EQ(f().vars.V[1], c.v1);
    EXPECT_EQ(f().vars.V[2], c.v2);
    EXPECT_EQ(f().vars.V[3], 1);
    // The screen under the plates is back.
    EXPECT_EQ(testing::PixelAt(f().PB, 250, 152), (testing::Bgr{0, 0, 0}));
  }
}

TEST_F(Choices, HoverShowsTheHighlightedPlateOnlyForTheEntryUnderThePointer) {
  StartGame(kYesNo);
  engine_->RunFor(500);
  engine_->platform.Queue(
      {.ms = engine_->platform.Now() + 10, .kind = ScriptedEventKind::kMove, .x = 300, .y = 205});
  engine_->RunFor(200);
  EXPECT_EQ(f().choice.hovered, 2);
  EXPECT_EQ(testing::PixelAt(f().PB, 250, 205), kLitOnScreen);
  EXPECT_EQ(testing::PixelAt(f().PB, 250, 155), kNormalOnScreen);
  // Between the plates' rows and outside their width nothing is hovered.
  engine_->platform.Queue(
      {.ms = engine_->platform.Now() + 10, .kind = ScriptedEventKind::kMove, .x = 650, .y = 205});
  // The y is still in the second plate's row, but x 650 is beyond its right edge at 600.
  engine_->RunFor(200);
  EXPECT_EQ(f().choice.hovered, 0);
  EXPECT_EQ(testing::PixelAt(f().PB, 250, 205), kNormalOnScreen);
}

TEST_F(Choices, PresetValuesChooseWithoutShowing) {
  struct Case {
    int preset;
    int v1, v2;
  };
  // A preset outside the entries chooses nothing and the script goes on after the construct.
  for (const Case& c : {Case{1, 1, 0}, Case{2, 0, 1}, Case{5, 0, 0}, Case{-1, 0, 0}}) {
    SCOPED_TRACE(c.preset);
    StartGame("!V010=" + std::to_string(c.preset) +
              "\n@select V010\n{Yes\n!V001=1\n{No\n!V002=1\n}\n!V003=1\n");
    // No input is queued, so a choice that waited for the player would still be open at the checks
    // below.
    engine_->RunFor(300);
    EXPECT_EQ(f().choice.kind, kChoiceNone);
    EXPECT_FALSE(f().guards.modal_lock);
    EXPECT_EQ(f().vars.V[1], c.v1);
    EXPECT_EQ(f().vars.V[2], c.v2);
    EXPECT_EQ(f().vars.V[3], 1);
  }
}

TEST_F(Choices, ConditionsHideEntriesAndTheFollowingMoveUp) {
  // Nothing sets F001, so Secret drops out. Open becomes entry 1 but keeps its own body, which
  // sets V002.
  StartGame("@select\n{(F001=1)Secret\n!V001=1\n{Open\n!V002=1\n}\n");
  engine_->RunFor(500);
  ASSERT_EQ(f().choice.count, 1);
  EXPECT_EQ(f().choice.entries[1].text, "Open");
  // One entry: its plate is the first, at 175..205.
  engine_->platform.QueueClick(engine_->platform.Now() + 10, 400, 190);
  engine_->RunFor(1000);
  EXPECT_EQ(f().vars.V[1], 0);
  EXPECT_EQ(f().vars.V[2], 1);
}

TEST_F(Choices, BreakonSelectStopsSkipAndAutoAtEverySelect) {
  for (int setting : {0, 1}) {
    SCOPED_TRACE(setting);
    StartGame(kYesNo);
    // These are set before the first RunFor so that they are in force when the script reaches the
    // select.
    f().settings.BreakonSelect = setting;
    f().vars.S[sys::kAutoSpeed] = 3;
    f().script.skip_mode = 1;
    engine_->RunFor(300);
    ASSERT_EQ(f().choice.kind, kChoiceSelect);
    EXPECT_EQ(f().script.skip_mode, setting == 1 ? 0 : 1);
    EXPECT_EQ(f().vars.S[sys::kAutoSpeed], setting == 1 ? 0 : 3);
  }
}

TEST_F(Choices, UpAndDownWalkThePlatesAndEnterChooses) {
  StartGame("@select\n{A\n!V001=1\n{B\n!V001=2\n{C\n!V001=3\n}\n");
  engine_->RunFor(500);
  HeadlessPlatform& p = engine_->platform;
  const std::uint32_t t = p.Now();
  ASSERT_TRUE(p.QueueKey(t + 10, "Down"));  // none -> the last
  ASSERT_TRUE(p.QueueKey(t + 20, "Up"));
  ASSERT_TRUE(p.QueueKey(t + 30, "Up"));
  ASSERT_TRUE(p.QueueKey(t + 40, "Up"));  // stays on the first
  // The first check falls while the walk is still under way; the next 100 ms let the remaining
  // keys through. From 3 the highlight goes to 2 and 1, and the last Up leaves it at 1.
  engine_->RunFor(35);
  EXPECT_EQ(f().choice.hovered, 2);
  engine_->RunFor(100);
  EXPECT_EQ(f().choice.hovered, 1);
  ASSERT_TRUE(p.QueueKey(p.Now() + 10, "Return"));
  engine_->RunFor(1000);
  EXPECT_EQ(f().vars.V[1], 1);
}

TEST_F(Choices, ReplayingARecordAnswersTheSelectAndSwitchesBackToRecording) {
  // The bodies add instead of setting, so a body that ran twice since the values were cleared
  // would show as 2. The script holds two selects but the test clicks once, at y 215 for B; the
  // second select has to get its answer from the record.
  const std::string select = "@select\n{A\n!V001=V001+1\n{B\n!V002=V002+1\n}\n";
  StartGame("@rec\n" + select + "!S161=2\n@rec\n" + select);
  engine_->RunFor(500);
  EXPECT_EQ(f().vars.S[sys::kChoiceRecord], 1);
  engine_->platform.QueueClick(engine_->platform.Now() + 10, 400, 215);
  engine_->RunFor(4000);
  EXPECT_EQ(f().choice.kind, kChoiceNone);
  // @rec clears the values; the second select was answered from the record.
  EXPECT_EQ(f().vars.V[2], 1);
  EXPECT_EQ(f().vars.V[1], 0);
  // Recording goes on after the replayed choice, which is not recorded twice.
  EXPECT_EQ(f().vars.S[sys::kChoiceRecord], 1);
  EXPECT_EQ(f().vars.S[sys::kRecordedChoices], 1);
  // Equal to the number of recorded choices: the record has been used up.
  EXPECT_EQ(f().vars.S[sys::kReplayPosition], 1);
}

TEST_F(Choices, ClickMapAreasConditionsAndTimedChoice) {
  const Scripts map = {{"map",
                        ":ROOM\n2\ndoor,100,100,200,200\nwindow,300,100,400,200\n"
                        ":TIMED\n2\na,0,0,50,50\nb,60,0,90,50\n"}};
  struct Case {
    const char* name;
    std::string script;
    int click_x;  // 0: no click
    std::uint32_t run_ms;
    int v1;
  };
  // In ROOM, x 350 with the fixed y of 150 falls in the window area, 300..400 by 100..200. The
  // value 0 means that neither body ran, and 9 that the script went on past the construct. The
  // timed case needs 2 x 20 x 55 = 2200 ms, well within its run.
  const std::vector<Case> cases = {
      {"click in the second area", "@clickmap ROOM\n{door\n!V001=1\n{window\n!V001=2\n}\n", 350,
       1000, 2},
      {"a false condition disables its area",
       "@clickmap ROOM\n{door\n!V001=1\n{(F001=1)window\n!V001=2\n}\n", 350, 1000, 0},
      {"a section that is missing makes no choice",
       "@clickmap GARDEN\n{door\n!V001=1\n}\n!V001=9\n", 0, 500, 9},
      // 2 x 20 ticks of 55 ms.
      {"the timed area is chosen when its time runs out",
       "@clickmap TIMED\n{a\n!V001=1\n{@2\n!V001=2\n}\n", 0, 3000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartGame(c.script, map);
    engine_->RunFor(300);
    if (c.click_x != 0) engine_->platform.QueueClick(engine_->platform.Now() + 10, c.click_x, 150);
    engine_->RunFor(c.run_ms);
    EXPECT_EQ(f().vars.V[1], c.v1);
  }
}

TEST_F(Choices, StateDumpShowsTheWaitingChoice) {
  StartGame("@select\n{はい\n{いいえ\n}\n");
  engine_->RunFor(500);
  const auto dump = nlohmann::json::parse(DumpState(f(), 0));
  EXPECT_EQ(dump["choice"]["kind"], 1);
  // The dump lists the alternatives alone; entry 0, which holds the closing line, is left out.
  EXPECT_EQ(dump["choice"]["entries"], (std::vector<std::string>{"はい", "いいえ"}));
  // No pointer or key event was queued, so no entry is highlighted.
  EXPECT_EQ(dump["choice"]["hovered"], 0);
  EXPECT_EQ(dump["question"], 0);
  EXPECT_EQ(dump["popup_open"], false);
}

}  // namespace
}  // namespace tsumugi
