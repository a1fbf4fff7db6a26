/*
 * Plays one short story in process from input texts that can wait for events instead of naming
 * times, and checks that a failed step ends the run with a useful message. The fixture writes the
 * game into a temporary folder; Play feeds an input text to a fresh platform, runs the game to its
 * end and returns the result with the parsed state dump. Snapshots taken on the way are files in
 * the same folder, read back by Snapshot.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "shell/headless_runner.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

// Two plates of 400x30 centred on y 200: the first entry spans y 150..180, the second 200..230.
const std::string kConfig = std::string(testing::kTestConfig) +
                            "SELECT_Y_POS:200\nSELECT_Y_PITCH:50\nSELECT_EXPAND:20\nFONT_SIZE:20\n";

// A page, a choice whose entries set V001 to 1 (赤) or 2 (青), then two more pages, so the value
// shows afterwards which entry was taken.
constexpr const char* kStory =
    "はじめのページ。\\\n"
    "@select\n{赤\n!V001=1\n{青\n!V001=2\n}\n"
    "つぎのページ。\\\n"
    "おわりのページ。\\\n";

testing::Pictures Plates() {
  return {{"sys_sw", testing::SolidPicture(400, 60, {10, 20, 30})},
          {"sys_sw2", testing::SolidPicture(400, 60, {200, 100, 50})}};
}

struct Played {
  HeadlessRunResult result;
  nlohmann::json state;
};

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteGame(dir_.path(), {{"main", kStory}, {"_config", kConfig}}, true, Plates());
  }

  Played Play(const std::string& input, std::optional<std::uint32_t> run_ms = std::nullopt) {
    HeadlessPlatform platform;
    std::string error;
    // ASSERT cannot be used in a function that returns a value, so a bad input text is recorded
    // here and the run goes on.
    EXPECT_TRUE(platform.LoadInputText(input, &error)) << error;
    HeadlessRunOptions options;
    options.game_dir = dir_.path();
    options.config_dir = dir_.path() / "config";
    options.run_ms = run_ms;
    Played run;
    run.result = RunHeadless(platform, options);
    // The dump is parsed whatever the exit code, so failed runs must produce valid JSON as well;
    // otherwise parse throws.
    run.state = nlohmann::json::parse(run.result.state_json);
    return run;
  }

  // The page's text without its layout.
  static std::string Page(const nlohmann::json& state) {
    std::string text;
    for (const auto& row : state["text_page"]) text += row.get<std::string>();
    // Without the indent, rows joined end to end let a sentence wrapped over two rows read as one.
    std::erase(text, ' ');
    return text;
  }
  nlohmann::json Snapshot(const std::string& name) const {
    std::ifstream in(dir_.path() / (name + ".json"));
    return nlohmann::json::parse(in);
  }
  // Leaves off the ending, to which Snapshot adds .json, so both must be given the same name.
  std::string Shot(const std::string& name) const { return (dir_.path() / name).string(); }

  testing::TempDir dir_;
};

TEST_F(Scenario, WaitsChoosesAndChecksWithoutAnyAbsoluteTime) {
  // Choosing 青 sets V001 to 2, which satisfies both expect lines, the second through the right
  // half of its alternative.
  const Played run = Play(
      "wait page\n"
      "+500 click 400 300\n"
      "wait choice\n"
      "choose 青\n"
      "wait page\n"
      "+0 snapshot " +
      Shot("stopped") +
      "\n"
      "expect V001=2 & script=main\n"
      "expect (V001=1|V001=2)&script!=other\n"
      "+250 snapshot " +
      Shot("later") +
      "\n"
      "+100 click 400 300\n"
      "wait page\n");
  EXPECT_EQ(run.result.exit_code, 0) << run.result.error;
  EXPECT_EQ(run.state["V"][1], 2);
  EXPECT_EQ(Page(run.state), "おわりのページ。");
  // The relative time counts from the moment the wait ended, on the page it waited for.
  const nlohmann::json stopped = Snapshot("stopped");
  const nlohmann::json later = Snapshot("later");
  EXPECT_EQ(Page(stopped), "つぎのページ。");
  EXPECT_EQ(Page(later), "つぎのページ。");
  const int gap = later["time_ms"].get<int>() - stopped["time_ms"].get<int>();
  EXPECT_GE(gap, 250);
  EXPECT_LT(gap, 250 + 60);  // the next frame-loop pass or two
}

TEST_F(Scenario, FailuresNameTheLineAndEndTheRunWithExitCode3) {
  struct Case {
    const char* input;
    // Set for the time-limit case alone, where 20000 ms end the run long before the line due 60000
    // ms after the choice.
    std::optional<std::uint32_t> run_ms;
    const char* error;
  };
  // Errors are matched as parts of the message. The first two entries share one input and check
  // the text before and after the time, which is left open. In the last entry the answer precedes
  // the close of the same moment, so the question is met with yes and the game closes while the
  // last line still waits.
  const Case cases[] = {
      {"wait page\n+100 click 1 1\nchoose 赤\nwait page\nexpect V001=2", std::nullopt,
       "input line 5 'expect V001=2' at "},
      {"wait page\n+100 click 1 1\nchoose 赤\nwait page\nexpect V001=2", std::nullopt,
       "ms: false: V001 is 1"},
      {"wait page\n+100 click 1 1\nwait choice\nexpect script=other", std::nullopt,
       "false: script is main"},
      {"wait page\nexpect V0x1=1", std::nullopt, "'0X1' is not a valid integer value"},
      // The choice is on the screen but offers no such entry.
      {"wait page\n+100 click 1 1\nchoose 緑", std::nullopt,
       "input line 3 'choose 緑' was never passed: nothing changed for 10 s; the choice shown "
       "offers '赤', '青', not '緑'"},
      // A page already waiting is not the next one.
      {"wait page\nwait page", std::nullopt,
       "input line 2 'wait page' was never passed: nothing changed for 10 s; no new page has "
       "stopped for a click; the game is in script main and waits for a click at the end of a "
       "page"},
      {"wait page\n+100 click 400 300\nwait page", std::nullopt,
       "line 3 'wait page' was never passed: nothing changed for 10 s; no new page has stopped "
       "for a click; the game is in script main and shows a choice of '赤', '青'"},
      {"wait page\n+100 click 400 300\nwait choice\n+60000 expect V001=0", 20000,
       "input line 4 '+60000 expect V001=0' was never passed: the run reached its time limit"},
      {"100 answer yes\n100 close\nwait page", std::nullopt,
       "input line 3 'wait page' was never passed: the game closed at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Played run = Play(c.input, c.run_ms);
    EXPECT_EQ(run.result.exit_code, kScenarioFailedExitCode);
    EXPECT_NE(run.result.error.find(c.error), std::string::npos) << run.result.error;
  }
}

TEST_F(Scenario, AFailedExpectStopsTheGameWhereItWas) {
  // Only the choice sets V001, so on the first page this check fails.
  const Played run = Play("wait page\nexpect V001=1\n+100 click 400 300\n");
  EXPECT_EQ(run.result.exit_code, kScenarioFailedExitCode);
  // The click after it never came: the dump shows the first page still waiting.
  EXPECT_EQ(Page(run.state), "はじめのページ。");
}

}  // namespace
}  // namespace tsumugi
