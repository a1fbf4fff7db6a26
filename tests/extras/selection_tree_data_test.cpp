#include "extras/selection_tree_data.h"

#include <gtest/gtest.h>

#include "archive/script_text.h"
#include "platform/encoding.h"

namespace tsumugi {
namespace {

std::optional<std::vector<SelectionTree>> Read(const std::string& utf8, TreeReadError* error) {
  const auto script = ScriptFromUtf8(utf8);
  EXPECT_TRUE(script);
  return ReadSelectionTrees(reinterpret_cast<const std::uint8_t*>(script->data()), script->size(),
                            error);
}

std::vector<SelectionTree> ReadOk(const std::string& utf8) {
  TreeReadError error;
  auto trees = Read(utf8, &error);
  EXPECT_TRUE(trees) << error.message;
  return trees ? *trees : std::vector<SelectionTree>{};
}

TEST(SelectionTreeData, LinesGiveDepthLabelAndTarget) {
  const auto trees = ReadOk(
      "; chapters\n"
      "第一章,1,story\n"
      "\n"
      " 朝,0:story:morning\n"
      "  雨,2,rain:wet,extra\n"
      "            深い,3,deep\n"
      "空,4,\n"
      "end\n");
  ASSERT_EQ(trees.size(), 1u);
  const SelectionTree& t = trees[0];
  ASSERT_EQ(t.size(), 5u);
  struct Case {
    int depth;
    const char* label;
    const char* target;
  };
  // Blanks past nine stay in the label; a target keeps its colon and ends at the next comma.
  const Case cases[] = {{0, "第一章", "story"},
                        {1, "朝", "story:morning"},
                        {2, "雨", "rain:wet"},
                        {9, "   深い", "deep"},
                        {0, "空", ""}};
  for (std::size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i].depth, cases[i].depth);
    EXPECT_EQ(SjisToUtf8(t[i].label), cases[i].label);
    EXPECT_EQ(t[i].target, cases[i].target);
  }
}

TEST(SelectionTreeData, TreesEndAtEndAndTheScriptAtAllendOrTheTwelfthTree) {
  EXPECT_EQ(ReadOk("a,0,x\nEND\nb,0,y\nEND\nALLEND\nc,0,z\nEND\n").size(), 2u);
  // No ALLEND: reading stops at the end of the data, a last tree without END included.
  EXPECT_EQ(ReadOk("a,0,x\nEND\nb,0,y\n").size(), 2u);
  std::string thirteen;
  for (int i = 0; i < 13; ++i) thirteen += "a,0,x\nEND\n";
  EXPECT_EQ(ReadOk(thirteen).size(), 12u);
  // An empty tree still takes its number.
  const auto trees = ReadOk("END\nb,0,y\nEND\n");
  ASSERT_EQ(trees.size(), 2u);
  EXPECT_TRUE(trees[0].empty());
}

TEST(SelectionTreeData, ANonNumberStopsReadingAndNamesTheLine) {
  for (const char* bad : {"a,x,story", "a", "a,,story", "a,1x,story"}) {
    SCOPED_TRACE(bad);
    TreeReadError error;
    EXPECT_FALSE(Read(std::string("ok,1,s\n\n") + bad + "\nEND\n", &error));
    EXPECT_EQ(error.line, 3);
    EXPECT_NE(error.message.find("seltree line 3"), std::string::npos) << error.message;
    EXPECT_NE(error.message.find(bad), std::string::npos) << error.message;
  }
}

TEST(SelectionTreeData, BranchColumnsFollowTheDepthOfTheLineAfterTheTopItem) {
  // 0 A / 1 a1 / 2 a1x / 1 a2 / 0 B / 0 C / 2 c1 / 1 c2 / 0 D
  SelectionTree tree;
  for (int depth : {0, 1, 2, 1, 0, 0, 2, 1, 0}) tree.push_back(TreeLine{"", "", depth});
  struct Case {
    int top;
    std::vector<int> branches;
  };
  for (const Case& c : {Case{0, {1, 3}},  // deeper lines are passed over
                        Case{4, {5, 8}},  // the next line at depth 0: the following tops
                        Case{5, {6}},     // c2 is shallower than c1 and ends the column
                        Case{8, {}}}) {   // the tree's last line has none
    SCOPED_TRACE(c.top);
    EXPECT_EQ(BranchItemLines(tree, c.top), c.branches);
  }
  EXPECT_EQ(TopItemLines(tree), (std::vector<int>{0, 4, 5, 8}));
  SelectionTree many(8, TreeLine{"", "", 0});
  EXPECT_EQ(TopItemLines(many).size(), 5u);
  EXPECT_EQ(BranchItemLines(many, 0).size(), 5u);
}

TEST(SelectionTreeData, HoverFindsItemsAndKeepsTheColumnOpenOnTheWayToIt) {
  struct Case {
    int x, y, branches, previous, code;
  };
  const Case cases[] = {
      {100, 353, 0, 0, 1},                       // the first top item's corner
      {99, 360, 0, 0, 0},                        // just left of it
      {200, 398, 0, 0, 0},                       // the rows' hit areas leave a line between them
      {200, 399, 0, 0, 2}, {200, 490, 0, 0, 0},  // only three top items
      {500, 360, 0, 0, 0},                       // no branch column: nothing on the right
      {500, 400, 2, 1, 7},                       // the second branch
      {500, 450, 2, 1, 1},  // below the branches but in the zone a top item keeps open
      {500, 612, 2, 1, 0},  // below that zone
      {720, 330, 2, 7, 7},  // from a branch: the zone ends above 382 + 46 * branches
      {720, 480, 2, 7, 0}, {359, 600, 2, 1, 0},  // left of the zone
      {730, 400, 2, 1, 0},                       // right of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " from " << c.previous);
    EXPECT_EQ(TreeHoverCode(c.x, c.y, 3, c.branches, c.previous), c.code);
  }
}

}  // namespace
}  // namespace tsumugi
