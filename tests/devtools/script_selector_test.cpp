// The script selector on the virtual clock: the list narrows once the typing rests, and the
// chosen script starts from its first line.

#include "devtools/script_selector.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shell/menus.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;

// The scripts are named in lower case while the selector lists them in upper case. Only ab01 has
// text of its own to look for on screen, so a start of the wrong script shows up.
Scripts SelectorGame() {
  return {{"main", "waiting\n"},
          {"ab01", "started ab01\n"},
          {"ab02", "x\n"},
          {"abc", "x\n"},
          {"zz", "x\n"}};
}

// Returns a copy, since the parsed document is a temporary that ends with this call.
nlohmann::json Selector(const HeadlessSnapshot& snapshot) {
  return nlohmann::json::parse(snapshot.state_json)["devtools"]["selector"];
}

TEST(ScriptSelector, NarrowsOnceTheTypingRestsAndAClearedMaskShowsEverything) {
  Engine engine(SelectorGame());
  ASSERT_TRUE(engine.Start().ok);
  std::string error;
  // Each change of the mask restarts the wait. At 1950 the first change is 850 ms old but the last
  // only 650 ms, and the list is still full; at 2050 the last is 750 ms old and the list has
  // narrowed. Clearing the mask at 2100 takes effect within 50 ms, without that wait.
  ASSERT_TRUE(
      engine.platform.LoadInputText("1000 menu Developer/Script Selector\n"
                                    "1100 dialog text FileMask a\n"
                                    "1200 dialog text FileMask ab\n"
                                    "1300 dialog text FileMask ab0\n"
                                    "1950 snapshot typing\n"
                                    "2050 snapshot rested\n"
                                    "2100 dialog text FileMask\n"
                                    "2150 snapshot cleared\n"
                                    "2200 close\n",
                                    &error))
      << error;
  // Set before the clock runs, so that the developer menu is up to date when the input uses it at
  // 1000.
  engine.form->developer.DBG_MODE = 1;
  UpdateMenus(*engine.form);
  engine.RunUntil(3000);
  const auto snapshots = engine.platform.TakeSnapshots();
  ASSERT_EQ(snapshots.size(), 3u);
  // In ASCII order the underscore follows the capitals, which puts _CONFIG last.
  const std::vector<std::string> all = {"AB01", "AB02", "ABC", "MAIN", "ZZ", "_CONFIG"};
  EXPECT_EQ(Selector(snapshots[0])["shown"], all) << "0.65 s after the last key";
  EXPECT_EQ(Selector(snapshots[0])["open"], true);
  EXPECT_EQ(Selector(snapshots[1])["shown"], (std::vector<std::string>{"AB01", "AB02"}));
  // The mask stays as typed, though it matched upper-case names.
  EXPECT_EQ(Selector(snapshots[1])["mask"], "ab0");
  EXPECT_EQ(Selector(snapshots[2])["shown"], all);
  EXPECT_EQ(engine.platform.InputErrors(), 0);
}

TEST(ScriptSelector, StartsTheChosenScriptAndAClosedWindowStartsNothing) {
  Engine engine(SelectorGame());
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;
  f.developer.DBG_MODE = 1;
  UpdateMenus(f);
  std::string error;
  // The double click comes 800 ms after the mask was set, so it lands on the narrowed list.
  ASSERT_TRUE(
      engine.platform.LoadInputText("500 menu Developer/Script Selector\n"
                                    "600 dialog key Escape\n"
                                    "1000 menu Developer/Script Selector\n"
                                    "1100 dialog text FileMask AB01\n"
                                    "1900 dialog double-click ListBox1 AB01\n",
                                    &error))
      << error;
  // Stops between Escape at 600 and the reopening at 1000, while the window is closed.
  engine.RunUntil(800);
  EXPECT_EQ(f.script.saved.current_script_name, "main");
  EXPECT_FALSE(f.devtools.selector.IsShown());
  engine.RunUntil(4000);
  EXPECT_EQ(f.script.saved.current_script_name, "AB01");
  // A depth of zero means main is not waiting as a caller to be returned to.
  EXPECT_EQ(f.script.saved.call_depth, 0);
  EXPECT_NE(engine.Row(1).find("started ab01"), std::string::npos) << engine.Row(1);
  EXPECT_EQ(f.devtools.selector.Mask(), "AB01") << "kept for the next time";
}

}  // namespace
}  // namespace tsumugi
