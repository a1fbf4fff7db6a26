/*
 * Drives the engine's form with mouse and key events and checks which state takes each one. The
 * Routing fixture starts a small script and stops at its first page wait; tests then change the
 * form's fields directly, send an event and look at the fields and at the test platform. Whether
 * the page still waits shows if the event got as far as turning the page. Table tests call SetUp
 * again for each case, so no state carries over. The menu enable rules and the speed bar are
 * tested as plain functions without an engine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/system_variables.h"
#include "script/choice_state.h"
#include "shell/input.h"
#include "shell/input_actions.h"
#include "shell/menus.h"
#include "shell/questions.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;

// A game waiting at the end of its first page.
class Routing : public ::testing::Test {
 protected:
  // Also called by hand in table tests, where it replaces the engine. A failed ASSERT then leaves
  // only SetUp, not the test that called it.
  void SetUp() override {
    engine_ = std::make_unique<Engine>(Scripts{{"main", "一頁目\\\n二頁目\\\n"}});
    ASSERT_TRUE(engine_->Start().ok);
    engine_->RunFor(1500);
    ASSERT_EQ(f().script.saved.wait_state, kWaitPage);
  }
  // Looks the form up afresh on each call. A reference kept across another SetUp() would dangle,
  // because the old engine is destroyed.
  TForm1& f() { return *engine_->form; }
  std::unique_ptr<Engine> engine_;
};

TEST_F(Routing, MouseDownPrecedence) {
  struct Case {
    const char* name;
    std::function<void(TForm1&)> setup;
    MouseButton button;
    std::function<void(TForm1&)> check;
  };
  // The lambdas below capture this by reference, which works because it lives until the end of the
  // test, as long as the cases do.
  const auto page_still_waits = [](TForm1& f) { EXPECT_EQ(f.script.saved.wait_state, kWaitPage); };
  const std::vector<Case> cases = {
      {"a plain click turns the page", [](TForm1&) {}, MouseButton::kLeft,
       [](TForm1& f) {
         EXPECT_EQ(f.script.saved.wait_state, kWaitNone);
         // The same click arms the guard; the last case shows that a guard of 2 keeps a click from
         // taking a choice.
         EXPECT_EQ(f.guards.click_guard, 5);
       }},
      {"pending action 56 releases the locks before anything else",
       [](TForm1& f) {
         // Several states are set at once to test the order. If the effect loop were looked at
         // first, the click would only record an abort, as in the case further down, and 56 and
         // the locks would remain.
         f.vars.S[sys::kPendingClick] = 56;
         f.guards.menu_lock = true;
         f.script.runner_hold = 3;
         f.guards.effect_loop = true;
       },
       MouseButton::kLeft,
       [&](TForm1& f) {
         page_still_waits(f);
         EXPECT_EQ(f.vars.S[sys::kPendingClick], 0);
         EXPECT_FALSE(f.guards.menu_lock);
         EXPECT_EQ(f.script.runner_hold, 0);
         EXPECT_EQ(f.guards.abort_request, kAbortClick);
       }},
      {"pending action 56 ignores the right button",
       [](TForm1& f) { f.vars.S[sys::kPendingClick] = 56; }, MouseButton::kRight,
       [&](TForm1& f) {
         // The value stays for a later left click, and the right click does not fall through to
         // the popup.
         EXPECT_EQ(f.vars.S[sys::kPendingClick], 56);
         EXPECT_FALSE(f.platform.IsPopupMenuOpen());
       }},
      {"pending action 66 swallows the click", [](TForm1& f) { f.vars.S[sys::kPendingClick] = 66; },
       MouseButton::kLeft, page_still_waits},
      {"an effect loop only records the abort", [](TForm1& f) { f.guards.effect_loop = true; },
       MouseButton::kLeft,
       [&](TForm1& f) {
         page_still_waits(f);
         // The click leaves a request and does nothing else to the page.
         EXPECT_EQ(f.guards.abort_request, kAbortClick);
       }},
      {"a question takes the click as its answer",
       [](TForm1& f) { AskQuestion(f, "タイトルへ戻りますか？", kQuestionReturnToTitle); },
       MouseButton::kLeft,
       [&](TForm1& f) {
         page_still_waits(f);
         EXPECT_EQ(f.ui.question_state, 0);
         // Closing the question must leave no menu lock behind, or the menus would stay disabled.
         EXPECT_FALSE(f.guards.menu_lock);
       }},
      {"the panic screen is left", [](TForm1& f) { EnterPanicScreen(f); }, MouseButton::kLeft,
       [&](TForm1& f) {
         page_still_waits(f);
         EXPECT_FALSE(f.ui.panic);
         // If the modal lock outlived the panic screen, left clicks would go on being stopped, as
         // the next case shows.
         EXPECT_FALSE(f.guards.modal_lock);
       }},
      {"the modal lock stops a left click", [](TForm1& f) { f.guards.modal_lock = true; },
       MouseButton::kLeft, page_still_waits},
      {"the hidden window comes back", [](TForm1& f) { f.saved.screen_mode = kScreenHiddenWindow; },
       MouseButton::kLeft,
       [&](TForm1& f) {
         page_still_waits(f);
         // The first click only brings the window back, so the reader does not lose a page that
         // was hidden.
         EXPECT_EQ(f.saved.screen_mode, kScreenStory);
       }},
      {"auto mode shortens its countdown instead of turning the page",
       [](TForm1& f) {
         f.vars.S[sys::kAutoSpeed] = 3;
         // A countdown well above 1 makes the change visible: the click takes it from 7 to 1 and
         // leaves the page wait alone.
         f.script.auto_countdown = 7;
       },
       MouseButton::kLeft,
       [&](TForm1& f) {
         page_still_waits(f);
         EXPECT_EQ(f.script.auto_countdown, 1);
       }},
      {"a right click in auto mode turns it off", [](TForm1& f) { f.vars.S[sys::kAutoSpeed] = 3; },
       MouseButton::kRight,
       [&](TForm1& f) {
         EXPECT_EQ(f.vars.S[sys::kAutoSpeed], 0);
         // One right click does one thing: it ends auto mode, and the popup stays closed.
         EXPECT_FALSE(f.platform.IsPopupMenuOpen());
       }},
      {"a held runner goes on", [](TForm1& f) { f.script.runner_hold = -1; }, MouseButton::kLeft,
       [&](TForm1& f) {
         // The click is spent on releasing the hold, from -1 to 0, so turning the page takes
         // another one.
         page_still_waits(f);
         EXPECT_EQ(f.script.runner_hold, 0);
         EXPECT_EQ(f.vars.S[sys::kCutShort], 1);
       }},
      {"skip mode stops", [](TForm1& f) { f.script.skip_mode = 1; }, MouseButton::kLeft,
       [&](TForm1& f) {
         page_still_waits(f);
         EXPECT_EQ(f.script.skip_mode, 0);
       }},
      {"a right click opens the popup at the pointer", [](TForm1&) {}, MouseButton::kRight,
       [&](TForm1& f) {
         page_still_waits(f);
         EXPECT_TRUE(f.platform.IsPopupMenuOpen());
         EXPECT_TRUE(f.ui.popup);
       }},
      {"a choice under the click guard is not chosen",
       [](TForm1& f) {
         f.choice.kind = kChoiceSelect;
         f.guards.click_guard = 2;
       },
       MouseButton::kLeft,
       [&](TForm1& f) {
         page_still_waits(f);
         // The kind is unchanged, so the choice is still open for a later click.
         EXPECT_EQ(f.choice.kind, kChoiceSelect);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before the case's own setup, since it builds a new engine and with it a new form.
    SetUp();
    c.setup(f());
    PBMouseDown(f(), c.button, 120, 80);
    c.check(f());
  }
}

TEST_F(Routing, RightClickModes) {
  struct Case {
    int mode;
    std::function<void(TForm1&)> check;
  };
  const std::vector<Case> cases = {
      {0, [](TForm1& f) { EXPECT_TRUE(f.platform.IsPopupMenuOpen()); }},
      {1, [](TForm1& f) { EXPECT_EQ(f.saved.screen_mode, kScreenHiddenWindow); }},
      {2, [](TForm1& f) { EXPECT_EQ(f.script.skip_mode, 1); }},
      {3, [](TForm1& f) { EXPECT_EQ(f.vars.S[sys::kAutoSpeed], 5); }},
      {4, [](TForm1& f) { EXPECT_TRUE(f.ui.panic); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetUp();
    f().settings.RC_MODE = c.mode;
    // With no earlier speed remembered, mode 3 has to fall back on a starting speed, expected to
    // be 5.
    f().vars.S[sys::kLastAutoSpeed] = 0;
    f().vars.S[sys::kSavingAllowed] = 1;  // hiding the window needs saving to be allowed
    PBMouseDown(f(), MouseButton::kRight, 100, 100);
    c.check(f());
  }
}

TEST_F(Routing, PopupOpensBesideThePointerWithItsCaptionsAndASecondRightClickClosesIt) {
  PBMouseDown(f(), MouseButton::kRight, 100, 200);
  ASSERT_TRUE(engine_->platform.IsPopupMenuOpen());
  // The popup opens 16 pixels right of the pointer, 100 + 16, and level with it.
  EXPECT_EQ(engine_->platform.PopupX(), 116);
  EXPECT_EQ(engine_->platform.PopupY(), 200);
  std::vector<std::string> captions;
  for (const MenuItem& item : engine_->platform.PopupMenu()) captions.push_back(item.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"自動送り", "スキップ", "ログ", "ウィンドウ消去",
                                                "直前の音声を再生", "", "クイックロード",
                                                "クイックセーブ", "ロード", "セーブ", "", "設定",
                                                "", "タイトルへ戻る", "終了"}));
  // Tab is the right-click action too.
  FormKeyDown(f(), key::kTab);
  EXPECT_FALSE(engine_->platform.IsPopupMenuOpen());
  // The form's own flag and the platform's popup have to go together, or the form would believe
  // that a closed popup is still open.
  EXPECT_FALSE(f().ui.popup);
}

TEST_F(Routing, HeldModifiersSkipOrToggleAutoByCsSwap) {
  struct Case {
    int cs_swap;
    int key;
    bool skips;  // else it toggles auto mode
  };
  for (const Case& c : {Case{0, key::kControl, true}, Case{0, key::kShift, false},
                        Case{1, key::kShift, true}, Case{1, key::kControl, false}}) {
    SCOPED_TRACE(::testing::Message() << "CS_SWAP " << c.cs_swap << " key " << c.key);
    SetUp();
    f().settings.CS_SWAP = c.cs_swap;
    FormKeyDown(f(), c.key);
    // If the repeat counted as a new press, auto mode would be switched on and straight off again,
    // and its speed would be 0 below.
    FormKeyDown(f(), c.key);  // the key repeats while held
    if (c.skips) {
      EXPECT_EQ(f().script.skip_mode, 1);
      EXPECT_EQ(f().vars.S[sys::kSkipIndicator], 2);
      FormKeyUp(f(), c.key);
      // Skipping lasts only while the key is down, whereas auto mode stays on after release and
      // needs a second press.
      EXPECT_EQ(f().script.skip_mode, 0);
      EXPECT_EQ(f().vars.S[sys::kSkipIndicator], 0);
    } else {
      EXPECT_EQ(f().script.skip_mode, 0);
      EXPECT_EQ(f().vars.S[sys::kAutoSpeed], f().vars.S[sys::kLastAutoSpeed]);
      EXPECT_NE(f().vars.S[sys::kAutoSpeed], 0);
      FormKeyUp(f(), c.key);
      // After the release this is a new press, not a repeat, so it switches auto mode off.
      FormKeyDown(f(), c.key);
      EXPECT_EQ(f().vars.S[sys::kAutoSpeed], 0);
    }
  }
}

TEST_F(Routing, KeyPresses) {
  // Enter and z click at the last pointer position; Space toggles auto mode.
  FormKeyPress(f(), 'z');
  EXPECT_EQ(f().script.saved.wait_state, kWaitNone);
  // Clears the remembered speed so that Space has to use its own starting value, 4, where
  // right-click mode 3 uses 5.
  f().vars.S[sys::kLastAutoSpeed] = 0;
  FormKeyPress(f(), ' ');
  EXPECT_EQ(f().vars.S[sys::kAutoSpeed], 4);
  EXPECT_EQ(f().vars.S[sys::kAutoIndicator], 2);
  FormKeyPress(f(), ' ');
  EXPECT_EQ(f().vars.S[sys::kAutoSpeed], 0);
  // Switching off keeps the speed that was in use, so auto mode can resume with it.
  EXPECT_EQ(f().vars.S[sys::kLastAutoSpeed], 4);
  // While a question is shown keys do nothing.
  AskQuestion(f(), "タイトルへ戻りますか？", kQuestionReturnToTitle);
  FormKeyPress(f(), ' ');
  // The remembered speed is 4, so a Space that got past the question would show up here as 4.
  EXPECT_EQ(f().vars.S[sys::kAutoSpeed], 0);
}

TEST(MenuEnables, FollowTheLocks) {
  struct Case {
    const char* name;
    MenuLocks locks;
    MenuEnables expected;
  };
  const auto all = [](bool load, bool save) {
    MenuEnables e;
    e.quit = e.control = e.settings = e.log = e.window_mode = true;
    // Quick load goes with load and quick save with save in these cases, so two arguments describe
    // the result.
    e.load = e.quick_load = load;
    e.save = e.quick_save = save;
    return e;
  };
  MenuEnables locked;
  locked.log = true;  // left as it was
  // Fields left out of an initializer keep the defaults of MenuLocks, so each case shows only what
  // it changes.
  const std::vector<Case> cases = {
      {"all open", {.save_load_lock = 0}, all(true, true)},
      {"load only", {.save_load_lock = 1}, all(true, false)},
      {"neither", {.save_load_lock = 2}, all(false, false)},
      {"neither either", {.save_load_lock = 3}, all(false, false)},
      {"saving not allowed", {.save_load_lock = 0, .saving_allowed = false}, all(true, false)},
      {"menu lock", {.menu_lock = true}, locked},
      {"background animation",
       {.background_animation = true},
       [] {
         MenuEnables e;
         e.window_mode = true;
         return e;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MenuEnables e = ComputeMenuEnables(c.locks);
    // Compared one by one so that a failure names the menu item concerned.
    EXPECT_EQ(e.quit, c.expected.quit);
    EXPECT_EQ(e.control, c.expected.control);
    EXPECT_EQ(e.settings, c.expected.settings);
    EXPECT_EQ(e.log, c.expected.log);
    EXPECT_EQ(e.window_mode, c.expected.window_mode);
    EXPECT_EQ(e.load, c.expected.load);
    EXPECT_EQ(e.save, c.expected.save);
    EXPECT_EQ(e.quick_load, c.expected.quick_load);
    EXPECT_EQ(e.quick_save, c.expected.quick_save);
  }
}

TEST_F(Routing, MenuBarAndStripFollowTheMenuLock) {
  const auto& bar = engine_->platform.MainMenu();
  // Asserted because fixed positions are read next; the hidden entry counts among the five.
  ASSERT_EQ(bar.size(), 5u);
  EXPECT_EQ(bar[0].caption, "終了");
  EXPECT_TRUE(bar[0].enabled);
  EXPECT_FALSE(bar[3].visible);  // 制御 is hidden
  f().guards.menu_lock = true;
  UpdateMenus(f());
  // Fetched again after UpdateMenus, so the check does not depend on the earlier reference still
  // showing the current menu.
  EXPECT_FALSE(engine_->platform.MainMenu()[0].enabled);
  for (const MenuItem& button : engine_->platform.FullScreenStrip()) {
    EXPECT_FALSE(button.enabled) << button.caption;
  }
}

TEST(AutoSpeedBar, Clicks) {
  // Marks start 10 below the top; five marks of 8 pixels end at 50; the picture is 60 high.
  const AutoSpeedBar bar{.left = 100,
                         .top = 200,
                         .width = 20,
                         .height = 60,
                         .dot_offset_x = 10,
                         .dot_offset_y = 10,
                         .dot_size = 8,
                         .max_speed = 5};
  struct Case {
    // speed is the value before the click and result the one after it.
    int x, y, speed;
    bool hit;
    int result;
  };
  // Marks cover rows 210 to 249, so y = 249 gives (249 - 210) / 8 + 1 = 5. The column only decides
  // whether the bar is hit: x = 119 counts although the marks start at 110. Right and bottom edges
  // are exclusive, so 119 and 259 hit while 120 and 260 miss.
  const std::vector<Case> cases = {
      {105, 205, 3, true, 2},  {105, 205, 1, true, 1},  // above the marks: slower, not below 1
      {105, 210, 3, true, 1},  {119, 249, 3, true, 5},  // on the marks: that mark's speed
      {105, 250, 3, true, 4},  {105, 259, 5, true, 5},  // below: faster, not above the top
      {99, 205, 3, false, 0},  {120, 205, 3, false, 0},
      {105, 199, 3, false, 0}, {105, 260, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    const AutoBarHit hit = AutoSpeedBarClick(bar, c.x, c.y, c.speed);
    EXPECT_EQ(hit.hit, c.hit);
    // On a miss the speed is not compared; the 0 in those rows is only a filler.
    if (c.hit) {
      EXPECT_EQ(hit.speed, c.result);
    }
  }
}

}  // namespace
}  // namespace tsumugi
