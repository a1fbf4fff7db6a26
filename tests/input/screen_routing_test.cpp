/*
 * Checks which screen an input event, frame pass or timer tick ends up at. The fixture runs a real
 * game to its first page wait, then puts recording screens into the routing table; tests set the
 * state that opens an overlay or a guard, fire an event through the form's public functions and
 * compare the log. The expected log is complete, so an event that reaches a second screen fails as
 * surely as one that reaches the wrong screen. A last test uses the real screens to hide the
 * message window and bring it back.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/system_variables.h"
#include "engine/screens.h"
#include "script/choice_state.h"
#include "shell/frame_loop.h"
#include "shell/input.h"
#include "shell/input_actions.h"
#include "support/engine_harness.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;
using Log = std::vector<std::string>;

// Notes every entry point that reaches it as "name.Entry".
class RecordingScreen final : public Screen {
 public:
  // The log is held by reference and shared by the screens of a fixture, so it also keeps the
  // order of calls between them.
  RecordingScreen(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void Enter(TForm1&) override { Note("Enter"); }
  void Leave(TForm1&) override { Note("Leave"); }
  void MouseDown(TForm1&, MouseButton, int, int) override { Note("MouseDown"); }
  void MouseMove(TForm1&, int, int) override { Note("MouseMove"); }
  void MouseUp(TForm1&, MouseButton, int, int) override { Note("MouseUp"); }
  void Wheel(TForm1&, int) override { Note("Wheel"); }
  void KeyDown(TForm1&, int) override { Note("KeyDown"); }
  void KeyUp(TForm1&, int) override { Note("KeyUp"); }
  void KeyPress(TForm1&, char) override { Note("KeyPress"); }
  bool FramePass(TForm1&, std::uint32_t) override {
    Note("FramePass");
    return true;
  }
  void TimerTick(TForm1&) override { Note("TimerTick"); }

 private:
  void Note(const char* entry) { log_.push_back(name_ + "." + entry); }
  std::string name_;
  Log& log_;
};

// The order matters: kEntry and the receiver lists of the routing table are indexed by these
// values. A new event needs an entry in each of them.
enum Event {
  kLeftClick,
  kRightClick,
  kMove,
  kRelease,
  kWheelDown,
  kKeyW,
  kTab,
  kTabUp,
  kPass,
  kTick
};
// The count comes from the last event, so kTick has to stay at the end.
constexpr int kEventCount = kTick + 1;
// Both clicks arrive as MouseDown. The W key arrives as KeyPress, while Tab, which is sent as a
// key code, arrives as KeyDown and KeyUp.
constexpr std::array<const char*, kEventCount> kEntry = {
    "MouseDown", "MouseDown", "MouseMove", "MouseUp",   "Wheel",
    "KeyPress",  "KeyDown",   "KeyUp",     "FramePass", "TimerTick"};

// Sends the event through the same functions that the form's input, idle and timer handling use,
// so guards and routing run before any screen is called.
void Fire(TForm1& f, Event event) {
  switch (event) {
    case kLeftClick:
      PBMouseDown(f, MouseButton::kLeft, 100, 100);
      break;
    case kRightClick:
      PBMouseDown(f, MouseButton::kRight, 100, 100);
      break;
    case kMove:
      PBMouseMove(f, 110, 100);
      break;
    case kRelease:
      PBMouseUp(f, MouseButton::kLeft, 100, 100);
      break;
    case kWheelDown:
      FormMouseWheel(f, -120);
      break;
    case kKeyW:
      FormKeyPress(f, 'w');
      break;
    case kTab:
      FormKeyDown(f, key::kTab);
      break;
    case kTabUp:
      FormKeyUp(f, key::kTab);
      break;
    case kPass:
      AppIdle(f);
      break;
    case kTick:
      Timer1Timer(f);
      break;
  }
}

// A game at its first page wait, with a recording screen in every slot that routing can pick.
class ScreenRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>(Scripts{{"main", "一頁目\\\n"}});
    ASSERT_TRUE(engine_->Start().ok);
    // The story has to reach its page wait under the real screens, because the recording ones do
    // nothing but take notes and could not run it.
    engine_->RunFor(1500);
    ScreenTable& table = f().screen_table;
    table.SetMode(kScreenStory, std::make_unique<RecordingScreen>("story", log_));
    table.SetMode(kScreenHiddenWindow, std::make_unique<RecordingScreen>("hidden", log_));
    table.SetOverlay(Overlay::kQuestion, std::make_unique<RecordingScreen>("question", log_));
    table.SetOverlay(Overlay::kBacklog, std::make_unique<RecordingScreen>("backlog", log_));
    table.SetOverlay(Overlay::kConfigScreen, std::make_unique<RecordingScreen>("config", log_));
    // Cleared last, so nothing noted while the slots were being filled counts towards a test.
    log_.clear();
  }
  TForm1& f() { return *engine_->form; }
  std::unique_ptr<Engine> engine_;
  Log log_;
};

TEST_F(ScreenRouting, EachEventReachesTheOpenOverlayOrTheScreenUnderIt) {
  struct Row {
    const char* shown;
    // Sets plain state fields instead of going through the real ways of opening, so that no Enter
    // or Leave gets into the log.
    void (*open)(TForm1&);
    std::array<const char*, kEventCount> receiver;  // by Event
  };
  const Row rows[] = {
      {"story",
       [](TForm1&) {},
       {"story", "story", "story", "story", "story", "story", "story", "story", "story", "story"}},
      {"hidden window",
       [](TForm1& f) { f.saved.screen_mode = kScreenHiddenWindow; },
       {"hidden", "hidden", "hidden", "hidden", "hidden", "hidden", "hidden", "hidden", "hidden",
        "hidden"}},
      // Releases, key releases and the timer pass a question by.
      {"question",
       [](TForm1& f) { f.ui.question_state = 3; },
       {"question", "question", "question", "story", "question", "question", "question", "story",
        "question", "story"}},
      // The backlog takes all input; the story's timer sees it open and stands still itself.
      {"backlog",
       [](TForm1& f) { f.backlog.open = true; },
       {"backlog", "backlog", "backlog", "backlog", "backlog", "backlog", "backlog", "backlog",
        "backlog", "story"}},
      // The config screen takes every button, move, wheel and key, so nothing acts on the game
      // beneath it; key releases pass it by, so that a held key is let go.
      {"config screen",
       [](TForm1& f) { f.config_screen.active = true; },
       {"config", "config", "config", "config", "config", "config", "config", "story", "config",
        "config"}},
      // Over the backlog a question takes the clicks and the moves, the backlog the wheel and
      // the frame pass.
      {"question over the backlog",
       [](TForm1& f) {
         // With both open the input is split between them, and the story beneath gets nothing but
         // the timer.
         f.backlog.open = true;
         f.ui.question_state = 3;
       },
       {"question", "question", "question", "backlog", "backlog", "question", "question", "backlog",
        "backlog", "story"}},
  };
  for (const Row& row : rows) {
    for (int e = 0; e < kEventCount; ++e) {
      SCOPED_TRACE(::testing::Message() << row.shown << ", event " << e);
      // Every pair of row and event starts from a fresh game, since one event could change what
      // the next one meets.
      SetUp();
      row.open(f());
      Fire(f(), static_cast<Event>(e));
      // For example, the question row with event 3 expects exactly "story.MouseUp": the release
      // passes the question by.
      EXPECT_EQ(log_, Log{std::string(row.receiver[e]) + "." + kEntry[e]});
    }
  }
}

TEST_F(ScreenRouting, GlobalGuardsStopEventsBeforeAnyScreen) {
  struct Case {
    const char* name;
    void (*set)(TForm1&);
    Event event;
  };
  const Case cases[] = {
      {"a click during an effect loop", [](TForm1& f) { f.guards.effect_loop = true; }, kLeftClick},
      {"a click a script swallows", [](TForm1& f) { f.vars.S[sys::kPendingClick] = 66; },
       kLeftClick},
      {"a click leaving the panic screen", [](TForm1& f) { EnterPanicScreen(f); }, kRightClick},
      {"a left click under the modal lock", [](TForm1& f) { f.guards.modal_lock = true; },
       kLeftClick},
      {"a move under the modal lock", [](TForm1& f) { f.guards.modal_lock = true; }, kMove},
      {"a wheel notch under the modal lock", [](TForm1& f) { f.guards.modal_lock = true; },
       kWheelDown},
      {"a key during an effect loop", [](TForm1& f) { f.guards.effect_loop = true; }, kKeyW},
      {"a key down under the modal lock", [](TForm1& f) { f.guards.modal_lock = true; }, kTab},
      {"a key down while a select waits", [](TForm1& f) { f.choice.kind = kChoiceSelect; }, kTab},
      {"a wheel notch inside a wheel event", [](TForm1& f) { f.ui.wheel_guard = true; },
       kWheelDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.set(f());
    Fire(f(), c.event);
    // An empty log means that the event was used up or dropped before any screen saw it.
    EXPECT_EQ(log_, Log{});
  }
}

TEST_F(ScreenRouting, HeldModifiersReachTheScreenOnceAndKeysThatClickReachItAsClicks) {
  FormKeyDown(f(), key::kShift);
  // A second key down without a release, as a held key sends it, is dropped, so the log has a
  // single KeyDown.
  FormKeyDown(f(), key::kShift);
  FormKeyUp(f(), key::kShift);
  FormKeyPress(f(), 'z');
  FormKeyPress(f(), ' ');  // auto mode is the router's, whichever screen shows
  // Five calls leave three entries: the repeated Shift is missing, Z arrives as a mouse press, and
  // the space key reaches no screen but turns auto mode on.
  EXPECT_EQ(log_, (Log{"story.KeyDown", "story.KeyUp", "story.MouseDown"}));
  EXPECT_NE(AutoSpeed(f()), 0);
}

TEST_F(ScreenRouting, SwitchingTheModeLeavesTheOldScreenAndEntersTheNew) {
  f().vars.S[sys::kSavingAllowed] = 1;  // hiding the window needs saving to be allowed
  HideWindow(f());
  EXPECT_EQ(f().saved.screen_mode, kScreenHiddenWindow);
  RestoreWindow(f());
  SwitchScreenMode(f(), kScreenStory);  // already there: nothing leaves or enters
  // The old screen is left before the new one is entered, in both directions.
  EXPECT_EQ(log_, (Log{"story.Leave", "hidden.Enter", "hidden.Leave", "story.Enter"}));
}

TEST(HiddenWindow, AClickOrWBringsTheWindowBackAndWHidesItAgain) {
  for (const bool by_key : {false, true}) {
    SCOPED_TRACE(by_key ? "w" : "click");
    Engine engine(Scripts{{"main", "一頁目\\\n二頁目\\\n"}});
    ASSERT_TRUE(engine.Start().ok);
    engine.RunFor(1500);
    TForm1& f = *engine.form;
    f.vars.S[sys::kSavingAllowed] = 1;
    // The same key hides the window and brings it back, and the capital letter does the same when
    // Shift or Caps Lock is on.
    FormKeyPress(f, 'w');
    ASSERT_EQ(f.saved.screen_mode, kScreenHiddenWindow);
    if (by_key) {
      FormKeyPress(f, 'W');
    } else {
      // A right click here only restores the window; the press is not passed on to the story
      // screen.
      PBMouseDown(f, MouseButton::kRight, 10, 10);
    }
    EXPECT_EQ(f.saved.screen_mode, kScreenStory);
    EXPECT_FALSE(f.guards.menu_lock);
    EXPECT_EQ(f.script.saved.wait_state,
              kWaitPage);  // the page did not turn under the hidden window
  }
}

}  // namespace
}  // namespace tsumugi
