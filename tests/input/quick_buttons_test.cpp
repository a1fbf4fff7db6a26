// The quick buttons over a small layout: which button a pointer hovers and when the game
// refuses it, the looks they show, what their clicks and keys do, and the save locks.

#include "text/quick_buttons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/system_variables.h"
#include "save/save_paths.h"
#include "script/choice_state.h"
#include "shell/frame_loop.h"
#include "shell/input.h"
#include "shell/questions.h"
#include "shell/quick_button_actions.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Drawn;
using testing::Engine;
using testing::PixelAt;

// The window at (20, 420); window buttons 40 x 20 on its row y = 140 (screen y 560), screen
// buttons in the top-left corner. M1 and M2 share a place.
constexpr const char* kButtons =
    "TXW_OFS_X:20\nTXW_OFS_Y:420\nTXW_OFS_Y2:20\nTXW_SIZE_X:760\nTXW_SIZE_Y:170\n"
    "QB_MS:1,40,20,0,140,0,0\nQB_AT:1,40,20,50,140,0,0\nQB_WC:1,40,20,100,140,0,0\n"
    "QB_QS:2,40,20,0,0,0,0\nQB_QL:2,40,20,50,0,0,0\nQB_BL:1,40,20,150,140,0,0\n"
    "QB_VR:1,40,20,200,140,0,0\nQB_CF:1,40,20,250,140,0,0\nQB_M1:1,40,20,300,140,0,0\n"
    "QB_M2:1,40,20,300,140,0,0\nQB_A+:1,40,20,350,140,0,0\nQB_A-:1,40,20,400,140,0,0\n"
    "QB_S1:1,40,20,450,140,0,0\nQB_S2:2,40,20,100,0,0,0\n";

// Where to point at button n.
struct Spot {
  int x;
  int y;
};
// Gives a point five pixels inside the button's top-left corner. Screen buttons are measured from
// the screen and return early; the others add the window's offset, so button 9 lies at 20 + 300 +
// 5 = 325 across and 420 + 140 + 5 = 565 down. Buttons 9 and 10 give the same point because they
// share a place. Zero is not a button here, and the table ends at 13.
Spot At(int n) {
  if (n == kQuickSave) return {5, 5};
  if (n == kQuickLoad) return {55, 5};
  if (n == 14) return {105, 5};
  const int column[] = {0, 0, 50, 100, 0, 0, 150, 200, 250, 300, 300, 350, 400, 450};
  return {20 + column[n] + 5, 420 + 140 + 5};
}

// The three looks have different colours, so one pixel is enough to tell which look a button
// shows.
constexpr Bgr kNormal = {90, 90, 90};
constexpr Bgr kHovered = {0, 200, 200};
constexpr Bgr kOn = {0, 0, 200};

// A 40 x 20 look over its opaque mask.
Picture Look(Bgr colour) { return testing::StackedPicture(40, 20, colour); }

// Holds a game waiting at its first page with the message window shown. Tests that walk through a
// table call SetUp again for each row, which replaces the engine, so no row inherits the state of
// the one before it.
class QuickButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string config = std::string(testing::kTestConfig) + kButtons;
    testing::Pictures looks;
    for (const char* set : {"sys_qbtn1", "sys_qbtn2"}) {
      // Both picture sets get the same three colours, so a test can expect the same look from a
      // window button and from a screen button.
      looks[std::string(set)] = Look(kNormal);
      looks[std::string(set) + "_om"] = Look(kHovered);
      looks[std::string(set) + "_on"] = Look(kOn);
    }
    engine_ = std::make_unique<Engine>(
        testing::Scripts{{"main", "あ\\\nい\\\nう\\\n"}, {"_config", config}}, looks);
    ASSERT_TRUE(engine_->Start().ok);
    engine_->RunUntil(500);
    ASSERT_TRUE(f().text.saved.shown);
    ASSERT_EQ(f().script.saved.wait_state, kWaitPage);
    // The first page is unread, and with Seen at 1 the skip button would be refused there. The two
    // lock values after it permit both saving and loading. Tests that need a refusal change these
    // after SetUp.
    f().settings.Seen = 0;
    f().vars.S[sys::kSaveLoadLock] = 0;
    f().vars.S[sys::kSavingAllowed] = 1;
  }
  TForm1& f() { return *engine_->form; }
  // Click sends the press without a move, and a press acts on the button already hovered, so tests
  // call Hover before Click.
  void Hover(int n) { PBMouseMove(f(), At(n).x, At(n).y); }
  void Click(int n) { PBMouseDown(f(), MouseButton::kLeft, At(n).x, At(n).y); }
  Bgr Shown(int n) { return PixelAt(f().PB, At(n).x, At(n).y); }

  std::unique_ptr<Engine> engine_;
};

TEST_F(QuickButtonsTest, APointerHoversTheButtonUnderItUnlessTheGameRefusesIt) {
  // setup puts the game into the state to try, button is where to point, and hovered is the
  // expected result, with 0 for a refusal. The two differ when buttons share a place: pointing at
  // the upper one hovers the lower one once the window position is 1.
  struct Case {
    const char* name;
    std::function<void(TForm1&)> setup;
    int button;
    int hovered;
  };
  const auto choice = [](TForm1& g) { g.choice.kind = kChoiceSelect; };
  const auto rewind = [](TForm1& g) { g.saved.screen_mode = kScreenRewind; };
  const auto none = [](TForm1&) {};
  const Case cases[] = {
      {"skip", none, kQuickSkip, kQuickSkip},
      {"skip on an unread page with Seen", [](TForm1& g) { g.settings.Seen = 1; }, kQuickSkip, 0},
      {"skip on a read page with Seen",
       [](TForm1& g) {
         g.settings.Seen = 1;
         g.script.read_flag = true;
       },
       kQuickSkip, kQuickSkip},
      {"hide window during a choice", choice, kQuickHideWindow, 0},
      {"backlog during a choice", choice, kQuickBacklog, 0},
      {"voice during a choice", choice, kQuickVoice, kQuickVoice},
      {"first window place at index 0", none, kQuickWindowUpper, kQuickWindowUpper},
      {"second window place at index 1", [](TForm1& g) { g.vars.S[sys::kWindowPosition] = 1; },
       kQuickWindowUpper, kQuickWindowLower},
      {"window place during a choice", choice, kQuickWindowUpper, 0},
      {"faster with auto off", none, kQuickFaster, 0},
      {"slower with auto on", [](TForm1& g) { g.vars.S[sys::kAutoSpeed] = 4; }, kQuickSlower,
       kQuickSlower},
      {"quick save during a replay", [](TForm1& g) { g.replay.origin = 1; }, kQuickSave, 0},
      {"quick load during a replay", [](TForm1& g) { g.replay.origin = 2; }, kQuickLoad, 0},
      {"quick save while a background animation runs", [](TForm1& g) { g.bg_anim.active = 2; },
       kQuickSave, 0},
      {"voice while a background animation runs", [](TForm1& g) { g.bg_anim.active = 2; },
       kQuickVoice, kQuickVoice},
      {"rewind: skip", rewind, kQuickSkip, kQuickSkip},
      {"rewind: voice", rewind, kQuickVoice, kQuickVoice},
      {"rewind: backlog", rewind, kQuickBacklog, 0},
      {"rewind: quick save", rewind, kQuickSave, 0},
      {"a spare button", none, 14, 14},
      {"the window hidden", [](TForm1& g) { g.text.saved.shown = false; }, kQuickAuto, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.setup(f());
    // Clearing the hover first makes a refusal show as none, even if something was hovered before.
    f().text.quick.hovered = kQuickNone;
    // Calling the hover function directly leaves out the routing of mouse moves, so a row that
    // changes the screen mode still tests the button rules and not which screen would get the
    // move.
    HoverQuickButtons(f(), At(c.button).x, At(c.button).y);
    EXPECT_EQ(f().text.quick.hovered, c.hovered);
  }
}

TEST_F(QuickButtonsTest, ButtonsShowTheirNormalHoveredAndOnLooks) {
  EXPECT_EQ(Shown(kQuickSkip), Drawn(kNormal));
  EXPECT_EQ(Shown(kQuickSave), Drawn(kNormal));
  Hover(kQuickSkip);
  EXPECT_EQ(Shown(kQuickSkip), Drawn(kHovered));
  Hover(kQuickSave);
  // Moving on to another button has to redraw the one that was left, even though the pointer never
  // passed over empty space.
  EXPECT_EQ(Shown(kQuickSkip), Drawn(kNormal));
  EXPECT_EQ(Shown(kQuickSave), Drawn(kHovered));
  // While skipping the skip button is on; hovering it shows the hovered look, leaving it the on
  // look again. (The story's pointer moves do not hover while skipping; the timer's do.)
  PBMouseMove(f(), 600, 300);
  // Skipping lasts while Control is held, so the on look stays until the key up below.
  FormKeyDown(f(), key::kControl);
  EXPECT_EQ(Shown(kQuickSkip), Drawn(kOn));
  HoverQuickButtons(f(), At(kQuickSkip).x, At(kQuickSkip).y);
  EXPECT_EQ(Shown(kQuickSkip), Drawn(kHovered));
  HoverQuickButtons(f(), 600, 300);
  EXPECT_EQ(Shown(kQuickSkip), Drawn(kOn));
  HoverQuickButtons(f(), 610, 300);  // nothing to redraw, and still on
  // A move from one empty spot to another must not reset the indicator, which would drop the on
  // look in the middle of skipping.
  EXPECT_EQ(f().vars.S[sys::kSkipIndicator], kLookOn);
  FormKeyUp(f(), key::kControl);
  EXPECT_EQ(Shown(kQuickSkip), Drawn(kNormal));
  // The dump lists the hovered button and the ones that are on.
  FormKeyPress(f(), ' ');
  // The space key has started auto mode, so the dump has two different buttons to report: backlog
  // under the pointer and auto switched on.
  PBMouseMove(f(), At(kQuickBacklog).x, At(kQuickBacklog).y);
  EXPECT_EQ(Shown(kQuickAuto), Drawn(kOn));
  const auto dump = nlohmann::json::parse(f().OnSnapshot());
  EXPECT_EQ(dump["quick_buttons"]["hovered"], kQuickBacklog);
  EXPECT_EQ(dump["quick_buttons"]["on"], nlohmann::json::array({kQuickAuto}));
}

TEST_F(QuickButtonsTest, ThePointerLeavingTheScreenUnhoversRatherThanHoveringACorner) {
  Hover(kQuickSkip);
  PBMouseMove(f(), -20, 700);
  // The timer follows the pointer too, so a few ticks show that it does not bring a hover back. A
  // position clamped to the screen could land on the quick save button, which starts at (0, 0).
  for (int tick = 0; tick < 3; ++tick) Timer1Timer(f());
  EXPECT_EQ(f().text.quick.hovered, kQuickNone);
  EXPECT_EQ(Shown(kQuickSave), Drawn(kNormal));  // the button at (0, 0)
  EXPECT_EQ(Shown(kQuickSkip), Drawn(kNormal));
}

TEST_F(QuickButtonsTest, ClicksActOnTheHoveredButton) {
  struct Case {
    const char* name;
    std::function<void(TForm1&)> setup;
    int button;
    std::function<bool(TForm1&)> done;
  };
  // Sets the running level and the remembered one together, as they stand while auto mode is on. A
  // lower level is faster: from 6, faster gives 5 and slower gives 7, within the limits 1 and 10.
  const auto auto_at = [](int level) {
    return [level](TForm1& g) {
      g.vars.S[sys::kAutoSpeed] = level;
      g.vars.S[sys::kLastAutoSpeed] = level;
    };
  };
  const auto none = [](TForm1&) {};
  // The done checks look at the state straight after the press, with no frames run in between, so
  // they see only what the click itself did.
  const Case cases[] = {
      {"skip turns skip mode on", none, kQuickSkip,
       [](TForm1& g) { return g.script.skip_mode == 1 && g.vars.S[sys::kSkipIndicator] == 2; }},
      {"skip turns it off again", [](TForm1& g) { g.script.skip_mode = 1; }, kQuickSkip,
       [](TForm1& g) { return g.script.skip_mode == 0; }},
      {"auto resumes at its last level", [](TForm1& g) { g.vars.S[sys::kLastAutoSpeed] = 7; },
       kQuickAuto, [](TForm1& g) { return AutoSpeed(g) == 7; }},
      {"auto off keeps the level", auto_at(6), kQuickAuto,
       [](TForm1& g) { return AutoSpeed(g) == 0 && g.vars.S[sys::kLastAutoSpeed] == 6; }},
      {"faster", auto_at(6), kQuickFaster, [](TForm1& g) { return AutoSpeed(g) == 5; }},
      {"faster stops at 1", auto_at(1), kQuickFaster, [](TForm1& g) { return AutoSpeed(g) == 1; }},
      {"slower", auto_at(6), kQuickSlower, [](TForm1& g) { return AutoSpeed(g) == 7; }},
      {"slower stops at SPD_MAX", auto_at(10), kQuickSlower,
       [](TForm1& g) { return AutoSpeed(g) == 10; }},
      {"hide window", none, kQuickHideWindow,
       [](TForm1& g) { return g.saved.screen_mode == kScreenHiddenWindow; }},
      {"backlog", none, kQuickBacklog, [](TForm1& g) { return g.backlog.open; }},
      {"settings", none, kQuickSettings, [](TForm1& g) { return !g.platform.DialogLog().empty(); }},
      {"window place", none, kQuickWindowUpper,
       [](TForm1& g) { return g.vars.S[sys::kWindowPosition] == 1 && g.text.y == 20; }},
      {"status", none, kQuickStatus,
       [](TForm1& g) { return g.saved.screen_mode == kScreenStatus && g.guards.menu_lock; }},
      {"a spare button takes the click", none, 14,
       [](TForm1& g) { return g.script.saved.wait_state == kWaitPage; }},
      {"off the buttons the page turns", none, 0,
       [](TForm1& g) { return g.script.saved.wait_state == kWaitNone; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.setup(f());
    // Button 0 stands for a click away from the buttons and uses a fixed empty spot, since At has
    // no place for it.
    if (c.button == 0) {
      PBMouseDown(f(), MouseButton::kLeft, 600, 300);
    } else {
      Hover(c.button);
      Click(c.button);
    }
    EXPECT_TRUE(c.done(f()));
  }
}

// The keys need no hover. Up moves the window from place 0 to 1 and Down moves it back, while Down
// at place 0 changes nothing.
TEST_F(QuickButtonsTest, UpAndDownPressTheWindowPlaceButtons) {
  FormKeyDown(f(), key::kDown);  // button 10 acts only from the second place
  EXPECT_EQ(f().vars.S[sys::kWindowPosition], 0);
  FormKeyDown(f(), key::kUp);
  EXPECT_EQ(f().vars.S[sys::kWindowPosition], 1);
  FormKeyDown(f(), key::kDown);
  EXPECT_EQ(f().vars.S[sys::kWindowPosition], 0);
}

TEST_F(QuickButtonsTest, QuickLoadAsksAndAYesLoadsTheQuickSave) {
  Hover(kQuickSave);
  Click(kQuickSave);
  // The save has to exist before the page turns, as it is what the load will bring back.
  ASSERT_TRUE(std::filesystem::exists(SlotFilePath(f(), kQuickSaveSlot)));
  PBMouseDown(f(), MouseButton::kLeft, 600, 300);  // the next page
  engine_->RunFor(200);
  // The second page must really be showing, otherwise finding the first page at the end would
  // prove nothing.
  ASSERT_EQ(engine_->Row(1), "  い");
  Hover(kQuickLoad);
  Click(kQuickLoad);
  ASSERT_EQ(f().ui.question_state, kQuestionQuickLoad);
  PBMouseMove(f(), 310, 200);  // はい
  PBMouseDown(f(), MouseButton::kLeft, 310, 200);
  engine_->RunFor(200);
  EXPECT_EQ(f().ui.question_state, 0);
  // The first page is back, so the yes loaded the state saved before the turn.
  EXPECT_EQ(engine_->Row(1), "  あ");
}

TEST_F(QuickButtonsTest, QuickSaveAndLoadFollowTheLocksOfTheMenus) {
  struct Case {
    int lock;  // system variable 0
    int saving_allowed;
    bool save;
    bool load;
  };
  // Saving needs lock 0 and the allowed flag at 1. Loading ignores the flag and works at locks 0
  // and 1, as {1, 0} shows by refusing the save but not the load. Locks 2, 3 and -1 refuse both.
  const Case cases[] = {{0, 1, true, true},   {0, 0, false, true},  {1, 1, false, true},
                        {1, 0, false, true},  {2, 1, false, false}, {3, 1, false, false},
                        {-1, 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("lock " + std::to_string(c.lock) + ", saving " + std::to_string(c.saving_allowed));
    // The rule must hold for the pointer and for the keyboard path alike, so each row runs both
    // ways.
    for (const bool keyboard : {false, true}) {
      SetUp();
      f().vars.S[sys::kSaveLoadLock] = c.lock;
      f().vars.S[sys::kSavingAllowed] = c.saving_allowed;
      // A refused save leaves the click to the story, which turns the page.
      if (keyboard) {
        // The return value says whether the press was accepted, so it has to agree with the file
        // check below.
        EXPECT_EQ(PressQuickButton(f(), kQuickSave), c.save);
      } else {
        Hover(kQuickSave);
        Click(kQuickSave);
        // An accepted save uses up the click, so the game is still waiting at the same page.
        EXPECT_EQ(f().script.saved.wait_state == kWaitPage, c.save);
      }
      EXPECT_EQ(std::filesystem::exists(SlotFilePath(f(), kQuickSaveSlot)), c.save) << keyboard;
      // The load gets a game of its own, so the save attempt cannot influence it. The question
      // comes up even where saving was refused and there is no file to load.
      SetUp();
      f().vars.S[sys::kSaveLoadLock] = c.lock;
      f().vars.S[sys::kSavingAllowed] = c.saving_allowed;
      if (keyboard) {
        PressQuickButton(f(), kQuickLoad);
      } else {
        Hover(kQuickLoad);
        Click(kQuickLoad);
      }
      EXPECT_EQ(f().ui.question_state == kQuestionQuickLoad, c.load) << keyboard;
    }
  }
}

}  // namespace
}  // namespace tsumugi
