/*
 * Drives the developer menu of a headless game. Once the mode flag is set and the menus are
 * rebuilt, a panel appears in the main menu; its commands switch tracing and store the editing
 * setting, and a traced script advances by one command per click.
 */
#include <gtest/gtest.h>

#include "settings/developer_settings.h"
#include "shell/menus.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

// The result points into bar, so it is good only while that vector lives unchanged.
const MenuItem* FindTop(const std::vector<MenuItem>& bar, const std::string& caption) {
  for (const MenuItem& item : bar) {
    if (item.caption == caption) return &item;
  }
  return nullptr;
}

TEST(DeveloperPanel, ShowsOnlyInDeveloperModeAndTogglesTraceAndEditing) {
  testing::Engine engine(testing::Scripts{{"main", "a\nb\n"}});
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;
  EXPECT_EQ(FindTop(engine.platform.MainMenu(), "Developer"), nullptr);

  f.developer.DBG_MODE = 1;
  UpdateMenus(f);
  const MenuItem* panel = FindTop(engine.platform.MainMenu(), "Developer");
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->items.size(), 5u);
  EXPECT_FALSE(panel->items[0].enabled);  // the script editor's window comes later

  f.OnMenuCommand(kDevTraceMode);
  EXPECT_TRUE(f.script.trace_mode);
  EXPECT_TRUE(FindTop(engine.platform.MainMenu(), "Developer")->items[4].checked);

  f.OnMenuCommand(kDevEditEnabled);
  EXPECT_EQ(ReadDeveloperSettings(f.options.config_dir).DBG_EDIT_ENA, 1);
}

TEST(DeveloperPanel, TraceModeRunsOneStepPerClick) {
  testing::Engine engine(testing::Scripts{{"main", "!V001=1\n!V001=2\n!V001=3\n"}});
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;
  // Of the three assignments only the first runs in the next 500 ms; one click then lets the
  // second through, leaving V[1] at 2.
  f.script.trace_mode = true;
  engine.RunFor(500);
  EXPECT_EQ(f.vars.V[1], 1);
  EXPECT_EQ(f.script.runner_hold, -1);
  engine.platform.QueueClick(engine.platform.Now(), 10, 10);
  engine.RunFor(500);
  EXPECT_EQ(f.vars.V[1], 2);
}

}  // namespace
}  // namespace tsumugi
