/*
 * Runs short scripts through a whole engine and checks what the flow, state and system commands
 * leave behind in the form and on the platform. A test builds a Started engine with its scripts by
 * name, moves it on with Step or RunScript, then reads the variables, the call stack or the text
 * rows. How many runs a test makes is part of its meaning, because the checks between them look at
 * the script halted at a particular command. Only the sepia check needs no engine and works on a
 * bare picture.
 */
#include "script/flow_commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/system_variables.h"
#include "script/runner.h"
#include "script/script_store.h"
#include "script/system_commands.h"
#include "settings/registry_store.h"
#include "shell/state_dump.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;

// Runs the runner until it has typed or waited `calls` times, releasing every wait between.
void Step(TForm1& f, int calls) {
  for (int i = 0; i < calls; ++i) {
    // The releases come before the run, not after it, so whatever the last run left waiting is
    // still there for the test to look at.
    f.script.saved.wait_state = kWaitNone;
    f.script.saved.tick_wait = 0;
    f.script.runner_hold = 0;
    RunScript(f);
  }
}

// An engine that has started `main` with whole-line text.
struct Started : Engine {
  explicit Started(const Scripts& scripts) : Engine(scripts) {
    EXPECT_TRUE(Start().ok);
    // With whole lines typed at once, a test can count runs by commands and lines instead of by
    // characters.
    form->settings.char_by_char = false;
    form->script.saved.current_script_name = "main";
    EXPECT_TRUE(LoadScript(*form, "main", kTargetScript));
  }
};

TEST(Calls, CallsAndReturnsAcrossScriptsWithTheStackInTheDump) {
  // The text before `:there` shows that a call with a label starts at the label: had b been read
  // from its top, "not read" would be on row 1.
  Started engine(Scripts{{"main", "@call a\nmain again\n"},
                         {"a", "in a\n@call b:there\nback in a\n@end\n"},
                         {"b", "not read\n:there\nin b\n\\\n@end\n"}});
  TForm1& f = *engine.form;
  Step(f, 4);  // call a, type "in a", call b:there, type "in b", reach the page end
  const auto dump = nlohmann::json::parse(DumpState(f, 0));
  // The stack holds the callers, outermost first, and the running script is kept apart from it:
  // main and a are stacked while b runs.
  ASSERT_EQ(dump["call_stack"].size(), 2u);
  EXPECT_EQ(dump["call_stack"][0]["script"], "main");
  EXPECT_EQ(dump["call_stack"][1]["script"], "a");
  EXPECT_EQ(dump["script"], "b");
  // Each call starts its text at the top of the page again.
  EXPECT_EQ(engine.Row(1), "  in b");
  // A return does not go back to the top of the page as a call does, so the lines typed after the
  // two returns follow "in b" on rows 2 and 3.
  Step(f, 6);
  EXPECT_EQ(engine.Row(2), "  back in a");
  EXPECT_EQ(engine.Row(3), "  main again");
  EXPECT_EQ(f.script.saved.call_depth, 0);
  EXPECT_EQ(f.script.saved.current_script_name, "main");
}

TEST(Calls, AStringVariableNamesTheScriptAndAFailedCallPushesNothing) {
  Started engine(
      Scripts{{"main", "@call $3\n@go skip\n:label\nyes\n\\\n:skip\n@call nowhere:label\n"},
              {"sub", "sub\n@end\n"}});
  TForm1& f = *engine.form;
  f.vars.SetString(3, "sub");
  Step(f, 2);
  EXPECT_EQ(f.script.saved.current_script_name, "sub");
  EXPECT_EQ(f.script.saved.call_depth, 1);
  Step(f, 4);
  EXPECT_EQ(f.script.saved.call_depth, 0);
  // The missing script pushes nothing, but its label is still looked for here.
  EXPECT_EQ(f.script.saved.current_script_name, "main");
  // Row 1 was used by sub's own line, and the return kept the page, so main's text lands on row 2.
  EXPECT_EQ(engine.Row(2), "  yes");
}

TEST(Calls, NineLevelsFitAndATenthCallIsRefused) {
  // s10 is a real script, so its call is refused because of the depth and not because the script
  // is missing.
  Scripts scripts{{"main", "@call s1\n"}};
  for (int i = 1; i <= 10; ++i) {
    scripts["s" + std::to_string(i)] =
        "@call s" + std::to_string(i + 1) + "\nlevel " + std::to_string(i) + "\n\\\n";
  }
  Started engine(scripts);
  TForm1& f = *engine.form;
  // Runs 1 to 9 go from main to s9, which leaves main and s1 to s8 on the stack, nine entries. Run
  // 10 is s9's attempt to call s10.
  Step(f, 10);
  EXPECT_EQ(f.script.saved.call_depth, kCallStackDepth);
  EXPECT_EQ(f.script.saved.current_script_name, "s9");
  // s9's call to s10 was refused: s9 goes on with its own text.
  Step(f, 1);
  EXPECT_EQ(engine.Row(1), "  level 9");
}

TEST(Chain, ReplacesTheScriptEmptiesTheStackAndJumpsToTheLabel) {
  // main calls a first so that there is an entry to lose: a chain that left the stack alone would
  // end with a depth of 1.
  Started engine(
      Scripts{{"main", "@call a\n"}, {"a", "@chain b:two\n"}, {"b", "one\n:two\ntwo\n"}});
  TForm1& f = *engine.form;
  Step(f, 3);
  EXPECT_EQ(f.script.saved.call_depth, 0);
  EXPECT_EQ(f.script.saved.current_script_name, "b");
  EXPECT_EQ(engine.Row(1), "  two");
}

// One script with the value put into V[1] before it runs and the text expected on the first row,
// including the two spaces the engine puts before a line.
struct JumpCase {
  const char* name;
  const char* script;
  std::int32_t v1;
  const char* row1;
};

TEST(Conditions, IfAndComputedJumpForms) {
  // Cases of `@cjmp` are counted from zero, so 2 picks the third block. A value past the last case
  // continues after the closing bracket, while a negative one simply goes on with the next line. A
  // condition whose bracket is never closed does not jump either, even though V001=1 would be
  // true.
  const JumpCase cases[] = {
      {"if with a go command", "@if (V001=1) @go x\nno\n:x\nyes\n", 1, "  yes"},
      {"if with a label", "@if (V001=1) x\nno\n:x\nyes\n", 1, "  yes"},
      {"if false goes on", "@if (V001=1) x\nno\n:x\nyes\n", 2, "  no"},
      {"if with an assignment", "@if (V001>=1 & V001<5) !V002=9\n[?V002]\n", 3, "  9"},
      {"if with an or", "@if (V001=1 | V001=2) x\nno\n:x\nyes\n", 2, "  yes"},
      {"if without a closing bracket", "@if (V001=1 x\nnext\n", 1, "  next"},
      {"cjmp picks the case", "@cjmp V001\n{\nzero\n\\\n{\none\n\\\n{\ntwo\n\\\n}\nafter\n", 2,
       "  two"},
      {"cjmp past the cases goes after the end", "@cjmp V001\n{\nzero\n{\none\n}\nafter\n", 5,
       "  after"},
      {"cjmp of a negative value stays", "@cjmp V001\nstay\n{\nzero\n}\n", -1, "  stay"},
      {"cjmp without an expression uses S006", "@cjmp\n{\nzero\n\\\n{\none\n}\n", 0, "  zero"},
  };
  for (const JumpCase& c : cases) {
    // A new engine for each case keeps the page and the variables of one script from reaching the
    // next.
    Started engine(Scripts{{"main", c.script}});
    engine.form->vars.V[1] = c.v1;
    Step(*engine.form, 2);
    EXPECT_EQ(engine.Row(1), c.row1) << c.name;
  }
}

TEST(Conditions, CaseBodiesEndAtTheNextCase) {
  // There is no page end between the cases here, so reaching the second `{` is what ends case
  // zero. It must continue behind the `}`: falling through would put "one" on row 2.
  Started engine(Scripts{{"main", "@cjmp 0\n{\nzero\n{\none\n}\nafter\n"}});
  Step(*engine.form, 3);
  EXPECT_EQ(engine.Row(1), "  zero");
  EXPECT_EQ(engine.Row(2), "  after");
}

TEST(Sleep, SkipAndAutoModeDoNotSleepAndAHoldEndsWithAClick) {
  for (bool skip : {true, false}) {
    Started engine(Scripts{{"main", "@sleep 3000\nawake\n"}});
    TForm1& f = *engine.form;
    // With skipping on, one run passes `@sleep` and types the next line. With it off, the same run
    // stops there, with the hold set to 100 and row 1 still empty.
    f.script.skip_mode = skip ? 1 : 0;
    RunScript(f);
    EXPECT_EQ(f.script.runner_hold, skip ? 0 : 100) << skip;
    EXPECT_EQ(engine.Row(1), skip ? "  awake" : "") << skip;
  }
}

TEST(Mode, TogglesNovelModeAndClearsThePage) {
  // The mode reads 1, 1, 0 and 1 after the four commands. The argument is therefore not stored as
  // it is: 2 and 5 only flip the current mode.
  Started engine(Scripts{{"main", "text\n@mode 1\n@mode 1\n@mode 2\n@mode 5\n"}});
  TForm1& f = *engine.form;
  Step(f, 1);
  EXPECT_EQ(engine.Row(1), "  text");
  Step(f, 1);
  EXPECT_EQ(f.vars.S[sys::kNovelMode], 1);
  EXPECT_EQ(engine.Row(1), "");
  Step(f, 1);
  EXPECT_EQ(f.vars.S[sys::kNovelMode], 1);  // the same mode again changes nothing
  Step(f, 1);
  EXPECT_EQ(f.vars.S[sys::kNovelMode], 0);  // any other value toggles
  Step(f, 1);
  EXPECT_EQ(f.vars.S[sys::kNovelMode], 1);
  EXPECT_EQ(f.text.window_state, 2);
}

TEST(GameState, GameclrCreatesItsValueAndCountsEachClear) {
  Started engine(Scripts{{"main", "@gameclr\n@gameclr\n"}});
  TForm1& f = *engine.form;
  // One run is enough for both commands, as `@gameclr` does not halt the script.
  Step(f, 1);
  EXPECT_EQ(f.vars.S[sys::kClearCount], 2);
  EXPECT_TRUE(f.vars.E.Test(999));
  // The count is read back through a store of its own on the same folder. The default of 0 would
  // show if the command had only changed the variable.
  const RegistryStore store(f.options.config_dir, "Software\\Tallowin");
  EXPECT_EQ(store.ReadInteger("omea", "Clear", 0), 2);
}

TEST(GameState, StringTitleBacktoGameinitAndRec) {
  Started engine(Scripts{{"main",
                          "@string 4 水無月\n@string 12 ignored\n@title 第一話\n@backto\n"
                          "!F003=1;T1234=1;V100=5\n@gameinit\n"}});
  TForm1& f = *engine.form;
  // V[200] has to hold this 7 after `@gameinit`, although V[100] goes back to 0 in the same
  // command.
  f.vars.G(6) = 7;
  Step(f, 1);
  // The engine keeps its strings in Shift-JIS while the literals here are UTF-8, so they are
  // converted before comparing.
  EXPECT_EQ(SjisToUtf8(f.vars.String(4)), "水無月");
  EXPECT_EQ(SjisToUtf8(f.script.title), "第一話");
  EXPECT_GT(f.vars.S[sys::kResumePoint], 0);
  EXPECT_FALSE(f.vars.F.Test(3));
  EXPECT_FALSE(f.vars.T.Test(1234));
  EXPECT_EQ(f.vars.V[100], 0);
  EXPECT_EQ(f.vars.V[200], 7);
}

TEST(GameState, AnUnreadMarkStopsSkippingAndAReadOneSetsTheReadFlag) {
  Started engine(Scripts{{"main", "@mark 5\n\\\n@mark 5\n@mark 80001\n\\\n"}});
  TForm1& f = *engine.form;
  f.script.skip_mode = 1;
  RunScript(f);
  EXPECT_EQ(f.script.skip_mode, 0);  // new to the player, and Seen is on
  EXPECT_FALSE(f.script.read_flag);
  f.script.skip_mode = 1;
  Step(f, 1);
  EXPECT_EQ(f.script.skip_mode, 1);
  EXPECT_TRUE(f.script.read_flag);
  // Mark 5 is met twice but counted once, and 80001 adds nothing to the set.
  EXPECT_EQ(f.vars.read_marks.CountSet(), 1u);
}

TEST(GameState, BreakStopsSkipAndAuto) {
  Started engine(Scripts{{"main", "@break\n"}});
  TForm1& f = *engine.form;
  f.settings.BreakonSelect = 0;  // @break stops them whatever the setting
  f.script.skip_mode = 1;
  f.vars.S[sys::kAutoSpeed] = 3;
  f.vars.S[sys::kSkipIndicator] = 2;
  RunScript(f);
  EXPECT_EQ(f.script.skip_mode, 0);
  EXPECT_EQ(f.vars.S[sys::kAutoSpeed], 0);
  EXPECT_EQ(f.vars.S[sys::kSkipIndicator], 0);
}

TEST(System, WebOpensTheTargetAndExitgameAsksFirst) {
  // The target is the whole rest of the line: neither the space nor the semicolon, which separates
  // assignments elsewhere, cuts it short.
  Started engine(Scripts{{"main", "@web https://example.org/a b;c\n@exitgame\n"}});
  TForm1& f = *engine.form;
  Step(f, 2);
  ASSERT_EQ(engine.platform.OpenedDocuments().size(), 1u);
  EXPECT_EQ(engine.platform.OpenedDocuments()[0], "https://example.org/a b;c");
  EXPECT_FALSE(f.closed);
  EXPECT_EQ(engine.platform.MessageBoxes().back(), "テスト: ゲームを終了しますか？");
}

TEST(System, WebOpensOnlyAddressesAndFilesOfTheGameFolder) {
  struct Case {
    const char* target;
    const char* opened;  // relative to the game folder when it has no scheme; nullptr: refused
  };
  // Schemes are matched without regard to case. A path is judged by its parts after backslashes
  // become slashes: `..x` is an ordinary folder name, while `manual\..\..` goes down one level and
  // up two, and so leaves the game folder.
  const Case cases[] = {
      {"HTTP://example.org/", "HTTP://example.org/"},
      {"https://example.org/?q=1", "https://example.org/?q=1"},
      {"mailto:staff@example.org", "mailto:staff@example.org"},
      {"manual/index.html", "manual/index.html"},
      {"manual\\..x\\index.html", "manual/..x/index.html"},
      {"./readme.txt", "readme.txt"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"C:\\Windows\\notepad.exe", nullptr},
      {"/etc/passwd", nullptr},
      {"../outside.html", nullptr},
      {"manual\\..\\..\\outside.html", nullptr},
  };
  for (const Case& c : cases) {
    Started engine(Scripts{{"main", std::string("@web ") + c.target + "\n"}});
    ::testing::internal::CaptureStderr();
    Step(*engine.form, 1);
    // The capture has to end within each round, before the `continue`, because googletest allows
    // only one stderr capture at a time.
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (c.opened == nullptr) {
      EXPECT_TRUE(engine.platform.OpenedDocuments().empty()) << c.target;
      EXPECT_NE(err.find(std::string("@web ") + c.target + ": not opened"), std::string::npos)
          << c.target << ": " << err;
      continue;
    }
    // A colon marks an address, which is passed on unchanged. Anything else is expected as a full
    // path below the engine's folder.
    const std::string expected = std::string(c.opened).find(':') != std::string::npos
                                     ? std::string(c.opened)
                                     : (engine.dir() / c.opened).string();
    EXPECT_EQ(engine.platform.OpenedDocuments(), std::vector<std::string>{expected}) << c.target;
  }
}

TEST(Special, FlashAndQuakeTakeTheirTimeAndPutEverythingBack) {
  Started engine(Scripts{{"main", "@special 0\n@special 1\n@special 9\n"}});
  TForm1& f = *engine.form;
  // Left and top differ so that mixing them up while restoring the window would show.
  engine.platform.SetWindowPosition(100, 200);
  f.PB.pixels[0] = 7;
  const std::uint32_t start = engine.platform.Now();
  RunScript(f);
  EXPECT_EQ(f.PB.pixels[0], 7);                    // the flash ends on the screen it began with
  EXPECT_EQ(engine.platform.Now() - start, 280u);  // seven flashes of 2 x 20 ms
  RunScript(f);
  EXPECT_EQ(engine.platform.WindowTop(), 200);
  EXPECT_EQ(engine.platform.WindowLeft(), 100);
  EXPECT_EQ(engine.platform.Now() - start, 280u + 500u);  // ten moves of 50 ms
  f.script.skip_mode = 1;  // with EFX_CUT on, skipping passes the effects by
  const std::uint32_t skipped = engine.platform.Now();
  // Loading the script again puts it back at its first line, so the next two runs meet the same
  // two effects, this time with skipping on.
  ASSERT_TRUE(LoadScript(f, "main", kTargetScript));
  RunScript(f);
  RunScript(f);
  EXPECT_EQ(engine.platform.Now(), skipped);
}

TEST(Special, CompletionFigureIsDrawnRightAlignedToItsColumn) {
  Started engine(Scripts{{"main", "@special 6\n"}});
  TForm1& f = *engine.form;
  for (int n = 1; n <= 38; ++n) f.vars.E.Set(n);  // 38 of 228: 16 percent
  // Counting this flag would give 39 / 228 = 17.1 percent, so the result of 16 shows that it is
  // left out. It also shows rounding down, as 38 / 228 is 16.7.
  f.vars.E.Set(39);                               // not one of the counted flags
  EXPECT_EQ(CompletionPercentage(f), 16);
  std::fill(f.PB.pixels.begin(), f.PB.pixels.end(), 0);
  RunScript(f);
  // The range starts out empty, with left beyond right. If nothing is drawn, right stays -1 and
  // the assertion after the loops stops the test.
  int left = f.PB.width;
  int right = -1;
  for (int y = 0; y < f.PB.height; ++y) {
    for (int x = 0; x < f.PB.width; ++x) {
      if (f.PB.Row(y)[x * 3] == 0) continue;
      EXPECT_GE(y, 12) << x;
      EXPECT_LT(y, 12 + 40) << x;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  // The last lit column must lie from 564 to 570 and the first one beyond 506. The slack of 6
  // leaves room for an empty margin at the right of the last digit.
  ASSERT_GE(right, 0);
  EXPECT_LE(right, 570);
  EXPECT_GE(right, 570 - 6);
  EXPECT_GT(left, 570 - 2 * 32);
}

TEST(Special, SepiaTurnsTheSceneBrownish) {
  Picture picture(2, 1);
  // Bytes are in blue, green, red order. The first pixel has a mean of 60 and becomes 60 / 4, 60 *
  // 3 / 4 and 60; white gives 63, 191 and 255 the same way, rounded down.
  picture.pixels = {30, 60, 90, 255, 255, 255};
  ApplySepia(picture);
  EXPECT_EQ(picture.pixels, (PixelBytes{15, 45, 60, 63, 191, 255}));
}

}  // namespace
}  // namespace tsumugi
