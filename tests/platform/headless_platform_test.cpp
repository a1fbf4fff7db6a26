/*
 * Runs the platform without a window, on a virtual clock that these tests move with Sleep. Input
 * comes from script lines or from Queue calls and waits until a pump finds its time reached; then
 * it goes to the sink, which writes down each call as text, unless an open popup menu takes it
 * first. What a game would put on the screen or ask of the window is kept instead, so the tests
 * can read back the picture, snapshots, message boxes and window requests. A stop time ends the
 * input with a last snapshot.
 */
#include "platform/headless_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/recording_sink.h"

namespace tsumugi {
namespace {

using Calls = std::vector<std::string>;

// Uses EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that
// returns a value; after a bad script the test therefore runs on.
HeadlessPlatform WithInput(const char* text) {
  HeadlessPlatform platform;
  std::string error;
  EXPECT_TRUE(platform.LoadInputText(text, &error)) << error;
  return platform;
}

TEST(HeadlessPlatformTest, DeliversEventsWhenTheVirtualClockReachesThem) {
  // The lines at 100 and 50 stand out of order on purpose: delivery goes by time, and lines with
  // the same time keep the order they were written in.
  HeadlessPlatform platform = WithInput(
      "100 click 10 20\n"
      "50 key Return\n"
      "250 wheel -1\n"
      "250 keyup Return\n"
      "400 close\n");
  RecordingSink sink;
  EXPECT_EQ(platform.LastEventTime(), 400u);

  // The clock is still at 0 and nothing is due, so this pump must stay silent.
  platform.PumpEvents(sink);
  EXPECT_TRUE(sink.calls.empty());
  platform.Sleep(50);
  EXPECT_EQ(platform.Milliseconds(), 50u);
  platform.PumpEvents(sink);
  EXPECT_EQ(sink.calls, (Calls{"keydown 13", "press 13"}));

  sink.calls.clear();
  platform.Sleep(250);  // past two times at once: all due events, in order
  platform.PumpEvents(sink);
  // The clock stands at 300. A click line turns into a move, a press and a release, and one wheel
  // step is reported as 120 units, so -1 becomes -120.
  EXPECT_EQ(sink.calls,
            (Calls{"move 10,20", "down left 10,20", "up left 10,20", "wheel -120", "keyup 13"}));
  // The close at 400 is still waiting.
  EXPECT_FALSE(platform.InputExhausted());

  sink.calls.clear();
  platform.Sleep(100);
  platform.PumpEvents(sink);
  EXPECT_EQ(sink.calls, (Calls{"close"}));
  EXPECT_TRUE(platform.InputExhausted());
}

TEST(HeadlessPlatformTest, ClickMovesThePointerOnlyWhenItIsElsewhere) {
  HeadlessPlatform platform = WithInput(
      "0 move 5 5\n"
      "0 click 5 5 right\n"
      "0 click 6 5\n");
  RecordingSink sink;
  platform.PumpEvents(sink);
  // The second line finds the pointer already at 5,5 and sends no move; the third differs by one
  // pixel and does.
  EXPECT_EQ(sink.calls, (Calls{"move 5,5", "down right 5,5", "up right 5,5", "move 6,5",
                               "down left 6,5", "up left 6,5"}));
}

TEST(HeadlessPlatformTest, PressAndReleaseReachTheHandlersSeparately) {
  HeadlessPlatform platform = WithInput(
      "0 press 10 10\n"
      "0 release 12 10 middle\n"  // that button is not down: nothing
      "10 press 20 20 middle\n"
      "20 release 30 30\n"
      "30 release 40 40 middle\n"
      "40 release 40 40 middle\n");  // already up
  RecordingSink sink;
  platform.PumpEvents(sink);
  // The middle button is not down, so its release is dropped as a whole: not even the pointer
  // moves to 12,10.
  EXPECT_EQ(sink.calls, (Calls{"move 10,10", "down left 10,10"}));
  sink.calls.clear();
  platform.Sleep(10);
  platform.PumpEvents(sink);
  // The left button is still held from the first line, so two buttons are now down and are tracked
  // apart.
  EXPECT_EQ(sink.calls, (Calls{"move 20,20", "down middle 20,20"}));
  sink.calls.clear();
  platform.Sleep(30);
  platform.PumpEvents(sink);
  // The clock is at 40 and three releases are due. The first two each free their own button, and
  // the last finds the middle one already up.
  EXPECT_EQ(sink.calls, (Calls{"move 30,30", "up left 30,30", "move 40,40", "up middle 40,40"}));
}

TEST(HeadlessPlatformTest, APressThatOnlyClosesAPopupMenuHasNoRelease) {
  HeadlessPlatform platform = WithInput(
      "0 press 5 5 right\n"
      "10 release 5 5 right\n");
  // The menu is open before the press comes due, so the press is spent on closing it.
  platform.ShowPopupMenu({MakeMenuItem(7, "スキップ")}, 0, 0);
  RecordingSink sink;
  platform.Sleep(10);
  platform.PumpEvents(sink);
  EXPECT_FALSE(platform.IsPopupMenuOpen());
  // The game never heard the press, so it must not get a release without one; the button does not
  // count as down.
  EXPECT_TRUE(sink.calls.empty());
}

TEST(HeadlessPlatformTest, LocalTimeIsTheClockStartPlusVirtualTime) {
  HeadlessPlatform platform;
  // Without a start of its own the clock begins at this fixed moment, so a run does not depend on
  // the real date.
  EXPECT_EQ(platform.LocalTime(), (DateTime{2000, 1, 1, 0, 0, 0, 6}));
  platform.SetClockStart({2024, 2, 28, 23, 59, 58, 3});
  // 2999 ms are two whole seconds, which take 23:59:58 to midnight and into the leap day.
  platform.Sleep(2999);  // whole seconds only
  EXPECT_EQ(platform.LocalTime(), (DateTime{2024, 2, 29, 0, 0, 0, 4}));
  // In all 86,402,999 ms have passed, or 86,402 whole seconds: one day and two seconds after the
  // start.
  platform.Sleep(86400 * 1000);
  EXPECT_EQ(platform.LocalTime(), (DateTime{2024, 3, 1, 0, 0, 0, 5}));
}

TEST(HeadlessPlatformTest, SnapshotsKeepTheScreenAsLastPresented) {
  HeadlessPlatform platform = WithInput(
      "10 snapshot first\n"
      "20 snapshot out/second\n");
  const std::uint8_t pixel[] = {1, 2, 3};
  platform.PresentScreen(pixel, 1, 1, 3);
  RecordingSink sink;
  platform.Sleep(10);
  platform.PumpEvents(sink);
  const std::uint8_t other[] = {4, 5, 6};
  // Shown after the first snapshot was taken. That snapshot must keep its own pixels, or both
  // would hold 4, 5, 6.
  platform.PresentScreen(other, 1, 1, 3);
  platform.Sleep(10);
  platform.PumpEvents(sink);
  const std::vector<HeadlessSnapshot> snapshots = platform.TakeSnapshots();
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(snapshots[0].name, "first");
  EXPECT_EQ(snapshots[0].screen, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(snapshots[1].name, "out/second");
  EXPECT_EQ(snapshots[1].ms, 20u);
  EXPECT_EQ(snapshots[1].screen, (std::vector<std::uint8_t>{4, 5, 6}));
  EXPECT_EQ(snapshots[1].width, 1);
  // Taking the snapshots also empties the store, so none is handed out twice.
  EXPECT_TRUE(platform.TakeSnapshots().empty());
}

TEST(HeadlessPlatformTest, TheStopTimeEndsTheInputInWhicheverPumpReachesIt) {
  HeadlessPlatform platform = WithInput(
      "50 key a\n"
      "100 key b\n");
  platform.SetStopTime(100);
  RecordingSink sink;
  platform.Sleep(60);
  platform.PumpEvents(sink);
  // At 60 ms the first key has been delivered and the stop at 100 is still ahead.
  EXPECT_FALSE(platform.Stopped());
  platform.Sleep(60);
  platform.PumpEvents(sink);
  platform.PumpEvents(sink);
  // The key at exactly 100 is not delivered: at the same moment the stop comes before input. The
  // second pump adds nothing, so the end is reported once.
  EXPECT_EQ(sink.calls, (Calls{"keydown 65", "press 97", "snapshot", "run end"}));
  ASSERT_TRUE(platform.FinalSnapshot());
  // The clock went from 60 to 120 in one sleep, and the snapshot carries the time of the pump that
  // noticed the stop, not the stop time itself.
  EXPECT_EQ(platform.FinalSnapshot()->ms, 120u);
  // The sink had heard a keydown and a press when its state was asked for, and the snapshot call
  // itself is not counted.
  EXPECT_EQ(platform.FinalSnapshot()->state_json, "2 calls before");
  EXPECT_TRUE(platform.FinalSnapshot()->name.empty());
}

TEST(HeadlessPlatformTest, KeysGiveTheirCharacters) {
  HeadlessPlatform platform = WithInput(
      "0 key A\n"
      "0 key Space\n"
      "0 key Escape\n"
      "0 key Tab\n"
      "0 key BackSpace\n"
      "0 key 7\n"
      "0 key Left Shift\n");
  RecordingSink sink;
  platform.PumpEvents(sink);
  // A letter gives its upper-case code on keydown and its lower-case character on press, so A is
  // 65 and then 97. Shift has a keydown but no character, so no press follows it.
  EXPECT_EQ(sink.calls, (Calls{"keydown 65", "press 97", "keydown 32", "press 32", "keydown 27",
                               "press 27", "keydown 9", "press 9", "keydown 8", "press 8",
                               "keydown 55", "press 55", "keydown 16"}));
}

TEST(HeadlessPlatformTest, QueuedEventsJoinInTimeOrderAfterThoseAlreadyDelivered) {
  HeadlessPlatform platform;
  platform.QueueClick(100, 1, 1);
  platform.QueueClose(300);
  RecordingSink sink;
  // At 150 ms the click at 100 is delivered and the close at 300 stays queued for the next part.
  platform.Sleep(150);
  platform.PumpEvents(sink);
  // Earlier than the clock: delivered at the next pump. Same time as a queued one: after it.
  platform.QueueClick(10, 2, 2, MouseButton::kRight);
  ASSERT_TRUE(platform.QueueKey(300, "z"));
  // An unknown key name is refused and leaves nothing in the queue.
  EXPECT_FALSE(platform.QueueKey(300, "NoSuchKey"));
  sink.calls.clear();
  platform.Sleep(150);
  platform.PumpEvents(sink);
  // The late click at 10 comes first, then the close, then the key queued after it for the same
  // time.
  EXPECT_EQ(sink.calls, (Calls{"move 2,2", "down right 2,2", "up right 2,2", "close", "keydown 90",
                               "press 122"}));
  EXPECT_TRUE(platform.InputExhausted());
}

TEST(HeadlessPlatformTest, AHandlerThatPumpsAgainSeesEachEventOnce) {
  HeadlessPlatform platform = WithInput(
      "0 click 1 1\n"
      "0 key x\n"
      "0 close\n");
  RecordingSink sink;
  sink.on_mouse_down = [&] {
    sink.on_mouse_down = nullptr;
    platform.PumpEvents(sink);  // a modal screen opened by the click
  };
  platform.PumpEvents(sink);
  // The press handler pumps while the outer pump is still in the middle of the click. The inner
  // pump delivers the key and the close, and only then does the outer one finish with the release.
  // An event handed out from a queue not yet advanced would show up twice here.
  EXPECT_EQ(sink.calls, (Calls{"move 1,1", "down left 1,1", "keydown 88", "press 120", "close",
                               "up left 1,1"}));
  EXPECT_TRUE(platform.InputExhausted());
}

TEST(HeadlessPlatformTest, OpenPopupMenuTakesClicksAndKeysUntilClosed) {
  HeadlessPlatform platform = WithInput(
      "10 click 3 3\n"
      "20 wheel 1\n"
      "30 key a\n"
      "40 keyup a\n"
      "50 key Escape\n"
      "60 key b\n");
  RecordingSink sink;
  platform.ShowPopupMenu({MakeMenuItem(7, "スキップ")}, 100, 200);
  EXPECT_TRUE(platform.IsPopupMenuOpen());
  EXPECT_EQ(platform.PopupX(), 100);
  EXPECT_EQ(platform.PopupY(), 200);
  platform.Sleep(10);
  platform.PumpEvents(sink);
  EXPECT_FALSE(platform.IsPopupMenuOpen());  // the click outside closed it, nothing more
  EXPECT_TRUE(sink.calls.empty());

  platform.ShowPopupMenu({MakeMenuItem(7, "スキップ")}, 0, 0);
  // Takes the clock to 50 with the menu open: the wheel and the key are swallowed, and Escape
  // closes the menu.
  platform.Sleep(40);
  platform.PumpEvents(sink);
  EXPECT_FALSE(platform.IsPopupMenuOpen());
  EXPECT_EQ(sink.calls, (Calls{"keyup 65"}));  // releases still arrive
  sink.calls.clear();
  platform.Sleep(10);
  platform.PumpEvents(sink);
  // With the menu closed, keys reach the game again.
  EXPECT_EQ(sink.calls, (Calls{"keydown 66", "press 98"}));
}

TEST(HeadlessPlatformTest, MenuEventsChooseEnabledVisibleItems) {
  MenuItem quit = MakeMenuItem(0, "終了");
  // After the number and caption come enabled and visible, so this submenu holds one item that can
  // be chosen and one that is hidden.
  quit.items = {MakeMenuItem(11, "ゲーム終了"), MakeMenuItem(12, "次シーンへ", true, false)};
  const std::vector<MenuItem> bar = {quit, MakeMenuItem(20, "ロード"),
                                     MakeMenuItem(21, "セーブ", false)};
  HeadlessPlatform platform = WithInput(
      "0 menu 終了/ゲーム終了\n"
      "0 menu ロード\n"
      "0 menu セーブ\n"           // disabled
      "0 menu 終了/次シーンへ\n"  // hidden
      "0 menu 終了\n"             // a submenu, not an item
      "0 menu 設定\n"             // none such
      "1 menu スキップ\n"         // the popup is looked at first when open
      "2 menu ロード\n");         // full screen: the bar is gone
  platform.SetMainMenu(bar);
  RecordingSink sink;
  platform.PumpEvents(sink);
  // Six menu lines are due and two lead to an item. The disabled, hidden and missing ones and the
  // bare submenu send nothing to the sink.
  EXPECT_EQ(sink.calls, (Calls{"menu 11", "menu 20"}));

  sink.calls.clear();
  platform.ShowPopupMenu({MakeMenuItem(30, "スキップ")}, 0, 0);
  platform.Sleep(1);
  platform.PumpEvents(sink);
  // The item is not on the bar at all, so it can only have been found in the popup, which closes
  // once an item is chosen.
  EXPECT_EQ(sink.calls, (Calls{"menu 30"}));
  EXPECT_FALSE(platform.IsPopupMenuOpen());

  sink.calls.clear();
  // The bar is not shown in this mode, so the same line that worked at 0 ms now finds nothing.
  EXPECT_EQ(platform.SetDisplayMode(DisplayMode::kBorderless), DisplayMode::kBorderless);
  platform.Sleep(1);
  platform.PumpEvents(sink);
  EXPECT_TRUE(sink.calls.empty());
}

TEST(HeadlessPlatformTest, MessageBoxesTakeScriptedAnswersInOrder) {
  // Answers are used in order whatever their time stamps; informing boxes use none.
  HeadlessPlatform platform = WithInput(
      "5000 answer yes\n"
      "0 answer no\n"
      "9000 answer yes\n");
  // A box of some kind and the button it should report, in the order the boxes are shown.
  struct Case {
    MessageBoxKind kind;
    MessageBoxResult expected;
  };
  const Case cases[] = {
      {MessageBoxKind::kError, MessageBoxResult::kOk},
      {MessageBoxKind::kYesNo, MessageBoxResult::kYes},
      {MessageBoxKind::kInfo, MessageBoxResult::kOk},
      {MessageBoxKind::kOkCancel, MessageBoxResult::kCancel},
      {MessageBoxKind::kOkCancel, MessageBoxResult::kOk},
      // Nothing left: questions are declined.
      {MessageBoxKind::kYesNo, MessageBoxResult::kNo},
      {MessageBoxKind::kOkCancel, MessageBoxResult::kCancel},
  };
  // All boxes share one platform, because the order in which answers are used up is what is
  // tested. The first question takes "yes"; the next takes "no", which an OK/Cancel box reports as
  // Cancel; the one after takes the last "yes" as OK.
  for (const Case& c : cases) {
    EXPECT_EQ(platform.ShowMessageBox("text", "caption", c.kind), c.expected);
  }
  // Boxes are recorded whether or not an answer was used for them.
  EXPECT_EQ(platform.MessageBoxes().size(), std::size(cases));
  EXPECT_EQ(platform.MessageBoxes().front(), "caption: text");
  EXPECT_TRUE(platform.InputExhausted());  // answers are not timed events
}

TEST(HeadlessPlatformTest, KeepsTheLastPresentedScreenWithoutRowPadding) {
  HeadlessPlatform platform;
  // Before anything is presented there is already a full screen of 800 by 600 pixels, three bytes
  // each, so a reader never meets an empty buffer.
  EXPECT_EQ(platform.Screen().size(), 800u * 600u * 3u);
  const int width = 2;
  const int height = 2;
  const int stride = 8;  // two bytes of padding per row
  const std::uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 99, 99, 7, 8, 9, 10, 11, 12, 99, 99};
  platform.PresentScreen(pixels, width, height, stride);
  // The 99s are row padding. They must not end up in the stored picture, where rows follow each
  // other directly.
  EXPECT_EQ(platform.Screen(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(platform.ScreenImageWidth(), 2);
  EXPECT_EQ(platform.ScreenImageHeight(), 2);
  platform.PresentScreen(pixels, width, height, 3);  // a stride shorter than a row is refused
  // A row of two pixels needs 6 bytes, so a stride of 3 cannot hold it; the refused call is not
  // counted either.
  EXPECT_EQ(platform.PresentCount(), 1);
}

TEST(HeadlessPlatformTest, TakesOnlyTheChangedRectanglesOfAScreenOfTheSameSize) {
  HeadlessPlatform platform;
  const int width = 4;
  const int height = 3;
  // The old picture is all ones and the new one all twos, so each byte shows which of the two it
  // was taken from.
  std::vector<std::uint8_t> first(static_cast<std::size_t>(width) * height * 3, 1);
  platform.PresentScreen(first.data(), width, height, width * 3);
  std::vector<std::uint8_t> second(first.size(), 2);
  // Two rectangles, one reaching past the screen (clipped), one empty.
  const ScreenRect changed[] = {{1, 1, 2, 1}, {3, 2, 5, 5}, {0, 0, 0, 3}};
  platform.PresentScreen(second.data(), width, height, width * 3, changed);
  std::vector<std::uint8_t> expected = first;
  // The first rectangle covers two pixels, (1,1) and (2,1). The second starts at (3,2), the last
  // pixel of a 4 by 3 screen, and is cut down to that one. The third has no width and adds
  // nothing.
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 2}}) {
    for (int c = 0; c < 3; ++c) expected[(static_cast<std::size_t>(y) * width + x) * 3 + c] = 2;
  }
  EXPECT_EQ(platform.Screen(), expected);
  // A screen of another size is taken whole, whatever is said to have changed.
  platform.PresentScreen(second.data(), 2, 2, width * 3, changed);
  // The stored picture has another size and cannot be patched, so all 12 bytes must come from the
  // new one.
  EXPECT_EQ(platform.Screen(), std::vector<std::uint8_t>(2 * 2 * 3, 2));
}

TEST(HeadlessPlatformTest, RecordsWindowRequests) {
  HeadlessPlatform platform;
  platform.SetCaption("ゲーム");
  platform.SetDesktopSize(640, 480);
  platform.SetWindowPosition(30, 40);
  EXPECT_EQ(platform.Caption(), "ゲーム");
  EXPECT_EQ(platform.ScreenWidth(), 640);
  EXPECT_EQ(platform.ScreenHeight(), 480);
  EXPECT_EQ(platform.WindowLeft(), 30);
  EXPECT_EQ(platform.SetDisplayMode(DisplayMode::kExclusive), DisplayMode::kExclusive);
  EXPECT_EQ(platform.CurrentDisplayMode(), DisplayMode::kExclusive);
  EXPECT_TRUE(platform.OpenDocument("https://example.org/"));
  // An empty target is refused and not recorded, so the list below holds one entry.
  EXPECT_FALSE(platform.OpenDocument(""));
  EXPECT_EQ(platform.OpenedDocuments(), (std::vector<std::string>{"https://example.org/"}));
  EXPECT_FALSE(platform.ChooseFolder("/"));  // nobody chose: cancelled
  EXPECT_FALSE(platform.HasAudioDevice());
}

TEST(HeadlessPlatformTest, LoadInputFileNamesTheFileInErrors) {
  const std::filesystem::path dir = testing::TempDir();
  const std::filesystem::path bad = dir / "headless_bad_input.txt";
  // The first line is good and the second is not, which shows that a file is taken whole or not at
  // all.
  std::ofstream(bad) << "0 close\n10 jump\n";
  HeadlessPlatform platform;
  std::string error;
  EXPECT_FALSE(platform.LoadInputFile(bad, &error));
  // The message names the file and counts its lines from one.
  EXPECT_EQ(error, bad.string() + ": line 2: unknown event 'jump'");
  EXPECT_TRUE(platform.InputExhausted());  // nothing of a bad file is taken

  // The same error string is used again and must now hold the new reason in place of the old one.
  EXPECT_FALSE(platform.LoadInputFile(dir / "no_such_input.txt", &error));
  EXPECT_NE(error.find("no_such_input.txt: cannot read"), std::string::npos);
}

}  // namespace
}  // namespace tsumugi
