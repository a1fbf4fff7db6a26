// The variable editor: its hit rules, what the buttons and drags do to the arrays, the edit
// box, and the watch list with its stored names and its watcher.

#include "devtools/variable_editor.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "settings/developer_settings.h"
#include "shell/menus.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;
using View = VariableView;

// The cases pin two grids, both starting at x 32 and ending at x 831. V, S and T start at y 20
// with cells of 40x16, 20 to a row, so (72,36) is column 1 of row 1, item 21; a page holds 25
// rows, 500 items, and page 1 starts at 500. The bit views start at y 40 with cells of 16x16, 50
// to a row and 20 rows, so all 1000 fit and the page is ignored: F on page 1 still gives item 1.
TEST(VariableViews, HitRules) {
  struct Case {
    View view;
    int page;
    int x;
    int y;
    std::optional<int> item;
  };
  const std::vector<Case> cases = {
      {View::kV, 0, 32, 20, 0},   {View::kV, 0, 71, 35, 0},     {View::kV, 0, 72, 36, 21},
      {View::kV, 1, 32, 20, 500}, {View::kS, 1, 831, 419, 999}, {View::kV, 0, 31, 20, {}},
      {View::kV, 0, 832, 20, {}}, {View::kV, 0, 40, 19, {}},    {View::kV, 0, 40, 420, {}},
      {View::kF, 0, 32, 40, 0},   {View::kF, 1, 48, 40, 1},     {View::kE, 0, 831, 359, 999},
      {View::kG3, 0, 32, 56, 50}, {View::kF, 0, 40, 39, {}},    {View::kF, 0, 40, 360, {}},
      {View::kT, 0, 32, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kVariableViewNames[static_cast<std::size_t>(c.view)]) + " " +
                 std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(HitItem(c.view, c.page, c.x, c.y), c.item);
  }
}

// G2 names the second thousand of the picture list: item 499 reads pictures[1499], the last entry
// here, while item 600 would need pictures[1600] and is past the list's 1500. F and S labels are
// the letter and three digits and need no list.
TEST(VariableViews, HoverLabels) {
  VariableLabels labels;
  labels.pictures.assign(1500, "pic");
  labels.pictures[1499] = "last";
  labels.recollection = {"rec0"};
  EXPECT_EQ(HoverLabel(View::kF, 7, labels), "F007");
  EXPECT_EQ(HoverLabel(View::kS, 512, labels), "S512");
  EXPECT_EQ(HoverLabel(View::kG2, 499, labels), "last");
  EXPECT_EQ(HoverLabel(View::kG2, 600, labels), "未登録");
  EXPECT_EQ(HoverLabel(View::kR, 0, labels), "rec0");
  EXPECT_EQ(HoverLabel(View::kR, 1, labels), "未登録");
}

class VariableEditorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    DeveloperSettings developer;
    developer.DBG_MODE = 1;
    // The settings have to be on disk before Start, so that the engine comes up with DBG_MODE
    // already 1.
    ASSERT_TRUE(WriteDeveloperSettings(engine.dir() / "config", developer));
    ASSERT_TRUE(engine.Start().ok);
  }
  // Feeds timed input to the running engine and advances it to `until`. The times count from the
  // engine's start, not from this call, so a test that calls Run again must use later times than
  // before. A failed ASSERT leaves this helper but not the test that called it.
  void Run(const std::string& input, std::uint32_t until) {
    std::string error;
    ASSERT_TRUE(engine.platform.LoadInputText(input, &error)) << error;
    engine.RunUntil(until);
    EXPECT_EQ(engine.platform.InputErrors(), 0);
  }
  // The script assigns nothing, so a variable changes in these tests through the editor or the
  // test's own code.
  Engine engine{Scripts{{"main", "waiting\n"}}};
};

// Grid positions turn into items by the hit rules: in G3, x 32, 48, 64 and 80 are bits 0 to 3, and
// y 41 and 42 are still row 0. In V, x 512 is column (512 - 32) / 40 = 12. The move at 260 ms
// comes after the button is up, so bit 4 under x 96 must stay set.
TEST_F(VariableEditorRun, ButtonsSetClearCountAndDragPaintsBits) {
  Variables& vars = engine.form->vars;
  for (int n = 2000; n < 2010; ++n) vars.picture_seen.Set(n);
  vars.F.Set(3);
  Run("100 menu Developer/Flag Editor\n"
      // G3: a right-button drag along row 0 clears 2000..2003.
      "200 dialog set View 8\n"
      "210 dialog mouse-down Grid 32 40 right\n"
      "220 dialog mouse-move Grid 48 40\n"
      "230 dialog mouse-move Grid 64 41\n"
      "240 dialog mouse-move Grid 80 42\n"
      "250 dialog mouse-up Grid 80 42 right\n"
      "260 dialog mouse-move Grid 96 40\n"
      // F: a left press sets, a right press clears, outside the grid nothing.
      "300 dialog set View 0\n"
      "310 dialog mouse-down Grid 48 40\n"
      "320 dialog mouse-up Grid 48 40\n"
      "330 dialog mouse-down Grid 80 40 right\n"
      "340 dialog mouse-up Grid 80 40 right\n"
      "350 dialog mouse-down Grid 900 40\n"
      // V: a right press on V012 counts down; T changes nothing.
      "400 dialog set View 1\n"
      "405 dialog mouse-move Grid 512 20\n"
      "410 dialog mouse-down Grid 512 20 right\n"
      "420 dialog mouse-up Grid 512 20 right\n"
      "500 dialog set View 4\n"
      "510 dialog mouse-down Grid 512 20\n"
      "520 dialog mouse-up Grid 512 20\n"
      "600 snapshot after\n",
      1000);
  // G3's bit 0 is picture 2000, so the drag cleared 2000 to 2003 and the other six stay set.
  for (int n = 2000; n < 2010; ++n) EXPECT_EQ(vars.picture_seen.Test(n), n > 2003) << n;
  EXPECT_TRUE(vars.F.Test(1));
  EXPECT_FALSE(vars.F.Test(3));
  EXPECT_EQ(vars.V[12], -1);
  const auto snapshots = engine.platform.TakeSnapshots();
  ASSERT_EQ(snapshots.size(), 1u);
  const auto editor = nlohmann::json::parse(snapshots[0].state_json)["devtools"]["var_editor"];
  EXPECT_EQ(editor["view"], "T");
  EXPECT_EQ(editor["page"], 0);
  // The last mouse move was at 405 ms over V012, and changing the view to T did not replace the
  // label.
  EXPECT_EQ(editor["hover_label"], "V012");
}

// The picture views name their bits from the gallery's list, R from the recollection's
// catalogue (a heading by its own text); past either list a bit is unregistered.
TEST_F(VariableEditorRun, HoverLabelsComeFromTheGalleryListAndTheCatalogue) {
  TForm1& f = *engine.form;
  f.unlocks.pictures = {"BG01", "EV_A"};
  // The heading goes in as Shift-JIS but is expected back from HoverText as UTF-8, so the label
  // has to be converted on the way.
  f.recollection.catalogue.lines = {
      {":SEC1", ""}, {*Utf8ToSjis("*見出し"), ""}, {"MORNING", "K_MORNING"}};
  struct Case {
    int view;  // G 5, R 6, G2 7
    int bit;   // in the first row
    const char* label;
  };
  // G2 starts at picture 1000, so with two pictures in the list even its bit 0 is unregistered.
  const std::vector<Case> cases = {{5, 1, "EV_A"},      {5, 2, "未登録"},  {7, 0, "未登録"},
                                   {6, 2, "K_MORNING"}, {6, 1, "*見出し"}, {6, 3, "未登録"}};
  Run("100 menu Developer/Flag Editor\n", 150);
  // Each case gets its own 100 ms slot: Run stops at `at` + 50, so the next case's input still
  // lies ahead of the clock.
  std::uint32_t at = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string time = std::to_string(at);
    // The pointer lands two pixels inside the cell: bit 2 gives x 66, within 64 to 79, and y 42 is
    // in the first row.
    Run(time + " dialog set View " + std::to_string(c.view) + "\n" + time +
            " dialog mouse-move Grid " + std::to_string(32 + 16 * c.bit + 2) + " 42\n",
        at + 50);
    EXPECT_EQ(f.devtools.var_editor.HoverText(), c.label);
    at += 100;
  }
}

TEST_F(VariableEditorRun, TheEditBoxStoresNumbersAndLeavesTheVariableForOtherText) {
  Variables& vars = engine.form->vars;
  Run("100 menu Developer/Flag Editor\n"
      "200 dialog set View 2\n"
      "210 dialog set Page 1\n"
      "220 dialog mouse-down Grid 32 20\n"  // S500 counts to 1 and is selected
      "230 dialog mouse-up Grid 32 20\n"
      "240 dialog text Edit1 -42\n"
      "250 dialog text Edit1 4x2\n"
      "260 dialog text Edit1\n"
      "270 dialog click Enter\n",
      1000);
  // One value covers all the steps: -42 was stored over the counted 1, and neither "4x2", the
  // empty text nor Enter changed it afterwards. Reading "4x2" as 4 or the empty text as 0 would
  // show up here.
  EXPECT_EQ(vars.S[500], -42);
}

TEST_F(VariableEditorRun, WatchesAreStoredReadBackAndRefreshedByTheWatcher) {
  Variables& vars = engine.form->vars;
  vars.V[100] = 7;
  vars.F.Set(12);
  Run("100 menu Developer/Flag Editor\n"
      "200 dialog text WatchEdit v100\n"
      "210 dialog click AddWatch\n"
      "220 dialog text WatchEdit f012\n"
      "230 dialog click AddWatch\n"
      "240 dialog text WatchEdit Vx1\n"  // malformed: reads 0
      "250 dialog click AddWatch\n"
      "260 dialog text WatchEdit Q001\n"
      "270 dialog click AddWatch\n"
      "280 dialog select ListView1 Q001\n"
      "290 dialog click DelWatch\n"
      "300 dialog set RealTime 1\n"
      "2000 snapshot watched\n",
      2100);
  // Names are stored in upper case and in the order they were added. The malformed VX1 is kept
  // like the others, and Q001 is missing because it was selected and deleted.
  EXPECT_EQ(ReadWatchList(engine.dir() / "config", "test"),
            (std::vector<std::string>{"V100", "F012", "VX1"}));
  const auto snapshots = engine.platform.TakeSnapshots();
  ASSERT_EQ(snapshots.size(), 1u);
  // Values are shown as text, a set flag as "1".
  EXPECT_EQ(nlohmann::json::parse(snapshots[0].state_json)["devtools"]["watch"],
            nlohmann::json::parse(R"([{"name": "V100", "value": "7"},
                                      {"name": "F012", "value": "1"},
                                      {"name": "VX1", "value": "0"}])"));

  // A new start reads the list back.
  Engine again{Scripts{{"main", "waiting\n"}}};
  // The copy has to come before Start, since the second engine is given no input and can know the
  // names from its config directory alone.
  std::filesystem::copy(engine.dir() / "config", again.dir() / "config",
                        std::filesystem::copy_options::recursive);
  ASSERT_TRUE(again.Start().ok);
  EXPECT_EQ(again.form->devtools.var_editor.Watches().Names(),
            (std::vector<std::string>{"V100", "F012", "VX1"}));
}

}  // namespace
}  // namespace tsumugi
