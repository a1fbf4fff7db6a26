#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/engine_harness.h"
#include "support/shell_command.h"

namespace tsumugi {
namespace {

using testing::Quote;
using testing::RunCommand;

const std::filesystem::path kSource = TSUMUGI_SOURCE_DIR;

// Builds the demo game in `dir`/game; false when the build failed.
bool BuildDemo(const std::filesystem::path& dir) {
  const std::filesystem::path build = std::filesystem::path(TSUMUGI_TOOL_PATH).parent_path();
  return RunCommand("bash " + Quote(kSource / "demo/build-demo-game") + " " + Quote(build) + " " +
                    Quote(dir / "game") + " >/dev/null") == 0;
}

// The headless run's exit code, with the settings and saves in `dir`.
int PlayDemo(const std::filesystem::path& dir, const std::string& input, const std::string& args) {
  return RunCommand("XDG_CONFIG_HOME=" + Quote(dir / "config") +
                    " XDG_DATA_HOME=" + Quote(dir / "data") + " " + TSUMUGI_ENGINE_PATH +
                    " --headless " + Quote(dir / "game") + " --input " +
                    Quote(kSource / "tests/choices" / input) + " " + args);
}

TEST(DemoPlaythrough, FromTheTitleThroughTheChoicesAndTheMapBackToTheTitle) {
  testing::TempDir dir;
  ASSERT_TRUE(BuildDemo(dir.path()))
      << "the demo game could not be built (is tsumugi-demo-art built?)";
  const auto dump = dir.path() / "state.json";
  ASSERT_EQ(
      PlayDemo(dir.path(), "demo_playthrough.input", "--run-ms 28000 --dump-state " + Quote(dump)),
      0);
  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in);
  // The first choice took the red thread, and the room's window was looked at.
  EXPECT_EQ(state["V"][2], 1);
  EXPECT_EQ(state["V"][3], 1);
  // On the village map the thread shop came first and the river's rinsing second.
  EXPECT_EQ(state["S"][115], 1);
  EXPECT_EQ(state["S"][116], 3);
  EXPECT_EQ(state["script"], "STITLE");
  EXPECT_TRUE(state["call_stack"].empty());
  EXPECT_EQ(state["question"], 0);
  EXPECT_EQ(state["menu_lock"], false);
  EXPECT_EQ(state["choice"]["kind"], 1);
  EXPECT_EQ(state["choice"]["entries"], (std::vector<std::string>{"動く絵を見る", "はじめから",
                                                                  "あらすじ", "おまけ", "おわる"}));
}

// The gallery of the extras: the title's sky is seen from the start (its group with the tall
// tree unlocks with it); the room of the story unlocks in a later run, through save0.dat.
TEST(DemoPlaythrough, TheGalleryKeepsWhatTheStoryShowedForTheNextRun) {
  testing::TempDir dir;
  ASSERT_TRUE(BuildDemo(dir.path()));
  const auto game = dir.path() / "game";
  const auto run = [&](const std::string& input) {
    const auto input_file = dir.path() / "input.txt";
    std::ofstream(input_file) << input;
    const auto dump = dir.path() / "state.json";
    EXPECT_EQ(RunCommand("XDG_CONFIG_HOME=" + Quote(dir.path() / "config") +
                         " XDG_DATA_HOME=" + Quote(dir.path() / "data") + " " +
                         TSUMUGI_ENGINE_PATH + " --headless " + Quote(game) + " --input " +
                         Quote(input_file) + " --run-ms 8000 --dump-state " + Quote(dump)),
              0);
    std::ifstream in(dump);
    return nlohmann::json::parse(in);
  };
  // おまけ, then ギャラリー.
  const std::string gallery = "3000 click 400 232\n5000 click 400 52\n";
  nlohmann::json state = run(gallery);
  EXPECT_EQ(state["screen_mode"], 6);
  EXPECT_EQ(state["viewer"]["seen"], 2);
  EXPECT_EQ(state["viewer"]["total"], 5);
  run("3000 click 400 112\n");  // はじめから: the story shows its room
  state = run(gallery + "7000 click 250 180\n");
  EXPECT_EQ(state["viewer"]["seen"], 3);
  EXPECT_EQ(state["viewer"]["full_view"], true);
  EXPECT_EQ(state["viewer"]["picture"], "BG01");
}

// The same story as an author would test it: waits, chooses and expects, and no absolute time.
TEST(DemoPlaythrough, TheScenarioOfChoicesAndExpectationsPasses) {
  testing::TempDir dir;
  ASSERT_TRUE(BuildDemo(dir.path()))
      << "the demo game could not be built (is tsumugi-demo-art built?)";
  EXPECT_EQ(PlayDemo(dir.path(), "demo_scenario.input", ""), 0);
}

}  // namespace
}  // namespace tsumugi
