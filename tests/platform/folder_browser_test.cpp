/*
 * Walks a real folder tree made anew for each fixture test, checking where the browser stands,
 * which subfolders it lists and what it does with a bad target. A move either succeeds and clears
 * the problem text, or fails, sets it and leaves the current folder as it was. The constructor is
 * more lenient than a move: it settles for the nearest folder that exists.
 */
#include "platform/folder_browser.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tsumugi {
namespace {

namespace fs = std::filesystem;

class FolderBrowserTest : public testing::Test {
 protected:
  void SetUp() override {
    // ctest runs the tests of this fixture at the same time: each needs a folder of its own.
    root_ = fs::path(testing::TempDir()) /
            ("folder_browser_" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an earlier run may have left, as extra folders would change the listing.
    fs::remove_all(root_);
    // The names cover mixed case, nesting, a hidden folder and text outside ASCII.
    for (const char* dir : {"beta", "Alpha", "gamma/inner", ".hidden", "セーブ"}) {
      fs::create_directories(root_ / dir);
    }
    // A plain file, which must neither be listed nor be entered.
    std::ofstream(root_ / "a-file.txt") << "x";
  }
  fs::path root_;
};

TEST_F(FolderBrowserTest, ListsVisibleSubfoldersSorted) {
  FolderBrowser browser(root_.string());
  EXPECT_EQ(browser.Current(), root_);
  EXPECT_EQ(browser.Subfolders(), (std::vector<std::string>{"Alpha", "beta", "gamma", "セーブ"}));
  EXPECT_TRUE(browser.Problem().empty());
}

TEST_F(FolderBrowserTest, MovesDownUpAndToTypedPaths) {
  FolderBrowser browser(root_.string() + "/");  // a trailing separator changes nothing
  ASSERT_TRUE(browser.Enter("gamma"));
  EXPECT_EQ(browser.Current(), root_ / "gamma");
  EXPECT_EQ(browser.Subfolders(), (std::vector<std::string>{"inner"}));
  browser.Up();
  EXPECT_EQ(browser.Current(), root_);
  ASSERT_TRUE(browser.GoTo("gamma/inner/.."));  // relative to where it is, tidied
  EXPECT_EQ(browser.Current(), root_ / "gamma");
  ASSERT_TRUE(browser.GoTo((root_ / "beta").string()));
  EXPECT_EQ(browser.Current(), root_ / "beta");
}

TEST_F(FolderBrowserTest, RefusesWhatIsNoFolderAndStaysPut) {
  FolderBrowser browser(root_.string());
  for (const char* target : {"missing", "a-file.txt", ""}) {
    EXPECT_FALSE(browser.GoTo(target)) << target;
    EXPECT_EQ(browser.Current(), root_);
    EXPECT_FALSE(browser.Problem().empty());
  }
  EXPECT_TRUE(browser.Enter("beta"));
  EXPECT_TRUE(browser.Problem().empty());  // a good move clears the complaint
}

TEST_F(FolderBrowserTest, StartsAtTheNearestExistingFolder) {
  // Neither part of "gone/deeper" exists, so the start climbs two levels; the file below climbs
  // one, to the folder that holds it.
  EXPECT_EQ(FolderBrowser((root_ / "gone/deeper").string()).Current(), root_);
  EXPECT_EQ(FolderBrowser((root_ / "a-file.txt").string()).Current(), root_);
  EXPECT_EQ(FolderBrowser("").Current(), fs::current_path());
}

TEST(FolderBrowserRootTest, UpFromTheRootStaysThere) {
  FolderBrowser browser("/");
  // The root has no parent to move to, so this must leave a valid path rather than an empty one.
  browser.Up();
  EXPECT_EQ(browser.Current(), fs::path("/"));
}

}  // namespace
}  // namespace tsumugi
