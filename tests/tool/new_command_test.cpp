/*
 * Runs the tool's new command in a temporary folder, builds the game it wrote and plays that game
 * in the headless engine. The tool, the build script and the engine are separate processes, so the
 * tests see only exit codes, captured output and files on disk. The steps depend on each other in
 * that order, which is why the early ones are ASSERTs.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "support/temp_dir.h"
#include "tool_runner.h"

namespace tsumugi {
namespace {

using testing::RunTool;
using testing::ShellQuoted;

// Runs a command line; its exit code.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  // A command ended by a signal has no exit code; -1 equals no real one, so a crash cannot pass
  // for 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Config and data go under the test's own folder, away from the user's. `args` is pasted in as it
// is, so callers must quote each path in it.
std::string Headless(const std::filesystem::path& dir, const std::string& args) {
  return "XDG_CONFIG_HOME=" + ShellQuoted((dir / "config").string()) +
         " XDG_DATA_HOME=" + ShellQuoted((dir / "data").string()) + " " +
         ShellQuoted(TSUMUGI_ENGINE_PATH) + " --headless " + args;
}

TEST(NewCommand, WritesAGameThatBuildsAndShowsItsFirstPage) {
  testing::TempDir dir;
  // RunTool keeps its capture files in the work folder, so the game gets a subfolder of its own;
  // new refuses a folder that holds anything.
  const std::filesystem::path game = dir.path() / "mygame";
  const testing::ToolRun run = RunTool({"new", game.string()}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(Shell(ShellQuoted((game / "build-game").string()) + " >/dev/null"), 0);
  const std::filesystem::path dump = dir.path() / "state.json";
  // The temporary stream below closes at the end of its statement, so the text is on disk before
  // the engine starts.
  const std::string input = dir.path() / "input.txt";
  { std::ofstream(input) << "choose はじめから\nwait page\n"; }
  ASSERT_EQ(Shell(Headless(dir.path(), ShellQuoted((game / "game").string()) + " --input " +
                                           ShellQuoted(input) + " --dump-state " +
                                           ShellQuoted(dump.string()))),
            0);
  const nlohmann::json state = nlohmann::json::parse(testing::Slurp(dump));
  EXPECT_EQ(state["script"], "story");
  // Searching the page's JSON text finds the sentence on whichever row it stands.
  EXPECT_NE(state["text_page"].dump().find("朝の光が部屋に差しこんでいる。"), std::string::npos)
      << state["text_page"];
  EXPECT_EQ(state["background"], "ROOM");
  // Its own playthrough test passes, through the choice on its plates.
  EXPECT_EQ(Shell(Headless(dir.path(), ShellQuoted((game / "game").string()) + " --input " +
                                           ShellQuoted((game / "play.txt").string()))),
            0);
}

TEST(NewCommand, RefusesAFolderThatIsNotEmpty) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "notes.txt") << "mine";
  const testing::ToolRun run = RunTool({"new", dir.path().string()}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("is not empty"), std::string::npos) << run.err;
  EXPECT_EQ(testing::Slurp(dir.path() / "notes.txt"), "mine");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "scripts"));
}

}  // namespace
}  // namespace tsumugi
