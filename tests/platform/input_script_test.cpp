/*
 * Feeds short scripts to ParseInputScript and checks either the events that come back or the start
 * of the error message. Tables cover plain events, refused scripts and dialog actions, one script
 * to a row. The later tests use scripts of several lines, where order, line numbers and relative
 * times depend on the lines before.
 */
#include "platform/input_script.h"

#include <gtest/gtest.h>

#include <string>

namespace tsumugi {
namespace {

// Parses a script of one line that must give exactly one event.
void ParseOneLine(const char* line, ScriptedEvent& event) {
  std::string error;
  const auto events = ParseInputScript(line, &error);
  // An ASSERT_ macro returns from this function only, and needs it to be void, so the event goes
  // out through a reference. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on
  // with an unfilled event.
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 1u);
  event = events->front();
}

// One line and its whole expected event. Fields a kind has no use for are compared too: a close
// still expects button kLeft, position 0,0 and empty text.
struct GoodLine {
  const char* line;
  ScriptedEventKind kind;
  std::uint32_t ms;
  int x, y;
  MouseButton button;
  int wheel_delta;
  int key_code;
  char character;
  bool yes;
  const char* text;
};

TEST(InputScriptTest, ParsesEveryKindOfLine) {
  using K = ScriptedEventKind;
  using B = MouseButton;
  // Event, button and key names match in any case. Extra spaces do not matter in a key name such
  // as "Left   Ctrl", but a path keeps them. Wheel counts are multiplied by kWheelNotch, and a
  // letter key gives an upper-case code with a lower-case character. A key release expects
  // character 0, even for Space.
  const GoodLine cases[] = {
      {"100 click 10 20", K::kClick, 100, 10, 20, B::kLeft, 0, 0, 0, false, ""},
      {"0 click 799 599 right", K::kClick, 0, 799, 599, B::kRight, 0, 0, 0, false, ""},
      {"5 CLICK 1 2 Left", K::kClick, 5, 1, 2, B::kLeft, 0, 0, 0, false, ""},
      {"7 click 3 4 middle", K::kClick, 7, 3, 4, B::kMiddle, 0, 0, 0, false, ""},
      {"7 press 3 4", K::kPress, 7, 3, 4, B::kLeft, 0, 0, 0, false, ""},
      {"7 PRESS 3 4 right", K::kPress, 7, 3, 4, B::kRight, 0, 0, 0, false, ""},
      {"8 release 5 6 middle", K::kRelease, 8, 5, 6, B::kMiddle, 0, 0, 0, false, ""},
      {"9 snapshot out/half way", K::kSnapshot, 9, 0, 0, B::kLeft, 0, 0, 0, false, "out/half way"},
      {"4294967295 move 0 0", K::kMove, 4294967295u, 0, 0, B::kLeft, 0, 0, 0, false, ""},
      {"1 wheel -2", K::kWheel, 1, 0, 0, B::kLeft, -2 * kWheelNotch, 0, 0, false, ""},
      {"1 wheel +3", K::kWheel, 1, 0, 0, B::kLeft, 3 * kWheelNotch, 0, 0, false, ""},
      {"2 key Return", K::kKeyDown, 2, 0, 0, B::kLeft, 0, key::kReturn, '\r', false, ""},
      {"2 key z", K::kKeyDown, 2, 0, 0, B::kLeft, 0, 'Z', 'z', false, ""},
      {"2 key Left   Ctrl", K::kKeyDown, 2, 0, 0, B::kLeft, 0, key::kControl, 0, false, ""},
      {"2 key f5", K::kKeyDown, 2, 0, 0, B::kLeft, 0, key::kF1 + 4, 0, false, ""},
      {"3 keyup Space", K::kKeyUp, 3, 0, 0, B::kLeft, 0, key::kSpace, 0, false, ""},
      {"4 close", K::kClose, 4, 0, 0, B::kLeft, 0, 0, 0, false, ""},
      {"9 answer yes", K::kAnswer, 9, 0, 0, B::kLeft, 0, 0, 0, true, ""},
      {"9 answer NO", K::kAnswer, 9, 0, 0, B::kLeft, 0, 0, 0, false, ""},
      {"6 menu 終了/ゲーム終了", K::kMenu, 6, 0, 0, B::kLeft, 0, 0, 0, false, "終了/ゲーム終了"},
      {"6 menu Window モード", K::kMenu, 6, 0, 0, B::kLeft, 0, 0, 0, false, "Window モード"},
      {"8 drop /tmp/a  b.S", K::kDrop, 8, 0, 0, B::kLeft, 0, 0, 0, false, "/tmp/a  b.S"},
      {"  10\tclick 1 1   # trailing comment", K::kClick, 10, 1, 1, B::kLeft, 0, 0, 0, false, ""},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptedEvent e;
    ASSERT_NO_FATAL_FAILURE(ParseOneLine(c.line, e));
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.ms, c.ms);
    EXPECT_EQ(e.x, c.x);
    EXPECT_EQ(e.y, c.y);
    EXPECT_EQ(e.button, c.button);
    EXPECT_EQ(e.wheel_delta, c.wheel_delta);
    EXPECT_EQ(e.key_code, c.key_code);
    EXPECT_EQ(e.character, c.character);
    EXPECT_EQ(e.yes, c.yes);
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.line, 1);
  }
}

// A script that must be refused and the beginning of its message. Words after that beginning, as
// in "position 800,0 is outside", are not checked.
struct BadLine {
  const char* text;
  const char* error;
};

TEST(InputScriptTest, RejectsMalformedLinesNamingLineAndReason) {
  const BadLine cases[] = {
      {"click 1 2", "line 1: 'click' is not a time"},
      {"-5 click 1 2", "line 1: '-5' is not a time"},
      {"4294967296 close", "line 1: '4294967296' is not a time"},
      {"10", "line 1: an event name must follow the time"},
      {"10 clik 1 2", "line 1: unknown event 'clik'"},
      {"10 click 1", "line 1: expected click <x> <y>"},
      {"10 click a b", "line 1: expected click <x> <y>"},
      {"10 click 800 0", "line 1: position 800,0 is outside"},
      {"10 move 0 -1", "line 1: position 0,-1 is outside"},
      {"10 click 1 2 both", "line 1: unknown button 'both'"},
      {"10 press 1", "line 1: expected press <x> <y> [left|right|middle]"},
      {"10 release 1 600", "line 1: position 1,600 is outside"},
      {"10 release 1 2 left now", "line 1: unexpected 'now'"},
      {"10 snapshot", "line 1: snapshot needs a name"},
      {"10 dialog", "line 1: unknown dialog action ''"},
      {"10 dialog press OK", "line 1: unknown dialog action 'press'"},
      {"10 dialog click", "line 1: dialog click needs a control id or caption"},
      {"10 dialog select ListView1", "line 1: dialog select needs a control id and a row"},
      {"10 dialog double-click", "line 1: dialog double-click needs a control id and a row"},
      {"10 dialog text", "line 1: dialog text needs an edit box id"},
      {"10 dialog set TrackBar4 loud", "line 1: dialog set needs a control id and a number"},
      {"10 dialog set TrackBar4 1 2", "line 1: unexpected '2'"},
      {"10 dialog tab", "line 1: dialog tab needs a page caption"},
      {"10 dialog key Tab", "line 1: dialog key takes Return, Escape, Up or Down"},
      {"10 dialog sort ListView1", "line 1: dialog sort needs a list id and a column caption"},
      {"10 click 1 2 left now", "line 1: unexpected 'now'"},
      {"10 wheel 0", "line 1: wheel needs a non-zero number"},
      {"10 wheel 1001", "line 1: wheel needs a non-zero number"},
      {"10 wheel up", "line 1: wheel needs a non-zero number"},
      {"10 key", "line 1: expected a key name"},
      {"10 key Hyper", "line 1: unknown key 'Hyper'"},
      {"10 answer maybe", "line 1: answer needs yes or no"},
      {"10 close now", "line 1: unexpected 'now'"},
      {"10 menu", "line 1: menu needs a caption"},
      {"10 drop   ", "line 1: drop needs a path"},
      {"# fine\n\n10 close\n20 close x\n30 close", "line 4: unexpected 'x'"},
      {"+x close", "line 1: '+x' is not a time"},
      {"wait", "line 1: wait takes page or choice"},
      {"+10 wait pages", "line 1: wait takes page or choice"},
      {"wait page now", "line 1: unexpected 'now'"},
      {"choose   ", "line 1: choose needs the caption of an entry"},
      {"10 expect", "line 1: expect needs a condition"},
      {"wait page\n+5 click 1 1\n500 click 1 1", "line 3: after a wait or a choose, times count"},
      {"4294967295 close\n+1 close", "line 2: the time is too late"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, &error));
    // With position 0, rfind can match only at the very start, so this is a prefix test; the same
    // words further in would give npos and fail.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(InputScriptTest, ParsesDialogActions) {
  using A = DialogAction::Kind;
  struct DialogLine {
    const char* line;
    A kind;
    const char* target;
    const char* argument;
  };
  // "#10" is kept as a row while "# the tenth" is cut as a comment. Arguments stay text, so "03"
  // keeps its zero. Key names come back in one spelling: "DOWN" gives "Down". Text for an edit box
  // keeps its inner spaces and may be missing, which gives an empty argument, and tab and key have
  // no target.
  const DialogLine cases[] = {
      {"0 dialog click Button1", A::kClick, "Button1", ""},
      {"0 dialog click 保存 する", A::kClick, "保存 する", ""},
      {"0 Dialog SELECT ListView1 03", A::kSelect, "ListView1", "03"},
      {"0 dialog select ListView1 #2", A::kSelect, "ListView1", "#2"},
      {"0 dialog double-click ListView1 #10  # the tenth", A::kDoubleClick, "ListView1", "#10"},
      {"0 dialog text Edit1 しおり  その二", A::kText, "Edit1", "しおり  その二"},
      {"0 dialog text Edit1", A::kText, "Edit1", ""},
      {"0 dialog set TrackBar4 -3", A::kSet, "TrackBar4", "-3"},
      {"0 dialog tab 音声 設定", A::kTab, "", "音声 設定"},
      {"0 dialog key return", A::kKey, "", "Return"},
      {"0 dialog key DOWN", A::kKey, "", "Down"},
      {"0 dialog sort ListView1 更新 日時", A::kSort, "ListView1", "更新 日時"},
  };
  for (const DialogLine& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptedEvent e;
    ASSERT_NO_FATAL_FAILURE(ParseOneLine(c.line, e));
    EXPECT_EQ(e.kind, ScriptedEventKind::kDialog);
    EXPECT_EQ(e.dialog.kind, c.kind);
    EXPECT_EQ(e.dialog.target, c.target);
    EXPECT_EQ(e.dialog.argument, c.argument);
  }
}

TEST(InputScriptTest, KeepsEachLineAsWrittenForMessages) {
  std::string error;
  const auto events = ParseInputScript("# header\n  5 dialog click OK   # done\n", &error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ(events->front().source, "5 dialog click OK");
  EXPECT_EQ(events->front().line, 2);
}

TEST(InputScriptTest, SortsByTimeKeepingLineOrderForEqualTimes) {
  std::string error;
  const auto events = ParseInputScript(
      "# a comment line\r\n"
      "300 close\r\n"
      "\r\n"
      "100 key a\r\n"
      "200 move 1 1\n"
      "100 key b\n"
      "   \n"
      "0 wheel 1",
      &error);
  ASSERT_TRUE(events) << error;
  std::vector<std::pair<std::uint32_t, int>> order;
  for (const ScriptedEvent& e : *events) order.emplace_back(e.ms, e.line);
  const std::vector<std::pair<std::uint32_t, int>> expected = {
      {0, 8}, {100, 4}, {100, 6}, {200, 5}, {300, 2}};
  EXPECT_EQ(order, expected);
}

// Each wait or choose starts a stretch whose times count from the moment it ends; a wait
// begins once every earlier line of its stretch has happened.
TEST(InputScriptTest, RelativeTimesCountFromTheLineBeforeAndWaitsStartStretches) {
  std::string error;
  // The +500 adds to the 1000 before it, giving 1500. The plain 300 sorts first, yet the wait
  // falls at 1500, the latest time so far. Times then restart: 200, 250, and 350 for the choose,
  // which still belongs to stretch 1. The key after it opens stretch 2 at 0.
  const auto events = ParseInputScript(
      "1000 click 1 1\n"
      "+500 click 2 2\n"
      "300 move 3 3\n"
      "wait page\n"
      "+200 click 4 4\n"
      "+50 expect V001=1\n"
      "+100 choose 赤い糸\n"
      "+0 key a\n"
      "wait choice\n",
      &error);
  ASSERT_TRUE(events) << error;
  struct Seen {
    int line, stretch;
    std::uint32_t ms;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (const ScriptedEvent& e : *events) seen.push_back({e.line, e.stretch, e.ms});
  const std::vector<Seen> expected = {{3, 0, 300},  {1, 0, 1000}, {2, 0, 1500},
                                      {4, 0, 1500}, {5, 1, 200},  {6, 1, 250},
                                      {7, 1, 350},  {8, 2, 0},    {9, 2, 0}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ((*events)[3].step.kind, ScenarioStep::Kind::kWaitPage);
  EXPECT_EQ((*events)[5].step.kind, ScenarioStep::Kind::kExpect);
  EXPECT_EQ((*events)[5].step.text, "V001=1");
  EXPECT_EQ((*events)[6].step.kind, ScenarioStep::Kind::kChoose);
  EXPECT_EQ((*events)[6].step.text, "赤い糸");
  EXPECT_EQ((*events)[8].step.kind, ScenarioStep::Kind::kWaitChoice);
}

TEST(InputScriptTest, EmptyInputHasNoEvents) {
  std::string error;
  const auto events = ParseInputScript("\n# nothing\n", &error);
  // A script without events succeeds with an empty list, unlike a refused one, which gives no
  // list.
  ASSERT_TRUE(events);
  EXPECT_TRUE(events->empty());
}

}  // namespace
}  // namespace tsumugi
