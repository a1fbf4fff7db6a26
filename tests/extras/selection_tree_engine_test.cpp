/*
 * Plays selection trees through a running engine: a script opens one with @seltree, queued pointer
 * events hover and click its items, and the outcome is read from the state dump, the screen pixels
 * and the script variables. In the fixture tests Start comes first, since the other helpers use
 * the engine it creates. The variables tell the routes apart: V001 counts entries at the top of
 * sub, V002 is set from its label, and V003 by the line after @seltree. The last test builds its
 * own engine because there start-up itself has to fail.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "extras/selection_tree.h"
#include "script/choice_state.h"
#include "shell/state_dump.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::Pictures;
using testing::Scripts;

// A button: its colour above a mask that covers it all.
Picture Button(int width, Bgr colour) {
  Picture button = testing::SolidPicture(width, 92, colour);
  // The 92 rows are two halves of 46, the same step as between the items' hit rows. A mask byte of
  // 255 is the fullest cover, so a pixel inside a button shows the button's colour alone.
  for (int y = 46; y < 92; ++y) std::fill_n(button.Row(y), button.stride, 255);
  return button;
}

constexpr Bgr kTopLit{200, 10, 10};
constexpr Bgr kBranchNormal{10, 120, 10};
constexpr Bgr kBranchLit{10, 10, 200};

Pictures TreePictures() {
  // The a pictures are the normal look and the b pictures the lit one. tree2 and tree3 share their
  // colours, so the pixel checks tell normal from lit but not one branch picture from the other.
  return {{"tree1a", Button(280, {90, 90, 90})},  {"tree1b", Button(280, kTopLit)},
          {"tree2a", Button(330, kBranchNormal)}, {"tree2b", Button(330, kBranchLit)},
          {"tree3a", Button(330, kBranchNormal)}, {"tree3b", Button(330, kBranchLit)}};
}

// Tree 0: two chapters, the first with two scenes (the second does nothing); tree 1 has no
// top items at all.
constexpr const char* kTrees =
    "第一章,1,sub\n"
    " 朝,2,sub:morning\n"
    " 夜,3,\n"
    "第二章,4,nosuch\n"
    "END\n"
    " 枝,5,sub\n"
    "END\n"
    "ALLEND\n";

// The first @end keeps a run from the top out of the label's part, so V001 and V002 are never both
// set by one call.
constexpr const char* kSub = "!V001=V001+1\n@end\n:morning\n!V002=1\n@end\n";

// A blend under a full mask keeps 255/256 of each byte.
Bgr OnScreen(Bgr colour) {
  // Integer division rounds down: 200 becomes 199, 120 becomes 119 and 10 becomes 9.
  return {static_cast<std::uint8_t>(colour[0] * 255 / 256),
          static_cast<std::uint8_t>(colour[1] * 255 / 256),
          static_cast<std::uint8_t>(colour[2] * 255 / 256)};
}

class SelectionTreeGame : public ::testing::Test {
 protected:
  void Start(Scripts scripts) {
    // A second Start replaces the engine, so a test can run several games one after the other with
    // fresh variables.
    engine_ = std::make_unique<Engine>(scripts, TreePictures());
    ASSERT_TRUE(engine_->Start().ok);
    engine_->RunFor(500);
  }
  void MoveTo(int x, int y) {
    engine_->platform.Queue(
        {.ms = engine_->platform.Now() + 10, .kind = ScriptedEventKind::kMove, .x = x, .y = y});
    // The event lies 10 ms ahead, so running for 100 handles it before the caller looks at the
    // result.
    engine_->RunFor(100);
  }
  void ClickAt(int x, int y) {
    engine_->platform.QueueClick(engine_->platform.Now() + 10, x, y);
    // The long run lets the called script return and the line after the tree execute before the
    // checks.
    engine_->RunFor(3000);
  }
  nlohmann::json Dump() { return nlohmann::json::parse(DumpState(f(), 0))["seltree"]; }
  TForm1& f() { return *engine_->form; }
  std::unique_ptr<Engine> engine_;
};

TEST_F(SelectionTreeGame, ABranchClickCallsItsLabelAndReturnsAfterTheTree) {
  Start({{"main", "@seltree 0\n!V003=1\n"}, {"seltree", kTrees}, {"sub", kSub}});
  ASSERT_EQ(f().choice.kind, kChoiceSelectionTree);
  EXPECT_EQ(Dump()["top"], (std::vector<std::string>{"第一章", "第二章"}));
  EXPECT_TRUE(Dump()["branches"].empty());

  // Hover codes count top items from 1 and branches from 6. This point lies in the first top item,
  // whose hit area begins at (100, 353).
  MoveTo(200, 370);
  EXPECT_EQ(Dump()["hovered"], 1);
  EXPECT_EQ(Dump()["branches"], (std::vector<std::string>{"朝", "夜"}));
  EXPECT_EQ(Dump()["target"], "sub");
  EXPECT_EQ(testing::PixelAt(f().PB, 110, 360), OnScreen(kTopLit));
  EXPECT_EQ(testing::PixelAt(f().PB, 390, 360), OnScreen(kBranchNormal));

  // On the way right, between the columns' buttons, the column stays open.
  MoveTo(720, 370);
  EXPECT_EQ(Dump()["hovered"], 1);
  MoveTo(500, 370);
  EXPECT_EQ(Dump()["hovered"], 6);
  EXPECT_EQ(Dump()["target"], "sub:morning");
  EXPECT_EQ(testing::PixelAt(f().PB, 390, 360), OnScreen(kBranchLit));

  ClickAt(500, 370);
  EXPECT_EQ(f().choice.kind, kChoiceNone);
  EXPECT_EQ(f().vars.V[2], 1);  // from the label
  EXPECT_EQ(f().vars.V[1], 0);  // not from the top of the script
  EXPECT_EQ(f().vars.V[3], 1);  // back after the tree
  EXPECT_EQ(f().script.saved.call_depth, 0);
  EXPECT_EQ(Dump()["tree"], -1);
  // The screen is as it was before the tree.
  EXPECT_EQ(testing::PixelAt(f().PB, 390, 360), (Bgr{0, 0, 0}));
}

// The second branch has an empty target, so clicking it must leave the tree open and V003 at 0.
TEST_F(SelectionTreeGame, LeavingTheZoneClosesTheColumnAndAnInertItemDoesNothing) {
  Start({{"main", "@seltree 0\n!V003=1\n"}, {"seltree", kTrees}, {"sub", kSub}});
  MoveTo(200, 370);
  MoveTo(200, 250);
  EXPECT_EQ(Dump()["hovered"], 0);
  EXPECT_TRUE(Dump()["branches"].empty());
  EXPECT_EQ(testing::PixelAt(f().PB, 390, 360), (Bgr{0, 0, 0}));
  // A branch is not there to hover without its column.
  MoveTo(500, 420);
  EXPECT_EQ(Dump()["hovered"], 0);

  MoveTo(200, 370);
  MoveTo(500, 420);
  EXPECT_EQ(Dump()["hovered"], 7);
  EXPECT_EQ(Dump()["target"], "");
  ClickAt(500, 420);
  EXPECT_EQ(f().choice.kind, kChoiceSelectionTree);
  EXPECT_EQ(f().vars.V[3], 0);
}

// Each of these leaves no choice to wait for, or ends it without a call: the script goes on
// after the tree at the depth it had.
TEST_F(SelectionTreeGame, ATreeThatCannotBeShownOrCalledLetsTheScriptGoOn) {
  Scripts nine_deep = {{"seltree", kTrees}, {"sub", kSub}};
  for (int n = 1; n <= 9; ++n) {
    // c1 to c8 each call the next and c9 opens the tree, which makes nine open calls. The @sleep
    // keeps c9 from ending, so the depth of 9 is still there to check.
    nine_deep["c" + std::to_string(n)] =
        n < 9 ? "@call c" + std::to_string(n + 1) + "\n" : "@seltree 0\n!V003=1\n@sleep 10\n";
  }
  nine_deep["main"] = "@call c1\n";
  struct Case {
    const char* name;
    Scripts scripts;
    int click_x, click_y;  // 0: no click
    int depth;
  };
  // Without a click the tree must already be gone after Start. The missing target is the second
  // chapter's nosuch; the full stack case clicks the first chapter, whose script exists, yet V001
  // stays 0 because the call is not made.
  const Case cases[] = {
      {"no seltree script", {{"main", "@seltree 0\n!V003=1\n"}}, 0, 0, 0},
      {"undefined tree", {{"main", "@seltree 7\n!V003=1\n"}, {"seltree", kTrees}}, 0, 0, 0},
      {"no top items", {{"main", "@seltree 1\n!V003=1\n"}, {"seltree", kTrees}}, 0, 0, 0},
      {"missing target", {{"main", "@seltree 0\n!V003=1\n"}, {"seltree", kTrees}}, 200, 416, 0},
      {"full call stack", nine_deep, 200, 370, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.scripts);
    if (c.click_x != 0) {
      ASSERT_EQ(f().choice.kind, kChoiceSelectionTree);
      MoveTo(c.click_x, c.click_y);
      ClickAt(c.click_x, c.click_y);
    }
    EXPECT_EQ(f().choice.kind, kChoiceNone);
    EXPECT_EQ(f().vars.V[3], 1);
    EXPECT_EQ(f().vars.V[1], 0);
    EXPECT_EQ(f().script.saved.call_depth, c.depth);
  }
}

TEST_F(SelectionTreeGame, ReturningToTheTitleClosesTheTree) {
  Start({{"main", "@seltree 0\n!V003=1\n"},
         {"seltree", kTrees},
         {"sub", kSub},
         {"STITLE", "!V004=1\n"}});
  MoveTo(200, 370);
  engine_->platform.QueueMenu(engine_->platform.Now() + 10, "終了/タイトルへ");
  engine_->RunFor(100);
  // Confirms the question the menu entry raises. V004 then shows that the title script ran, and
  // V003 that the line after the tree did not.
  ClickAt(310, 200);  // はい
  EXPECT_EQ(f().vars.V[4], 1);
  EXPECT_EQ(f().choice.kind, kChoiceNone);
  EXPECT_EQ(Dump()["tree"], -1);
  EXPECT_TRUE(f().seltree.buttons.top.empty());
  EXPECT_EQ(f().vars.V[3], 0);
}

TEST(SelectionTreeStartup, ATreeLineWithoutItsNumberStopsStartUpNamingIt) {
  Engine engine(
      Scripts{{"main", "@seltree 0\n"}, {"seltree", "第一章,1,sub\n第二章,二,sub\nEND\n"}});
  const StartupResult result = engine.Start();
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("seltree line 2"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("第二章,二,sub"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace tsumugi
