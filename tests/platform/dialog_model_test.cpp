/*
 * Drives a dialog without any window by applying actions to its model and comparing what comes
 * back. An action that cannot be carried out returns its reason as text, while one that applies
 * returns an empty string and reaches the owner through change, click and close callbacks, which
 * the test dialog writes down as strings. Clicks decide the result: the owner may close the dialog
 * or refuse, and a refusal leaves it open with a problem to show. The later tests cover
 * cancelling, recording a dialog's controls and sorting a list.
 */
#include "platform/dialog_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_dialog.h"

namespace tsumugi {
namespace {

using Kind = DialogAction::Kind;
using testing::TestDialog;

// One action on a fresh dialog, with the preparation it needs and the outcome expected. The result
// stays empty while the dialog is still open, which tells a refused click from a closing one.
struct ActionCase {
  const char* name;
  std::vector<DialogAction> before;  // applied first, all fine
  DialogAction action;
  std::string error;               // the start of the reason; empty: it applied
  std::vector<std::string> heard;  // callbacks of `action` alone
  std::optional<int> result;
};

TEST(DialogModelTest, AppliesEachActionThroughTheOwnersCallbacks) {
  // Button1 refuses while the name in Edit1 is empty, so the cases that expect it to close fill in
  // the name first.
  const std::vector<DialogAction> named = {{Kind::kText, "Edit1", "はじめ"}};
  // The radio group, check box, slider, spin box and drop-down sit on this second page and cannot
  // be reached until its tab is chosen.
  const std::vector<DialogAction> on_options = {{Kind::kTab, {}, "設定"}};
  // Rows given as "#n" count from one, while callbacks report positions from zero: "#2" is heard
  // as "change ListView1 1", and with three rows "#4" is refused. A value that does not change is
  // not announced, as with selecting the same row again or pressing Up on the first row. The
  // double-click case fixes the order: the selection changes before the click is heard, so the
  // owner's click handler already sees the new row.
  const ActionCase cases[] = {
      {"select by first column",
       {},
       {Kind::kSelect, "ListView1", "03"},
       "",
       {"change ListView1 2"},
       std::nullopt},
      {"select by position",
       {},
       {Kind::kSelect, "ListView1", "#2"},
       "",
       {"change ListView1 1"},
       std::nullopt},
      {"selecting the selected row again says nothing",
       {{Kind::kSelect, "ListView1", "01"}},
       {Kind::kSelect, "ListView1", "#1"},
       "",
       {},
       std::nullopt},
      {"no such row", {}, {Kind::kSelect, "ListView1", "04"}, "no row '04'", {}, std::nullopt},
      {"row past the end", {}, {Kind::kSelect, "ListView1", "#4"}, "no row '#4'", {}, std::nullopt},
      {"double-click selects, then activates",
       {},
       {Kind::kDoubleClick, "ListView1", "02"},
       "",
       {"change ListView1 1", "click ListView1"},
       std::nullopt},
      {"text replaces and commits",
       {},
       {Kind::kText, "Edit1", "しおり 1"},
       "",
       {"change Edit1 しおり 1"},
       std::nullopt},
      {"text into a list",
       {},
       {Kind::kText, "ListView1", "x"},
       "'ListView1' is no edit box",
       {},
       std::nullopt},
      {"refused click stays open",
       {},
       {Kind::kClick, "Button1"},
       "",
       {"click Button1"},
       std::nullopt},
      {"closing click", named, {Kind::kClick, "Button1"}, "", {"click Button1", "close 1"}, 1},
      {"click by caption", named, {Kind::kClick, "保存"}, "", {"click Button1", "close 1"}, 1},
      {"disabled button", {}, {Kind::kClick, "Button2"}, "'Button2' is disabled", {}, std::nullopt},
      {"no such control",
       {},
       {Kind::kClick, "Button9"},
       "no control 'Button9' in 'セーブ'",
       {},
       std::nullopt},
      {"a list is no button",
       {},
       {Kind::kClick, "ListView1"},
       "'ListView1' is no button",
       {},
       std::nullopt},
      {"controls of a hidden page cannot be reached",
       {},
       {Kind::kSet, "CheckBox1", "1"},
       "no control 'CheckBox1'",
       {},
       std::nullopt},
      {"tab", {}, {Kind::kTab, {}, "設定"}, "", {"change PageControl1 1"}, std::nullopt},
      {"no such tab", {}, {Kind::kTab, {}, "音声"}, "no tab page '音声'", {}, std::nullopt},
      {"radio",
       on_options,
       {Kind::kSet, "RadioGroup1", "2"},
       "",
       {"change RadioGroup1 2"},
       std::nullopt},
      {"radio out of range",
       on_options,
       {Kind::kSet, "RadioGroup1", "3"},
       "'3' is outside 0..2 for 'RadioGroup1'",
       {},
       std::nullopt},
      {"check",
       on_options,
       {Kind::kSet, "CheckBox1", "1"},
       "",
       {"change CheckBox1 1"},
       std::nullopt},
      {"check takes 0 or 1",
       on_options,
       {Kind::kSet, "CheckBox1", "2"},
       "'2' is outside 0..1",
       {},
       std::nullopt},
      {"slider",
       on_options,
       {Kind::kSet, "TrackBar4", "100"},
       "",
       {"change TrackBar4 100"},
       std::nullopt},
      {"spin box below its range",
       on_options,
       {Kind::kSet, "SpinEdit1", "0"},
       "'0' is outside 1..5",
       {},
       std::nullopt},
      {"drop-down",
       on_options,
       {Kind::kSet, "ComboBox1", "1"},
       "",
       {"change ComboBox1 1"},
       std::nullopt},
      {"an edit takes no value",
       {},
       {Kind::kSet, "Edit1", "1"},
       "'Edit1' takes no value",
       {},
       std::nullopt},
      {"Return clicks the default button",
       named,
       {Kind::kKey, {}, "Return"},
       "",
       {"click Button1", "close 1"},
       1},
      {"Escape clicks the cancel button",
       {},
       {Kind::kKey, {}, "Escape"},
       "",
       {"click Button3", "close -1"},
       kDialogCancelled},
      {"Down selects the first row of the list",
       {},
       {Kind::kKey, {}, "Down"},
       "",
       {"change ListView1 0"},
       std::nullopt},
      {"Up stops at the first row",
       {{Kind::kSelect, "ListView1", "01"}},
       {Kind::kKey, {}, "Up"},
       "",
       {},
       std::nullopt},
      {"Up steps the focused slider",
       {{Kind::kTab, {}, "設定"}, {Kind::kSet, "TrackBar4", "7"}},
       {Kind::kKey, {}, "Up"},
       "",
       {"change TrackBar4 8"},
       std::nullopt},
      {"Down moves the focused radio group on",
       {{Kind::kTab, {}, "設定"}, {Kind::kSet, "RadioGroup1", "0"}},
       {Kind::kKey, {}, "Down"},
       "",
       {"change RadioGroup1 1"},
       std::nullopt},
  };
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestDialog dialog;
    // A preparation step that fails would make the case test something else, so it ends the test
    // here.
    for (const DialogAction& action : c.before) ASSERT_EQ(dialog.model.Apply(action), "");
    // Forgets the callbacks of the preparation, so that the comparison below sees those of the
    // tested action alone.
    dialog.heard.clear();
    const std::string error = dialog.model.Apply(c.action);
    // Success needs its own check: each string starts with the empty string, so the prefix test
    // below would pass for whatever error came back.
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
    } else {
      // rfind with position 0 can match only at the very start, which makes it a prefix test; the
      // expected text may therefore stop short of the full message.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    EXPECT_EQ(dialog.heard, c.heard);
    EXPECT_EQ(dialog.model.Result(), c.result);
  }
}

TEST(DialogModelTest, ARefusedClickShowsWhyUntilTheNextClick) {
  TestDialog dialog;
  // Apply returns an empty string even though the owner refuses: the click itself was carried out,
  // and the refusal shows in the problem text instead.
  EXPECT_EQ(dialog.Apply(Kind::kClick, "Button1"), "");
  EXPECT_TRUE(dialog.model.IsOpen());
  EXPECT_EQ(dialog.model.problem, "名前がありません");
  dialog.Apply(Kind::kText, "Edit1", "x");
  dialog.Apply(Kind::kClick, "Button1");
  EXPECT_EQ(dialog.model.Result(), 1);
  // The accepted click also clears the earlier complaint, so no stale message is left for the next
  // showing.
  EXPECT_EQ(dialog.model.problem, "");
  // Closed: nothing more applies until it is shown again.
  EXPECT_EQ(dialog.Apply(Kind::kClick, "Button3"), "the dialog is closed");
  dialog.model.Reopen();
  EXPECT_TRUE(dialog.model.IsOpen());
}

TEST(DialogModelTest, CancelClosesEvenWhenTheCancelButtonRefuses) {
  TestDialog dialog;
  // Replaces the owner's handler by one that refuses whatever is clicked, the cancel button
  // included. Cancelling must still end with a result, or a dialog could keep the player from
  // leaving it.
  dialog.model.on_click = [](DialogModel& m, DialogControl&) { m.Refuse("まだです"); };
  CancelDialog(dialog.model);
  EXPECT_EQ(dialog.model.Result(), kDialogCancelled);

  DialogModel bare;  // no cancel button: Escape alone closes it
  bare.Apply({Kind::kKey, {}, "Escape"});
  EXPECT_EQ(bare.Result(), kDialogCancelled);
}

TEST(DialogModelTest, RecordsEveryControlWithItsValue) {
  TestDialog dialog;
  dialog.Apply(Kind::kSelect, "ListView1", "02");
  dialog.Apply(Kind::kText, "Edit1", "名前");
  dialog.Apply(Kind::kTab, {}, "設定");
  dialog.Apply(Kind::kSet, "CheckBox1", "1");
  const DialogRecord record = RecordDialog(dialog.model, true);
  EXPECT_EQ(record.caption, "セーブ");
  // The dialog is still open when it is recorded, so there is no result yet.
  EXPECT_FALSE(record.result);
  std::vector<std::string> seen;
  for (const ControlRecord& c : record.controls) {
    seen.push_back(c.id + "=" + c.value + (c.enabled ? "" : " (disabled)"));
  }
  // The record covers both pages, not just the one shown: ListView1 and Edit1 appear although the
  // second tab is in front. Values are text in a form that suits the control: a position from zero
  // for the tab and the list, the content for the edit box, width by height for the image, and
  // nothing for pages and buttons.
  EXPECT_EQ(seen, (std::vector<std::string>{"PageControl1=1", "Page0=", "ListView1=1", "Edit1=名前",
                                            "Image1=2x1", "Page1=", "RadioGroup1=0", "CheckBox1=1",
                                            "TrackBar4=50", "SpinEdit1=3", "ComboBox1=0",
                                            "Button1=", "Button2= (disabled)", "Button3="}));
}

TEST(DialogModelTest, ASortableListSortsByTheClickedColumnAndKeepsTheSelection) {
  // The order is given by the first column, whose texts are unique and so name the rows without
  // doubt.
  struct Case {
    const char* name;
    std::vector<std::string> clicks;  // column captions, in order
    std::vector<std::string> order;   // the first column afterwards
  };
  // By name without regard to case the rows are "", Alpha, alpha, beta, which gives 03, 02, 10,
  // 01. Reversed they are 01, 02, 10, 03: rows 02 and 10 compare equal and stay in their given
  // order, so descending is not simply the ascending list read backwards.
  const Case cases[] = {
      {"case is ignored and equal texts keep their order", {"名前"}, {"03", "02", "10", "01"}},
      {"the same column again reverses", {"名前", "名前"}, {"01", "02", "10", "03"}},
      {"another column sorts ascending", {"名前", "名前", "番号"}, {"01", "02", "03", "10"}},
      {"the first click on a column is ascending", {"番号"}, {"01", "02", "03", "10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogModel model;
    // A value of -1 means that no row is selected. The names hold an empty text and two that
    // differ only in case, to bring out ties and the place of blanks.
    model.controls = {{.id = "ListView1",
                       .kind = ControlKind::kList,
                       .value = -1,
                       .columns = {"番号", "名前"},
                       .rows = {{"01", "beta"}, {"02", "Alpha"}, {"03", ""}, {"10", "alpha"}},
                       .sortable = true}};
    // Selects the last row before sorting, so that the sort has to move the selection.
    ASSERT_EQ(model.Apply({Kind::kSelect, "ListView1", "10"}), "");
    for (const std::string& column : c.clicks) {
      ASSERT_EQ(model.Apply({Kind::kSort, "ListView1", column}), "");
    }
    const DialogControl& list = *model.Find("ListView1");
    std::vector<std::string> order;
    for (const auto& row : list.rows) order.push_back(row[0]);
    EXPECT_EQ(order, c.order);
    // Guards the index used on the next line, since -1 would read outside the rows.
    ASSERT_GE(list.value, 0);
    // The selection belongs to the row and not to its position: after one sort by name row 10 has
    // moved from position 3 to 2, and the value must have followed it.
    EXPECT_EQ(list.rows[list.value][0], "10");
  }
  DialogModel model;
  model.controls = {
      {.id = "ListView1", .kind = ControlKind::kList, .columns = {"番号"}},
      {.id = "ListView2", .kind = ControlKind::kList, .columns = {"番号"}, .sortable = true}};
  EXPECT_EQ(model.Apply({Kind::kSort, "ListView1", "番号"}), "'ListView1' does not sort");
  EXPECT_EQ(model.Apply({Kind::kSort, "ListView2", "日付"}), "no column '日付' in 'ListView2'");
}

}  // namespace
}  // namespace tsumugi
