// Trace mode: one line per click, with the line about to run shown in the developer window.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "devtools/editor_game.h"

namespace tsumugi {
namespace {

using testing::Crlf;
using testing::EditorGame;

// Trace mode goes on at 100 ms, while the message line still holds the script, so no assignment
// has run before the first snapshot. The clicks at 200 and 300 then each let one assignment
// through.
TEST(TraceWindow, ShowsTheLineAboutToRunAndFollowsEachStep) {
  EditorGame game;
  game.Start(Crlf({"はじめ\\", "!V001 = 1", "!V001 = 2", "!V001 = 3"}));
  game.Play(
      "100 menu Developer/Trace Mode\n"
      "150 snapshot waiting\n"
      "200 click 400 300\n"
      "250 snapshot first\n"
      "300 click 400 300\n"
      "350 snapshot second\n"
      "400 menu Developer/Trace Mode\n"
      "450 snapshot off\n",
      500);
  EXPECT_EQ(game.engine.platform.InputErrors(), 0);
  const auto snapshots = game.engine.platform.TakeSnapshots();
  // Fatal on a mismatch, because the code below indexes snapshots 0 to 3.
  ASSERT_EQ(snapshots.size(), 4u);
  struct Step {
    const char* line;
    int v1;
  };
  // V001 lags one step behind the text: with "!V001 = 2" shown, that line has yet to run and V001
  // still holds the 1 of the line before.
  const std::vector<Step> steps = {{"!V001 = 1", 0}, {"!V001 = 2", 1}, {"!V001 = 3", 2}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const auto state = nlohmann::json::parse(snapshots[i].state_json);
    EXPECT_EQ(state["devtools"]["trace_line"], steps[i].line);
    EXPECT_EQ(state["V"][1], steps[i].v1);
  }
  // The window opened with trace mode and closed with it.
  const auto off = nlohmann::json::parse(snapshots[3].state_json);
  const auto developer = std::find_if(off["dialog_log"].begin(), off["dialog_log"].end(),
                                      [](const auto& d) { return d["caption"] == "Developer"; });
  // Stops the test before the end iterator would be dereferenced below.
  ASSERT_NE(developer, off["dialog_log"].end());
  EXPECT_EQ((*developer)["modal"], false);
  EXPECT_FALSE((*developer)["result"].is_null());
}

}  // namespace
}  // namespace tsumugi
