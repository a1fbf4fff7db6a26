/*
 * Runs small scripts through the script runner and checks what each kind of line types and which
 * wait it leaves behind. Most of it is a table: every entry starts a fresh engine, loads its
 * script as `main`, calls RunScript a set number of times and compares text rows and wait fields.
 * Two tests at the end stand apart from the table because they look at the line buffer and the
 * read position, for an overlong line and for calls past the end of a script.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "script/runner.h"
#include "script/script_store.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

using testing::Engine;

struct LineCase {
  const char* name;
  const char* script;             // the `main` script, UTF-8
  bool whole_lines;               // the Delay setting 1: a line at a time instead of a character
  bool skip;                      // skip mode on
  int calls;                      // runner calls; waits and holds are cleared between them
  std::vector<std::string> rows;  // expected text rows from row 0
  int wait_state;                 // after the last call
  // Also read after the last call: with "abc%5def" it is 5 when the only call stops at the "%5",
  // and 0 when a second call has typed the rest.
  int tick_wait;
};

class LineKinds : public ::testing::TestWithParam<LineCase> {};

// The body is shared by all table entries, so anything set here holds for each of them. A new
// entry can rely on string 0, variable 1 and the script `sub` being there.
TEST_P(LineKinds, RunnerTypesAndWaitsAsTheLineSays) {
  const LineCase& c = GetParam();
  Engine engine(testing::Scripts{{"main", c.script}, {"sub", "サブ\n@end\n"}});
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;
  // These two values are what the insertion entries read: "$0" types ユウ, and "[?V001+1]" types 4 +
  // 1 = 5.
  f.vars.SetString(0, *Utf8ToSjis("ユウ"));
  f.vars.V[1] = 4;
  // The table names the opposite of the setting, hence the negation.
  f.settings.char_by_char = !c.whole_lines;
  f.script.skip_mode = c.skip ? 1 : 0;
  f.script.saved.current_script_name = "main";
  ASSERT_TRUE(LoadScript(f, "main", kTargetScript));
  for (int i = 0; i < c.calls; ++i) {
    // Clearing both waits stands in for the click or the ticks that would end them, so the next
    // call goes on at once. It happens before the call and not after it, which leaves the last
    // call's waits in place for the checks below.
    f.script.saved.wait_state = kWaitNone;
    f.script.saved.tick_wait = 0;
    RunScript(f);
  }
  // Only the listed rows are compared. An entry with {""} says that row 0 is empty and nothing
  // about the rows below it.
  for (std::size_t row = 0; row < c.rows.size(); ++row) {
    EXPECT_EQ(engine.Row(static_cast<int>(row)), c.rows[row]) << "row " << row;
  }
  EXPECT_EQ(f.script.saved.wait_state, c.wait_state);
  EXPECT_EQ(f.script.saved.tick_wait, c.tick_wait);
}

// Entries often come in pairs with the same script and one or two calls: the first shows where the
// runner stops, the second how it goes on. Row 0 holds the speaker, so plain text starts in row 1,
// indented by two spaces, while an opening 「 sits at column 0. A line that is cut short does not
// move down a row: "ab▼cd" followed by "ef" gives "abef", whereas "a" and "b" on lines of their
// own fill two rows.
const LineCase kCases[] = {
    {"percent wait splits a line", "abc%5def\n", true, false, 1, {"", "  abc"}, kWaitNone, 5},
    {"percent wait then the rest", "abc%5def\n", true, false, 2, {"", "  abcdef"}, kWaitNone, 0},
    {"an oversized percent wait keeps the largest count",
     "a%99999999999b\n",
     true,
     false,
     1,
     {"", "  a"},
     kWaitNone,
     INT32_MAX},
    {"percent zero waits ten, then types the zero", "a%0\n", true, false, 1, {"", "  a"}, 0, 10},
    {"percent zero types the zero after", "a%0\n", true, false, 2, {"", "  a0"}, 0, 0},
    {"geta at line start drops the line, no new row",
     "〓abc\nxyz\n",
     true,
     false,
     2,
     {"", "  xyz"},
     kWaitNone,
     0},
    {"geta inside a line waits", "ab〓cd\n", true, false, 1, {"", "  ab"}, kWaitLine, 0},
    {"geta inside a line goes on", "ab〓cd\n", true, false, 2, {"", "  abcd"}, kWaitNone, 0},
    {"dollar with a letter types nothing", "ａ＄Ａｂ\n", true, false, 1, {"", "  ａｂ"}, 0, 0},
    {"dollar with a digit inserts the string",
     "「＄０」\n",
     true,
     false,
     1,
     {"", "「ユウ」"},
     0,
     0},
    {"insertion tag", "[$0]と[?V001+1]\n", true, false, 1, {"", "  ユウと5"}, 0, 0},
    {"expression after an assignment line",
     "!V001 = 7\n[?V001]\n",
     true,
     false,
     1,
     {"", "  7"},
     0,
     0},
    {"skip passes a page in one call",
     "a\nb\n\\\nc\n",
     true,
     true,
     1,
     {"", "  a", "  b"},
     kWaitPage,
     0},
    {"character by character types one per call", "abcdef\n", false, false, 1, {"", "  a"}, 0, 0},
    {"whole lines type a line per call", "abcdef\nxyz\n", true, false, 1, {"", "  abcdef"}, 0, 0},
    {"unclosed tag ends the line's typing",
     "ab[col 1cd\nxy\n",
     true,
     false,
     1,
     {"", "  abxy"},
     0,
     0},
    {"commands ignore case and the star",
     "@GO x\nno\n:x\n*go y\nno\n:y\nhere\n",
     true,
     false,
     1,
     {"", "  here"},
     0,
     0},
    {"gox matches no command", "@gox\nshown\n", true, false, 1, {"", "  shown"}, 0, 0},
    {"endfoo matches end and yields", "@endfoo\nshown\n", true, false, 1, {""}, 0, 0},
    {"after endfoo the script goes on", "@endfoo\nshown\n", true, false, 2, {"", "  shown"}, 0, 0},
    {"speaker row and opener at column 0",
     ">ツムギ\n「やあ」\n",
     true,
     false,
     1,
     {"ツムギ", "「やあ」"},
     0,
     0},
    {"speaker from a string variable", ">＄０\nはい\n", true, false, 1, {"ユウ", "  はい"}, 0, 0},
    {"plus line waits without the mark", "a\n+\nb\n", true, false, 2, {"", "  a"}, kWaitPlus, 0},
    {"equals line waits for a line", "=\nb\n", true, false, 1, {""}, kWaitLine, 0},
    {"equals line is passed in skip mode", "=\nb\n", true, true, 1, {"", "  b"}, 0, 0},
    {"tilde page end", "a\n~\n", true, false, 2, {"", "  a"}, kWaitPageTilde, 0},
    {"backslash inside text ends the page",
     "ab\\cd\nef\n",
     true,
     false,
     1,
     {"", "  ab"},
     kWaitPage,
     0},
    {"black triangle waits, rest dropped", "ab▼cd\nef\n", true, false, 2, {"", "  abef"}, 0, 0},
    {"blank line moves down a row", "a\n\nb\n", true, false, 2, {"", "  a", "", "  b"}, 0, 0},
    {"block is skipped", "{\nhidden\n}\nshown\n", true, false, 1, {"", "  shown"}, 0, 0},
    {"named block is skipped to its end",
     "{:blk(1)\nhidden\n}\nalso hidden\n}:BLK\nshown\n",
     true,
     false,
     1,
     {"", "  shown"},
     0,
     0},
    {"labels, comments and block ends are ignored",
     ":l\n; c\n}\nshown\n",
     true,
     false,
     1,
     {"", "  shown"},
     0,
     0},
    {"wait tag yields with a tick wait", "a[wait 3]b\n", true, false, 1, {"", "  a"}, 0, 3},
    {"delay tag paces characters", "[delay 3]abc\n", false, false, 1, {"", "  a"}, 0, 2},
    {"call runs the other script, end comes back",
     "@call sub\nback\n",
     true,
     false,
     4,
     {"", "  サブ", "  back"},
     0,
     0},
};

// GoogleTest accepts only ASCII letters, digits and underscores in these names and needs them to
// be unique. Two entries whose names differ in punctuation alone would therefore collide.
INSTANTIATE_TEST_SUITE_P(Runner, LineKinds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can hold for bytes beyond ASCII.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(Runner, LineLongerThanTheBufferIsCutAndTheRestSkipped) {
  const std::string long_line(3000, 'a');
  Engine engine(testing::Scripts{{"main", long_line + "\nb\n"}});
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;
  f.settings.char_by_char = false;
  ASSERT_TRUE(LoadScript(f, "main", kTargetScript));
  RunScript(f);
  // The buffer's last byte is kept for the terminating zero, so one character less than its size
  // survives.
  EXPECT_EQ(std::string(f.script.saved.line.data()).size(), kLineBufferSize - 1);
  // The position counts the whole source line, not the part that was kept: 3000 characters and the
  // newline. Otherwise the next call would read the cut-off rest as a line of its own instead of
  // "b".
  EXPECT_EQ(f.script.saved.read_offset, 3001);
  RunScript(f);
  EXPECT_STREQ(f.script.saved.line.data(), "b");
}

TEST(Runner, EndOfScriptReturnsAtOnceOnEveryLaterCall) {
  Engine engine(testing::Scripts{{"main", "only\n"}});
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;
  f.settings.char_by_char = false;
  ASSERT_TRUE(LoadScript(f, "main", kTargetScript));
  // The first call types the only line. The later ones find nothing left and must neither type
  // again nor move the position beyond script_size.
  RunScript(f);
  RunScript(f);
  RunScript(f);
  EXPECT_EQ(engine.Row(1), "  only");
  EXPECT_EQ(f.script.saved.read_offset, f.script.saved.script_size);
}

}  // namespace
}  // namespace tsumugi
