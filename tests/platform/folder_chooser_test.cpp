/*
 * Runs the folder dialog through its model against real folders and compares the folder chosen,
 * whether the dialog is still open and the problem shown. Selecting a row or committing a path
 * moves the browser, while OK settles the choice and Cancel leaves none. Relative paths count from
 * the folder shown.
 */
#include "platform/folder_chooser.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tsumugi {
namespace {

namespace fs = std::filesystem;
using Kind = DialogAction::Kind;

// An empty string in chosen means the root itself, which differs from nothing at all. With nothing
// chosen, open tells a dialog still waiting from a cancelled one.
struct ChooserCase {
  const char* name;
  std::vector<DialogAction> actions;
  std::optional<std::string> chosen;  // relative to the root; nothing: still open or cancelled
  bool open = false;
  std::string problem{};
  const char* typed = nullptr;  // left in the path box first, as the window's box does
};

TEST(FolderChooserTest, MovesAndChoosesAsThePlayerAsks) {
  const fs::path root = fs::path(::testing::TempDir()) / "folder_chooser";
  fs::remove_all(root);
  fs::create_directories(root / "saves" / "old");
  fs::create_directories(root / "music");
  const std::string start = (root / "saves").string();
  const ChooserCase cases[] = {
      {"OK chooses the folder shown", {{Kind::kClick, "Button1"}}, "saves"},
      {"a row enters its folder",
       {{Kind::kSelect, "ListView1", "old"}, {Kind::kKey, {}, "Return"}},
       "saves/old"},
      {"'..' goes up", {{Kind::kSelect, "ListView1", ".."}, {Kind::kClick, "OK"}}, ""},
      {"a committed path goes there and stays open",
       {{Kind::kText, "Edit1", (root / "music").string()}},
       std::nullopt,
       true},
      {"OK takes a path typed without Enter",
       {{Kind::kClick, "Button1"}},
       "music",
       false,
       "",
       "../music"},
      {"OK refuses a typed path that leads nowhere",
       {{Kind::kClick, "Button1"}},
       std::nullopt,
       true,
       "フォルダーが見つかりません: ../none",
       "../none"},
      {"a path that leads nowhere stays to be corrected",
       {{Kind::kText, "Edit1", "nowhere"}},
       std::nullopt,
       true,
       "フォルダーが見つかりません: nowhere"},
      {"Cancel", {{Kind::kSelect, "ListView1", "old"}, {Kind::kClick, "キャンセル"}}, std::nullopt},
  };
  for (const ChooserCase& c : cases) {
    SCOPED_TRACE(c.name);
    FolderChooser chooser(start);
    DialogModel& model = chooser.Model();
    // Written straight into the box, so no change is announced and the browser has not moved when
    // OK is clicked. From "saves", "../music" must then lead to the sibling folder.
    if (c.typed != nullptr) model.Find("Edit1")->text = c.typed;
    // A path that leads nowhere still counts as applied; the complaint goes into the model's
    // problem text, compared below.
    for (const DialogAction& action : c.actions) ASSERT_EQ(model.Apply(action), "");
    EXPECT_EQ(model.IsOpen(), c.open);
    EXPECT_EQ(model.problem, c.problem);
    if (c.chosen) {
      ASSERT_TRUE(chooser.Chosen());
      // Joining an empty name to the root would add a trailing separator and make the texts
      // differ, hence the separate case.
      EXPECT_EQ(*chooser.Chosen(), (c.chosen->empty() ? root : root / *c.chosen).string());
    } else {
      EXPECT_FALSE(chooser.Chosen());
    }
  }
}

TEST(FolderChooserTest, ListsTheSubfoldersBelowAWayUp) {
  const fs::path root = fs::path(::testing::TempDir()) / "folder_chooser_list";
  fs::remove_all(root);
  fs::create_directories(root / "b");
  fs::create_directories(root / "A");
  FolderChooser chooser(root.string());
  const DialogControl& list = *chooser.Model().Find("ListView1");
  // "A" was created last but sorts before "b", and the way up stays on top.
  EXPECT_EQ(list.rows, (std::vector<std::vector<std::string>>{{".."}, {"A"}, {"b"}}));
  EXPECT_EQ(chooser.Model().Find("Edit1")->text, root.string());
}

}  // namespace
}  // namespace tsumugi
