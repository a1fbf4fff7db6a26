#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/engine_harness.h"

namespace tsumugi {
namespace {

std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoPlaythrough, FromTheTitleThroughTheChoicesBackToTheTitle) {
  const std::filesystem::path build = std::filesystem::path(TSUMUGI_TOOL_PATH).parent_path();
  const std::filesystem::path source = TSUMUGI_SOURCE_DIR;
  testing::TempDir dir;
  const auto game = dir.path() / "game";
  ASSERT_EQ(RunCommand("bash " + Quote(source / "demo/build-demo-game") + " " + Quote(build) + " " +
                       Quote(game) + " >/dev/null"),
            0)
      << "the demo game could not be built (is tsumugi-demo-art built?)";
  const auto dump = dir.path() / "state.json";
  ASSERT_EQ(RunCommand("XDG_CONFIG_HOME=" + Quote(dir.path() / "config") +
                       " XDG_DATA_HOME=" + Quote(dir.path() / "data") + " " + TSUMUGI_ENGINE_PATH +
                       " --headless " + Quote(game) + " --input " +
                       Quote(source / "tests/choices/demo_playthrough.input") +
                       " --run-ms 28000 --dump-state " + Quote(dump)),
            0);
  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in);
  // The first choice took the red thread, and the room's window was looked at.
  EXPECT_EQ(state["V"][2], 1);
  EXPECT_EQ(state["V"][3], 1);
  EXPECT_EQ(state["script"], "STITLE");
  EXPECT_TRUE(state["call_stack"].empty());
  EXPECT_EQ(state["question"], 0);
  EXPECT_EQ(state["menu_lock"], false);
  EXPECT_EQ(state["choice"]["kind"], 1);
  EXPECT_EQ(state["choice"]["entries"],
            (std::vector<std::string>{"動く絵を見る", "はじめから", "あらすじ", "おまけ", "おわる"}));
}

}  // namespace
}  // namespace tsumugi
