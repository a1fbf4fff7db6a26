/*
 * Plays the demo game's recollection screen from end to end in one headless run. The demo is built
 * into a temporary folder, the engine runs there with a fixed clock and scripted input, and the
 * JSON states it leaves are compared in the order of play. The last check reads the data file the
 * game wrote.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace tsumugi {
namespace {

using testing::Quote;
using testing::RunCommand;

nlohmann::json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  // A missing or empty file makes the parser throw, which fails the test.
  return nlohmann::json::parse(in);
}

TEST(DemoRecollection, TheStoryUnlocksTwoScenesThatASlotPlaysInTurn) {
  // The tool's folder serves as the build folder handed to the demo's build script.
  const std::filesystem::path build = std::filesystem::path(TSUMUGI_TOOL_PATH).parent_path();
  const std::filesystem::path source = TSUMUGI_SOURCE_DIR;
  testing::TempDir dir;
  const auto game = dir.path() / "game";
  ASSERT_EQ(RunCommand("bash " + Quote(source / "demo/build-demo-game") + " " + Quote(build) + " " +
                       Quote(game) + " >/dev/null"),
            0);
  // Snapshots are named relative to the folder the runner starts in.
  ASSERT_EQ(RunCommand("cd " + Quote(dir.path()) + " && XDG_CONFIG_HOME=" +
                       Quote(dir.path() / "config") + " " + TSUMUGI_ENGINE_PATH + " --headless " +
                       Quote(game) + " --clock 2026-12-24T21:00:00 --input " +
                       Quote(source / "tests/extras/demo_recollection.input") +
                       " --run-ms 42000 --dump-state state.json 2>/dev/null"),
            0);

  const auto dragging = ReadJson(dir.path() / "dragging.json");
  EXPECT_EQ(dragging["screen_mode"], 8);
  EXPECT_EQ(dragging["recollection"]["dragging"], 3);
  // Entry 3 is still being dragged here, so the slot holds only 2; named.json shows it after the
  // drop.
  EXPECT_EQ(dragging["recollection"]["slots"][0]["entries"], nlohmann::json::array({2}));
  EXPECT_EQ(dragging["recollection_bits"], nlohmann::json::array({1, 2, 3}));

  const auto named = ReadJson(dir.path() / "named.json");
  EXPECT_EQ(named["recollection"]["slots"][0]["name"], "朝のふたつ");
  EXPECT_EQ(named["recollection"]["slots"][0]["entries"], nlohmann::json::array({2, 3}));

  const auto replay = ReadJson(dir.path() / "replay.json");
  EXPECT_EQ(replay["screen_mode"], 0);
  EXPECT_EQ(replay["script"], "k_STORY");
  EXPECT_EQ(replay["replay_origin"], 2);
  EXPECT_EQ(replay["menu"]["next_scene"], true);
  // The playlist repeats the slot's entries in slot order.
  EXPECT_EQ(replay["recollection"]["playlist"], nlohmann::json::array({2, 3}));

  // Both scenes played, the screen is back with the script that opened it.
  const auto state = ReadJson(dir.path() / "state.json");
  EXPECT_EQ(state["screen_mode"], 8);
  EXPECT_EQ(state["replay_origin"], 0);
  EXPECT_EQ(state["script"], "extras");
  EXPECT_EQ(state["recollection"]["position"], 1);
  EXPECT_EQ(state["menu"]["end_replay"], false);
  // The end of the run wrote the slot to kaiso.dat.
  std::ifstream kaiso(game / "kaiso.dat", std::ios::binary);
  // Stream buffer iterators copy every byte, whereas >> would skip whitespace values.
  std::vector<char> bytes((std::istreambuf_iterator<char>(kaiso)), {});
  // The size is asserted first because a missing file gives an empty vector, and the indexing
  // below would run past its end.
  ASSERT_EQ(bytes.size(), 2640u);
  // The slot's entries 2 and 3 lie four bytes apart.
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[4], 3);
}

}  // namespace
}  // namespace tsumugi
