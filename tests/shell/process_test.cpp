/*
 * Runs the built programs through the shell and judges them from outside, by exit code, printed
 * text and the files they write. A typical test makes a temporary game folder, puts an input file
 * in it, runs the headless engine and parses its JSON dump. Exit code 1 is expected for a second
 * copy or missing game data, and 2 for bad options or input. The streams that write input files
 * are temporaries, which close at the end of their statement, so a file is complete before the
 * engine opens it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/instance_lock.h"
#include "support/engine_harness.h"
#include "support/shell_command.h"

namespace tsumugi {
namespace {

using testing::Quote;
using testing::RunCommand;
using testing::Scripts;
using testing::TempDir;

// The engine headless on the game, with its settings and saves inside the game's temporary
// folder rather than the user's, so that runs elsewhere on the machine cannot meet them.
std::string Headless(const TempDir& game) {
  // Shell assignments in front of the program set the variables for that one command only. The
  // string ends in a space, so callers append the game folder and options directly.
  return "XDG_CONFIG_HOME=" + Quote(game.path() / "config") +
         " XDG_DATA_HOME=" + Quote(game.path() / "data") + " " + TSUMUGI_ENGINE_PATH +
         " --headless ";
}

std::string ReadText(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty text.
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(Process, ASecondWindowedCopyExitsWithOneAndSaysWhy) {
  // Without a runtime folder the lock is in the cache folder, not the shared temporary one.
  struct Case {
    const char* label;
    // Goes into an env command after its other -u options. A further -u must stand before the
    // assignments, because env stops reading options at the first one.
    std::string env;
    std::filesystem::path lock_dir;
  };
  TempDir runtime;
  const Case cases[] = {
      {"runtime folder", "XDG_RUNTIME_DIR=" + Quote(runtime.path()), runtime.path()},
      {"cache folder",
       "-u XDG_RUNTIME_DIR XDG_CACHE_HOME=" + Quote(runtime.path() / "cache") +
           " TMPDIR=" + Quote(runtime.path() / "shared"),
       runtime.path() / "cache/tsumugi"},
  };
  for (const Case& c : cases) {
    // The test process itself holds the lock as the first copy, until the end of the loop body, so
    // the engine started below is the second.
    auto lock = InstanceLock::Acquire(c.lock_dir, "RPPUTEPAIKQJ");
    ASSERT_TRUE(lock.has_value()) << c.label;
    // No display is given: the copy must leave before it would try to open a window.
    const auto err = runtime.path() / "err.txt";
    const int code =
        RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + c.env + " " + TSUMUGI_ENGINE_PATH + " " +
                   Quote(runtime.path()) + " 2>" + Quote(err));
    EXPECT_EQ(code, 1) << c.label;
    EXPECT_EQ(ReadText(err), "tsumugi: tsumugi is already running\n") << c.label;
  }
}

TEST(Process, HeadlessRunnerExitsWithOneWhenTheGameDataIsMissing) {
  // The cast gives the null pointer the type of the other two; a bare nullptr would leave the list
  // without one element type. Null means that no archive is written.
  for (const char* script_archive : {"", "garbage", static_cast<const char*>(nullptr)}) {
    TempDir game;
    if (script_archive != nullptr) std::ofstream(game.path() / "kv_data.kvl") << script_archive;
    const auto err = game.path() / "err.txt";
    EXPECT_EQ(RunCommand(Headless(game) + Quote(game.path()) + " --run-ms 500 2>" + Quote(err)), 1);
    // The sanitizer build may add its report after the line.
    const std::string message = ReadText(err);
    EXPECT_TRUE(message.starts_with("Error!: ゲームデータを読み込めません。\n" +
                                    game.path().string() + ": kv_data.kvl\n"))
        << message;
  }
}

TEST(Process, VersionIsPrinted) {
  const std::pair<const char*, const char*> cases[] = {
      {TSUMUGI_ENGINE_PATH, "tsumugi "},
      {TSUMUGI_TOOL_PATH, "tsumugi-tool "},
  };
  TempDir dir;
  for (const auto& [program, name] : cases) {
    const auto out = dir.path() / "out.txt";
    EXPECT_EQ(RunCommand(std::string(program) + " --version >" + Quote(out)), 0) << name;
    const std::string text = ReadText(out);
    EXPECT_TRUE(text.starts_with(name)) << text;
    // The names end with a space. For "tsumugi ", 8 characters long, the output must exceed 9, so
    // a newline alone after the name is not enough.
    EXPECT_GT(text.size(), std::string(name).size() + 1) << text;
  }
}

TEST(Process, HeadlessRunnerPlaysAGameWithScriptedInputAndDumpsItsState) {
  TempDir game;
  // The call enters sub at :part, past the line 読まれない, and sets V010 to 41. After the click on the
  // first page @end returns to main, whose next line makes it 42 before the second page stops.
  testing::WriteGame(game.path(),
                     Scripts{{"main", "@call sub:part\n!V010=V010+1\n二頁目\n\\\n"},
                             {"sub", ":skip\n読まれない\n:part\n!V010=41\n一頁目\n\\\n@end\n"}});
  std::ofstream(game.path() / "input.txt") << "# one click turns the first page\n"
                                              "3000 click 400 300\n";
  const auto dump = game.path() / "state.json";
  const auto shot = game.path() / "screen.png";
  const int code = RunCommand(Headless(game) + Quote(game.path()) + " --input " +
                              Quote(game.path() / "input.txt") + " --dump-state " + Quote(dump) +
                              " --screenshot " + Quote(shot));
  ASSERT_EQ(code, 0);
  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in);
  EXPECT_EQ(state["script"], "main");
  EXPECT_EQ(state["V"][10], 42);
  EXPECT_EQ(state["wait_state"], 1);
  EXPECT_EQ(state["text_page"][1], "  二頁目");
  // Both pages are in the backlog, and 読まれない is absent because its line was jumped over.
  EXPECT_EQ(state["backlog"], nlohmann::json({"一頁目", "", "二頁目", ""}));
  EXPECT_EQ(state["page_count"], 2);
  EXPECT_TRUE(state["call_stack"].empty());
  EXPECT_EQ(state["S"].size(), 1000u);
  EXPECT_EQ(state["G"].size(), 10u);
  // The run ends 10 s of virtual time after the last change.
  EXPECT_GE(state["time_ms"].get<int>(), 13000);
  EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST(Process, HeadlessRunnerStopsAtRunMsAndShowsTheCallStack) {
  TempDir game;
  testing::WriteGame(game.path(), Scripts{{"main", "@call sub\n"}, {"sub", "待つ\n\\\n@end\n"}});
  const auto dump = game.path() / "state.json";
  ASSERT_EQ(
      RunCommand(Headless(game) + Quote(game.path()) + " --run-ms 500 --dump-state " + Quote(dump)),
      0);
  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in);
  EXPECT_EQ(state["time_ms"], 500);
  ASSERT_EQ(state["call_stack"].size(), 1u);
  EXPECT_EQ(state["call_stack"][0]["script"], "main");
  // The stored offset is where main goes on: "@call sub" is 9 characters and its newline the
  // tenth, so 10 is the start of what follows.
  EXPECT_EQ(state["call_stack"][0]["offset"], 10);
  EXPECT_EQ(state["loaded_script"], "sub");
}

TEST(Process, HeadlessRunnerRejectsBadInputWithTheLine) {
  TempDir game;
  testing::WriteGame(game.path(), Scripts{{"main", "x\n"}});
  // The first line is well formed, so the message has to count lines to name the second.
  std::ofstream(game.path() / "input.txt") << "100 click 1 2\n200 jump\n";
  const int code =
      RunCommand(Headless(game) + Quote(game.path()) + " --input " +
                 Quote(game.path() / "input.txt") + " 2>" + Quote(game.path() / "err.txt"));
  EXPECT_EQ(code, 2);
  std::ifstream err(game.path() / "err.txt");
  const std::string message((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(message.find("line 2"), std::string::npos) << message;
}

TEST(Process, HeadlessRunnerKeepsTheClockAndLogsEveryDialogInTheDump) {
  TempDir game;
  testing::WriteGame(game.path(), Scripts{{"main", "待つ\n\\\n"}});
  // The close button asks whether to quit; the answer no keeps the game going.
  std::ofstream(game.path() / "input.txt") << "1000 close\n1000 answer no\n";
  const auto dump = game.path() / "state.json";
  // The clock option sets the local time at the start and virtual time moves it on: 07:08:09 plus
  // 3000 ms is 07:08:12 in the dump.
  ASSERT_EQ(RunCommand(Headless(game) + Quote(game.path()) + " --input " +
                       Quote(game.path() / "input.txt") +
                       " --clock 2024-05-06T07:08:09 --run-ms 3000 --dump-state " + Quote(dump) +
                       " 2>/dev/null"),
            0);
  const auto state = nlohmann::json::parse(ReadText(dump));
  EXPECT_EQ(state["local_time"], "2024-05-06T07:08:12");
  ASSERT_EQ(state["dialog_log"].size(), 1u);
  const auto& box = state["dialog_log"][0];
  EXPECT_EQ(box["caption"], "テスト");
  EXPECT_EQ(box["modal"], true);
  EXPECT_EQ(box["result"], static_cast<int>(MessageBoxResult::kCancel));
  ASSERT_EQ(box["controls"].size(), 3u);
  EXPECT_EQ(box["controls"][0]["id"], "Label1");
  EXPECT_EQ(box["controls"][0]["caption"], "ゲームを終了しますか？");
  EXPECT_EQ(box["controls"][2]["caption"], "キャンセル");
  EXPECT_EQ(box["controls"][2]["enabled"], true);
}

TEST(Process, HeadlessRunnerRejectsAClockThatIsNoMoment) {
  TempDir game;
  testing::WriteGame(game.path(), Scripts{{"main", "x\n"}});
  const auto err = game.path() / "err.txt";
  // The text has the right form, but 2023 is no leap year and has no 29 February, so the date
  // itself must be checked too.
  EXPECT_EQ(RunCommand(Headless(game) + Quote(game.path()) + " --clock 2023-02-29T10:00:00 2>" +
                       Quote(err)),
            2);
  EXPECT_NE(ReadText(err).find("--clock needs a local time as YYYY-MM-DDThh:mm:ss"),
            std::string::npos);
}

TEST(Process, HeadlessRunnerExitsWithTwoForADialogLineThatFindsNothing) {
  TempDir game;
  testing::WriteGame(game.path(), Scripts{{"main", "待つ\n\\\n"}});
  // No dialog is open at 100 ms, so the first line cannot be carried out. It is well formed,
  // though, and so fails only in play, with the click at 500 still to come.
  std::ofstream(game.path() / "input.txt") << "100 dialog click Button1\n500 click 400 300\n";
  const auto dump = game.path() / "state.json";
  const auto err = game.path() / "err.txt";
  const int code = RunCommand(Headless(game) + Quote(game.path()) + " --input " +
                              Quote(game.path() / "input.txt") + " --dump-state " + Quote(dump) +
                              " 2>" + Quote(err));
  EXPECT_EQ(code, 2);
  const std::string message = ReadText(err);
  EXPECT_NE(message.find("input line 1 '100 dialog click Button1' at 100 ms: no dialog is open"),
            std::string::npos)
      << message;
  EXPECT_TRUE(std::filesystem::exists(dump)) << "the run still goes to its end";
}

TEST(Process, HeadlessRunnerWritesSnapshotsBesideTheCurrentFolder) {
  TempDir game;
  testing::WriteGame(game.path(), Scripts{{"main", "待つ\n\\\n"}});
  std::ofstream(game.path() / "input.txt") << "200 snapshot shots/early\n";
  // The target folder is made beforehand. The snapshot name has no ending; the run adds .json and
  // .png to it.
  std::filesystem::create_directories(game.path() / "shots");
  // The cd makes the game folder the current one, against which the input file and the snapshot
  // name are resolved.
  ASSERT_EQ(RunCommand("cd " + Quote(game.path()) + " && " + TSUMUGI_ENGINE_PATH +
                       " --headless . --input input.txt --run-ms 1000"),
            0);
  const auto state = nlohmann::json::parse(ReadText(game.path() / "shots" / "early.json"));
  // The snapshot is due at 200 and must be taken within 100 ms, not at the end of the run at 1000.
  EXPECT_GE(state["time_ms"].get<int>(), 200);
  EXPECT_LT(state["time_ms"].get<int>(), 300);
  EXPECT_TRUE(std::filesystem::exists(game.path() / "shots" / "early.png"));
}

}  // namespace
}  // namespace tsumugi
