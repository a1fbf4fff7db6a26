// The ends of a replay: what asks for them reaches the screen the replay came from, and the
// return record brings back the whole call stack.

#include "extras/replay.h"

#include <gtest/gtest.h>

#include "script/runner.h"
#include "script/script_store.h"
#include "shell/menus.h"
#include "shell/questions.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;

// Stands for a screen that starts replays, and counts how it was asked to end them.
class RecordingScreen : public Screen {
 public:
  // The log is borrowed, and mode is only a tag that tells the screens' entries apart.
  explicit RecordingScreen(std::vector<std::pair<int, ReplayEnd>>* log, int mode)
      : log_(log), mode_(mode) {}
  // Nothing else happens here: the replay isn't ended and its origin stays set, so a trigger that
  // fired twice would leave two entries.
  void EndReplay(TForm1&, ReplayEnd how) override { log_->emplace_back(mode_, how); }

 private:
  std::vector<std::pair<int, ReplayEnd>>* log_;
  int mode_;
};

struct Replaying : Engine {
  explicit Replaying(const Scripts& scripts) : Engine(scripts) {
    EXPECT_TRUE(Start().ok);
    // The tags 6 and 8 are what the expected logs use for the viewer and the recollection. The
    // screens keep a pointer to log, which is destroyed before the Engine base that holds them, so
    // their destructors must not touch it.
    form->screen_table.SetMode(kScreenViewer, std::make_unique<RecordingScreen>(&log, 6));
    form->screen_table.SetMode(kScreenRecollection, std::make_unique<RecordingScreen>(&log, 8));
    form->settings.char_by_char = false;
  }
  // Loads a script as if a screen of this origin had started it, without going through the screen.
  void Run(const std::string& script, int origin) {
    form->replay.origin = origin;
    form->script.saved.current_script_name = script;
    ASSERT_TRUE(LoadScript(*form, script, kTargetScript));
    for (int i = 0; i < 4; ++i) {
      // Clearing the wait stands in for a click; four rounds are enough to get through the calls
      // and page waits of these scripts.
      form->script.saved.wait_state = kWaitNone;
      RunScript(*form);
    }
  }
  std::vector<std::pair<int, ReplayEnd>> log;
};

TEST(ReplayEnds, EachTriggerReachesTheScreenOfTheOrigin) {
  using Log = std::vector<std::pair<int, ReplayEnd>>;
  struct Case {
    const char* name;
    const char* script;
    int origin;
    Log expected;
  };
  // The last two cases expect an empty log: the @end in callee runs at depth 1 and only returns to
  // caller, and without an origin there is no screen to tell.
  const Case cases[] = {
      {"@vend from the viewer", "vend", kReplayFromViewer, {{6, ReplayEnd::kScriptEnd}}},
      {"@exit from the recollection",
       "exit",
       kReplayFromRecollection,
       {{8, ReplayEnd::kScriptEnd}}},
      {"@end at depth 0", "end0", kReplayFromViewer, {{6, ReplayEnd::kScriptEnd}}},
      {"@end inside a call returns instead", "caller", kReplayFromViewer, {}},
      {"@vend outside a replay does nothing", "vend", kReplayNone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine per case starts with an empty log.
    Replaying engine(Scripts{{"main", "\\\n"},
                             {"vend", "@vend\n\\\n"},
                             {"exit", "@exit\n\\\n"},
                             {"end0", "@end\n\\\n"},
                             {"caller", "@call callee\n\\\n"},
                             {"callee", "@end\n"}});
    engine.Run(c.script, c.origin);
    EXPECT_EQ(engine.log, c.expected);
  }
}

TEST(ReplayEnds, TheMenusAndTheQuestionEndTheReplay) {
  struct Case {
    int command;  // a menu command, or 0 for the question's yes
    bool effect_loop;
    std::vector<std::pair<int, ReplayEnd>> expected;
  };
  const Case cases[] = {
      {kMenuEndReplay, false, {{8, ReplayEnd::kEndReplay}}},
      {kPopup1EndReplay, false, {{8, ReplayEnd::kEndReplay}}},
      {kMenuEndReplay, true, {}},  // not inside an effect loop
      {kMenuNextScene, false, {{8, ReplayEnd::kNextScene}}},
      {0, false, {{8, ReplayEnd::kEndReplay}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Replaying engine(Scripts{{"main", "\\\n"}});
    TForm1& f = *engine.form;
    // No script is run here; the origin alone decides which screen is told.
    f.replay.origin = kReplayFromRecollection;
    f.guards.effect_loop = c.effect_loop;
    if (c.command != 0) {
      HandleMenuCommand(f, c.command);
    } else {
      AskQuestion(f, "回想を終了しますか？", kQuestionEndReplay);
      // Hovering entry 1 stands for the mouse over yes, which the click then confirms.
      f.ui.question.hovered = 1;
      QuestionClick(f, MouseButton::kLeft);
    }
    EXPECT_EQ(engine.log, c.expected);
  }
}

TEST(ReplayReturn, KeepsTheReturnOffsetsOfTheWholeCallStack) {
  Replaying engine(
      Scripts{{"main", "@call sub\nafter the call\n\\\n"}, {"sub", "in sub\n\\\n@end\n"}});
  TForm1& f = *engine.form;
  f.script.saved.current_script_name = "main";
  ASSERT_TRUE(LoadScript(f, "main", kTargetScript));
  RunScript(f);  // into sub, to its first page wait
  ASSERT_EQ(f.script.saved.call_depth, 1);
  const ReplayReturn record = SaveReplayReturn(f);
  // Taken before the stack is overwritten and checked to be above 0, since 0 is what the
  // overwritten entry will hold.
  const int return_offset = f.script.saved.call_stack[0].offset;
  ASSERT_GT(return_offset, 0);

  // The replayed scene makes calls of its own, which overwrite the stack.
  f.script.saved.call_stack[0] = CallStackEntry{"SCENE", 0};
  f.script.saved.call_depth = 0;
  // This also replaces sub as the loaded script, so the restore has to load it again.
  ASSERT_TRUE(LoadScript(f, "main", kTargetScript));

  ASSERT_TRUE(RestoreReplayReturn(f, record));
  // Saving again must give an equal record; the offset is also compared with the value noted
  // earlier, which would catch a record that left it out.
  EXPECT_EQ(SaveReplayReturn(f), record);
  EXPECT_EQ(f.script.saved.call_stack[0].offset, return_offset);
  // The end of sub, then back in main after the call, not at its top.
  for (int i = 0; i < 4; ++i) {
    f.script.saved.wait_state = kWaitNone;
    RunScript(f);
  }
  EXPECT_EQ(f.script.saved.current_script_name, "main");
  EXPECT_EQ(engine.Row(1), "  in sub");
  EXPECT_EQ(engine.Row(2), "  after the call");
  EXPECT_EQ(f.script.saved.call_depth, 0);
}

TEST(ReplayReturn, AScriptThatCannotBeLoadedLeavesEverythingAsItWas) {
  Replaying engine(Scripts{{"main", "\\\n"}});
  TForm1& f = *engine.form;
  f.script.saved.current_script_name = "main";
  ASSERT_TRUE(LoadScript(f, "main", kTargetScript));
  ReplayReturn record = SaveReplayReturn(f);
  record.script = "gone";
  // Differs from the current 0, so a restore that changed fields before its load failed would show
  // up below.
  record.read_offset = 99;
  EXPECT_FALSE(RestoreReplayReturn(f, record));
  EXPECT_EQ(f.script.saved.current_script_name, "main");
  EXPECT_EQ(f.script.saved.read_offset, 0);
}

}  // namespace
}  // namespace tsumugi
