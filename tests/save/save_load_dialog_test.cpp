// The save/load dialog over a running game, driven by the headless input's lines: opened by
// the keys, the menus and the script commands, and doing what the player chose.

#include "save/save_load_dialog.h"

#include <gtest/gtest.h>

#include "save/save_fixture.h"
#include "save/save_paths.h"
#include "save/slot_header.h"
#include "shell/menus.h"

namespace tsumugi {
namespace {

using testing::Engine;

// Timed input lines are handed to the headless platform, the engine runs on to a chosen moment,
// and the logged dialogs are compared with the slot headers on disk and the dumped game state.
// Start plays the sample game for 3000 ms, so lines loaded after it carry later times. Input that
// must meet the script's own commands is loaded before the engine starts, without the fixture's
// Start.
class SaveLoadDialog : public ::testing::Test {
 protected:
  void Start(testing::Scripts scripts = testing::SaveGameScripts()) {
    engine_ = std::make_unique<Engine>(scripts);
    ASSERT_TRUE(engine_->Start().ok);
    engine_->RunFor(3000);
  }
  void Input(const char* lines) {
    std::string error;
    ASSERT_TRUE(engine_->platform.LoadInputText(lines, &error)) << error;
  }
  TForm1& f() { return *engine_->form; }
  // Reads the header from disk each time, so a save or delete shows without reopening anything.
  SlotHeader Slot(int n) { return ReadSlotHeader(SlotFilePath(f(), n)); }
  // Needs at least one dialog in the log.
  const DialogRecord& LastDialog() { return f().platform.DialogLog().back(); }
  // The fallback text keeps a missing control from passing for one whose value is empty.
  std::string Value(const DialogRecord& dialog, const char* id) {
    for (const ControlRecord& c : dialog.controls) {
      if (c.id == id) return c.value;
    }
    return "(none)";
  }

  std::unique_ptr<Engine> engine_;
};

TEST_F(SaveLoadDialog, SaveWithACommentReopenOnTheSameRowLoadThenSortAndDelete) {
  Start();
  // Four stages: a save to slot 03, a click at 4000 that moves the game on, a load by Enter alone,
  // then a double sort and a delete. The two sort lines on the same column leave it in descending
  // order.
  Input(
      "3100 key s\n"
      "3200 dialog select ListView1 03\n"
      "3300 dialog text Edit1 森の中\n"
      "3400 dialog click Button1\n"
      "4000 click 400 300\n"
      "5000 key l\n"
      "5100 dialog key Return\n"
      "6000 key s\n"
      "6100 dialog sort ListView1 スロット\n"
      "6200 dialog sort ListView1 スロット\n"
      "6300 dialog select ListView1 #96\n"
      "6400 dialog click 削除\n"
      "6500 dialog click 閉じる\n");
  engine_->RunUntil(3500);
  EXPECT_EQ(LastDialog().caption, "セーブ");
  // A confirmed dialog's result is the slot number.
  EXPECT_EQ(LastDialog().result, 3);
  ASSERT_TRUE(Slot(3).occupied);
  EXPECT_EQ(Slot(3).comment, "森の中");
  EXPECT_EQ(Slot(3).detail, " 森の入口");
  EXPECT_TRUE(f().script.saved.runner_enabled);
  const nlohmann::json saved = testing::SavedState(f());

  engine_->RunUntil(4500);
  // Without a real change here, the equality after the load would prove nothing.
  ASSERT_NE(testing::SavedState(f()), saved);
  // Enter alone loads: the row of the last save is selected again, with its comment.
  engine_->RunUntil(5500);
  EXPECT_EQ(LastDialog().caption, "ロード");
  // Rows count from zero, so slot 03 is row 2.
  EXPECT_EQ(Value(LastDialog(), "ListView1"), "2");
  EXPECT_EQ(Value(LastDialog(), "Edit1"), "森の中");
  EXPECT_EQ(Value(LastDialog(), "Image1"), "160x120");
  EXPECT_EQ(LastDialog().result, 3);
  EXPECT_EQ(testing::SavedState(f()), saved);

  // Sorted from 98 down, the 96th row is slot 03.
  engine_->RunUntil(7000);
  EXPECT_FALSE(Slot(3).occupied);
  EXPECT_EQ(Value(LastDialog(), "Edit1"), "");
  // Closing counts as a cancel even though a slot was deleted meanwhile.
  EXPECT_EQ(LastDialog().result, kDialogCancelled);
  // The input's #96 counts from one, the remembered row from zero.
  EXPECT_EQ(f().saves.dialog_row, 95);
  EXPECT_EQ(engine_->platform.InputErrors(), 0);
}

TEST_F(SaveLoadDialog, TheLocksDecideWhichKeysAndMenusOpenIt) {
  struct Case {
    const char* name;
    int lock;    // system variable 0
    int saving;  // system variable 28
    const char* input;
    std::vector<std::string> captions;  // of the dialogs shown
  };
  // Saving needs lock 0 and variable 28 set; loading needs only a lock below 2. The second case
  // keeps variable 28 at 1 to show that the lock alone stops S.
  const Case cases[] = {
      {"S and L with both allowed", 0, 1, "3100 key s\n3200 key l\n", {"セーブ", "ロード"}},
      {"only L when loading alone is allowed", 1, 1, "3100 key s\n3200 key l\n", {"ロード"}},
      {"neither under lock 2", 2, 1, "3100 key s\n3200 key l\n", {}},
      {"the menu bar's items", 0, 1, "3100 menu セーブ\n3200 menu ロード\n", {"セーブ", "ロード"}},
      {"no saving from the menu while saving is not allowed",
       0,
       0,
       "3100 menu セーブ\n3200 menu ロード\n",
       {"ロード"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so the log holds only that case's dialogs.
    Start();
    // Written after Start because the sample script sets both variables itself and would overwrite
    // them.
    f().vars.S[sys::kSaveLoadLock] = c.lock;
    f().vars.S[sys::kSavingAllowed] = c.saving;
    // The variables were changed directly, so the menus are brought up to date by hand.
    UpdateMenus(f());
    Input(c.input);
    engine_->RunUntil(4000);
    std::vector<std::string> captions;
    for (const DialogRecord& dialog : f().platform.DialogLog()) captions.push_back(dialog.caption);
    EXPECT_EQ(captions, c.captions);
  }
}

TEST_F(SaveLoadDialog, TheScriptCommandsOpenItAndALoadResumesAfterTheSave) {
  // V001 is 1 when saved and 2 at the first @load. The load brings back 1 and resumes after @save,
  // which adds 1 again. A load that kept the variable would print 3, and one that resumed at @load
  // would print 1.
  engine_ = std::make_unique<Engine>(
      testing::Scripts{{"main", "!V001=1\n@save\n!V001=V001+1\n@load\n[?V001]\\\n"}});
  Input(
      "1000 dialog select ListView1 04\n"
      "1000 dialog click Button1\n"
      "1100 dialog select ListView1 04\n"
      "1100 dialog key Return\n");
  ASSERT_TRUE(engine_->Start().ok);
  engine_->RunFor(3000);
  // The second load dialog is the @load after the load, which the player closed.
  std::vector<std::pair<std::string, std::optional<int>>> shown;
  for (const DialogRecord& dialog : f().platform.DialogLog()) {
    shown.emplace_back(dialog.caption, dialog.result);
  }
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::optional<int>>>{
                       {"セーブ", 4}, {"ロード", 4}, {"ロード", kDialogCancelled}}));
  // The number is padded to three places.
  EXPECT_EQ(engine_->Row(1), "  2");
}

}  // namespace
}  // namespace tsumugi
