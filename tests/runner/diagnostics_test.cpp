// The faults the engine passes over for players are told to authors on standard error, once
// each with script and line, in headless runs; without diagnostics nothing is printed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "support/engine_harness.h"
#include "support/shell_command.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Quote;
using testing::Scripts;

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every fault once although the loop passes over them twice; nine nested calls of `deep` make
// its tenth call a refused one.
const Scripts kFaultyGame = {
    {"main",
     ":again\n@bgg X\n@bg NOPE\n@se SENONE\n@go nowhere\n@call nosuch\n@calc V001=V001+1\n"
     "@if (V001<2) again\n@call deep\n@select\n}\n"},
    {"deep", "@call deep\n@end\n"},
};

TEST(Diagnostics, AHeadlessRunTellsEachFaultOnceWithScriptAndLine) {
  struct Case {
    const char* label;
    Scripts scripts;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"faults of every kind",
       kFaultyGame,
       {"tsumugi: main:2: unknown command '@bgg'", "tsumugi: main:3: no picture 'NOPE'",
        "tsumugi: main:4: no sound 'SENONE'", "tsumugi: main:5: no label 'nowhere'",
        "tsumugi: main:6: no script 'nosuch'",
        "tsumugi: deep:1: call refused: 9 calls are running already",
        "tsumugi: main:10: @select has no alternative to choose"}},
      {"a choice without its plates",
       Scripts{{"main", "@select\n{ひとつ\n@go x\n}\n:x\n"}},
       {"tsumugi: main:1: @select cannot be chosen: the choice plates sys_sw and sys_sw2 are "
        "missing"}},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    testing::WriteGame(dir.path(), c.scripts);
    const auto err = dir.path() / "stderr.txt";
    const std::string command = "XDG_CONFIG_HOME=" + Quote(dir.path() / "config") +
                                " XDG_DATA_HOME=" + Quote(dir.path() / "data") + " " +
                                TSUMUGI_ENGINE_PATH + " --headless " + Quote(dir.path()) +
                                " --run-ms 20000 2>" + Quote(err);
    EXPECT_EQ(testing::RunCommand(command), 0) << c.label;
    std::map<std::string, int> told;
    std::istringstream in(ReadAll(err));
    // Only the engine's own lines: a sanitizer build adds reports of its own.
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("tsumugi: ", 0) == 0) ++told[line];
    }
    for (const std::string& line : c.lines) EXPECT_EQ(told[line], 1) << c.label << ": " << line;
    for (const auto& [line, count] : told) EXPECT_EQ(count, 1) << c.label << ": " << line;
  }
}

TEST(Diagnostics, PlayersSeeNothingWithoutThem) {
  Engine engine(kFaultyGame);
  ASSERT_TRUE(engine.Start().ok);
  ::testing::internal::CaptureStderr();
  engine.RunUntil(5000);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace tsumugi
