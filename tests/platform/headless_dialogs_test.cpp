// Dialogs on the headless platform: modal ones taking the `dialog` lines that come next, tool
// windows taking them from the pump, message boxes on the same seam, and the dialog log.

#include <gtest/gtest.h>

#include "platform/headless_platform.h"
#include "platform/recording_sink.h"
#include "platform/test_dialog.h"

namespace tsumugi {
namespace {

using testing::TestDialog;
using Calls = std::vector<std::string>;

// ASSERT_TRUE needs a function returning void, and on failure it leaves this helper only, not the
// test that called it.
void Load(HeadlessPlatform& platform, const char* text) {
  std::string error;
  ASSERT_TRUE(platform.LoadInputText(text, &error)) << error;
}

// A script for one modal dialog, with the result it should end in and the callbacks heard on the
// way, in order.
struct ScriptCase {
  const char* input;
  std::optional<int> result;  // nothing: closed as by Escape
  Calls heard;
};

TEST(HeadlessDialogsTest, ModalDialogTakesEachKindOfDialogLine) {
  // Where a script has no line that closes the dialog, running out of lines cancels it, which is
  // why those cases end in "click Button3" and "close -1". In the last case the click after Escape
  // comes too late: the dialog is already closed, and the line stays queued without being counted
  // as an error.
  const ScriptCase cases[] = {
      {"0 dialog text Edit1 しおり\n0 dialog click Button1",
       1,
       {"change Edit1 しおり", "click Button1", "close 1"}},
      {"0 dialog text Edit1 a\n0 dialog click 保存",
       1,
       {"change Edit1 a", "click Button1", "close 1"}},
      {"0 dialog select ListView1 03\n0 dialog double-click ListView1 #1",
       std::nullopt,
       {"change ListView1 2", "change ListView1 0", "click ListView1", "click Button3",
        "close -1"}},
      {"0 dialog tab 設定\n0 dialog set TrackBar4 75\n0 dialog set CheckBox1 1",
       std::nullopt,
       {"change PageControl1 1", "change TrackBar4 75", "change CheckBox1 1", "click Button3",
        "close -1"}},
      {"0 dialog key Down\n0 dialog key Down\n0 dialog key Up\n0 dialog text Edit1 b\n"
       "0 dialog key Return",
       1,
       {"change ListView1 0", "change ListView1 1", "change ListView1 0", "change Edit1 b",
        "click Button1", "close 1"}},
      {"0 dialog key Escape\n0 dialog click Button1",
       kDialogCancelled,
       {"click Button3", "close -1"}},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.input);
    // A new platform for each case, so that lines left queued by one script cannot reach the next
    // dialog.
    HeadlessPlatform platform;
    Load(platform, c.input);
    TestDialog dialog;
    EXPECT_EQ(platform.RunModalDialog(dialog.model), c.result.value_or(kDialogCancelled));
    EXPECT_EQ(dialog.heard, c.heard);
    EXPECT_EQ(platform.InputErrors(), 0);
  }
}

TEST(HeadlessDialogsTest, ModalDialogMovesTheClockToEachLineAndLeavesOtherInputQueued) {
  HeadlessPlatform platform;
  Load(platform,
       "100 dialog select ListView1 02\n"
       "250 snapshot half\n"
       "300 dialog text Edit1 x\n"
       "400 dialog click Button1\n"
       "500 click 10 10\n"
       "600 dialog click Button1\n");
  RecordingSink sink;
  // Nothing is due at 0 ms, but RunModalDialog is given no sink, so this pump is what makes the
  // sink known; the snapshot taken under the dialog reports to it.
  platform.PumpEvents(sink);
  int idles = 0;
  platform.SetModalIdle([&] { ++idles; });
  TestDialog dialog;
  EXPECT_EQ(platform.RunModalDialog(dialog.model), 1);
  // The clock stops at the line that closed the dialog and does not run on to the click at 500.
  EXPECT_EQ(platform.Now(), 400u);
  // In whole numbers 400 / 15 is 26, so the idle callback has to run about once in 15 ms of
  // virtual time.
  EXPECT_GE(idles, 400 / 15);  // the music keeps streaming under the dialog
  const std::vector<HeadlessSnapshot> snapshots = platform.TakeSnapshots();
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0].name, "half");
  EXPECT_EQ(snapshots[0].ms, 250u);
  EXPECT_EQ(snapshots[0].state_json, "0 calls before");
  EXPECT_EQ(sink.calls, (Calls{"snapshot"}));

  // The click is the game's: the next dialog closes at once, leaving it and what follows.
  TestDialog next;
  // The next line in the queue is a mouse click, which a dialog does not take. The button click at
  // 600 stands behind it and must not be pulled forward.
  EXPECT_EQ(platform.RunModalDialog(next.model), kDialogCancelled);
  EXPECT_EQ(platform.Now(), 400u);
  // Moves the clock from 400 to 500, which makes the mouse click due but not the dialog line at
  // 600.
  platform.Sleep(100);
  sink.calls.clear();
  platform.PumpEvents(sink);
  EXPECT_EQ(sink.calls, (Calls{"move 10,10", "down left 10,10", "up left 10,10"}));
}

TEST(HeadlessDialogsTest, BadDialogLinesAreReportedWithTheirLineAndCounted) {
  HeadlessPlatform platform;
  Load(platform,
       "0 dialog click Button1\n"
       "10 dialog set CheckBox1 1\n"
       "20 dialog click Button9\n");
  RecordingSink sink;
  ::testing::internal::CaptureStderr();
  // The first line comes due here with no dialog to take it, so it is reported and used up.
  platform.PumpEvents(sink);  // no dialog is open yet
  // Leaves the clock at 5 ms, before the second line; the dialog itself moves it on to 10 and 20.
  platform.Sleep(5);
  TestDialog dialog;
  platform.RunModalDialog(dialog.model);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  // One error comes from the pump and two from the open dialog. CheckBox1 counts as missing
  // because its page is not shown.
  EXPECT_EQ(platform.InputErrors(), 3);
  EXPECT_NE(errors.find("input line 1 '0 dialog click Button1' at 0 ms: no dialog is open"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("line 2 '10 dialog set CheckBox1 1' at 10 ms: no control 'CheckBox1'"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("line 3 '20 dialog click Button9'"), std::string::npos) << errors;
  // Bad lines do not close the dialog; it is cancelled when no lines are left.
  EXPECT_EQ(dialog.model.Result(), kDialogCancelled);
}

TEST(HeadlessDialogsTest, ToolWindowsTakeDialogLinesFromThePump) {
  HeadlessPlatform platform;
  Load(platform,
       "10 dialog select ListView1 01\n"
       "20 click 5 5\n"
       "30 dialog click キャンセル\n");
  TestDialog tool;
  platform.OpenToolWindow(tool.model);
  platform.OpenToolWindow(tool.model);  // already open: still one
  ASSERT_EQ(platform.ToolWindows().size(), 1u);
  RecordingSink sink;
  // Both the line at 10 and the click at 20 are due now, and a single pump has to sort them: the
  // first goes to the tool window, the second to the game.
  platform.Sleep(20);
  platform.PumpEvents(sink);
  EXPECT_EQ(tool.heard, (Calls{"change ListView1 0"}));
  EXPECT_EQ(sink.calls, (Calls{"move 5,5", "down left 5,5", "up left 5,5"}));  // the game runs on
  platform.Sleep(10);
  // The button is found by its caption, and the click that closes the window also takes it off the
  // list of open ones.
  platform.PumpEvents(sink);
  EXPECT_EQ(tool.model.Result(), kDialogCancelled);
  EXPECT_TRUE(platform.ToolWindows().empty());

  // Opened twice, closed once: a single entry in the log.
  ASSERT_EQ(platform.DialogLog().size(), 1u);
  const DialogRecord& record = platform.DialogLog()[0];
  EXPECT_FALSE(record.modal);
  EXPECT_EQ(record.result, kDialogCancelled);
  // The page control and its first page come before the list, which puts it at position 2.
  EXPECT_EQ(record.controls[2].id, "ListView1");
  EXPECT_EQ(record.controls[2].value, "0");
}

TEST(HeadlessDialogsTest, MessageBoxesAreDialogsAnsweredByLinesWhenNoAnswerWaits) {
  HeadlessPlatform platform;
  Load(platform,
       "0 answer yes\n"
       "100 dialog click いいえ\n");
  // An answer is taken first; without one the dialog lines answer.
  EXPECT_EQ(platform.ShowMessageBox("続けますか？", "確認", MessageBoxKind::kYesNo),
            MessageBoxResult::kYes);
  // A waiting answer is used on the spot, without moving the clock to the next dialog line.
  EXPECT_EQ(platform.Now(), 0u);
  EXPECT_EQ(platform.ShowMessageBox("続けますか？", "確認", MessageBoxKind::kYesNo),
            MessageBoxResult::kNo);
  // This time no answer is left, so the box runs like a modal dialog and takes the clock to the
  // line that clicks its button.
  EXPECT_EQ(platform.Now(), 100u);
  EXPECT_EQ(platform.ShowMessageBox("保存しました", "情報", MessageBoxKind::kInfo),
            MessageBoxResult::kOk);

  const std::vector<DialogRecord>& log = platform.DialogLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].caption, "確認");
  EXPECT_TRUE(log[1].modal);
  // The message text is a control too, followed by the two buttons.
  ASSERT_EQ(log[1].controls.size(), 3u);
  EXPECT_EQ(log[1].controls[0].caption, "続けますか？");
  EXPECT_EQ(log[1].controls[2].caption, "いいえ");
  EXPECT_EQ(log[1].result, static_cast<int>(MessageBoxResult::kNo));
  // Nobody there: closed as by Escape, which an informing box takes as OK.
  EXPECT_EQ(log[2].result, static_cast<int>(MessageBoxResult::kOk));
}

TEST(HeadlessDialogsTest, TheStopTimeEndsAModalDialogAtThatMoment) {
  HeadlessPlatform platform;
  Load(platform,
       "100 dialog select ListView1 01\n"
       "300 dialog select ListView1 02\n");
  // The stop lies between the two lines, so the first must apply and the second must not.
  platform.SetStopTime(200);
  RecordingSink sink;
  // Makes the sink known before the dialog runs; the final snapshot and the end of the run are
  // reported to it.
  platform.PumpEvents(sink);
  TestDialog dialog;
  EXPECT_EQ(platform.RunModalDialog(dialog.model), kDialogCancelled);
  // At 200 ms the dialog is cancelled through its own cancel button, so the owner hears the usual
  // click and close.
  EXPECT_EQ(dialog.heard, (Calls{"change ListView1 0", "click Button3", "close -1"}));
  ASSERT_TRUE(platform.FinalSnapshot());
  EXPECT_EQ(platform.FinalSnapshot()->ms, 200u);
  EXPECT_EQ(sink.calls, (Calls{"snapshot", "run end"}));
  EXPECT_TRUE(platform.Stopped());

  // From then on dialogs close at once and the clock stays.
  TestDialog later;
  // The line at 300 is still queued, yet this dialog must not move the clock towards it.
  platform.RunModalDialog(later.model);
  EXPECT_EQ(platform.Now(), 200u);
}

}  // namespace
}  // namespace tsumugi
