/*
 * Checks how alternatives, click map areas and switch cases are read out of NUL-separated lines. A
 * test lays out lines in a Buffer, starts a reader at offset 0 and compares the offsets it reports
 * with Buffer::Line. Context stands in for the running script when a reader asks for conditions or
 * string variables. For click maps the order matters: ReadClickMapAreas fills the ChoiceState,
 * then ReadClickMapAlternatives adds texts and bodies to the same entries.
 */
#include "script/choice_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_state.h"

namespace tsumugi {
namespace {

// Script lines as the buffer holds them: each ends with a NUL.
struct Buffer {
  // The size is taken before the line is appended, so it is the offset of the line's first byte.
  // After "{Yes" the next line starts at 5: four bytes and the NUL.
  explicit Buffer(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      starts.push_back(static_cast<int>(bytes.size()));
      bytes.insert(bytes.end(), line.begin(), line.end());
      bytes.push_back(0);
    }
  }
  const std::uint8_t* data() const { return bytes.data(); }
  int size() const { return static_cast<int>(bytes.size()); }
  int Line(int n) const { return starts[static_cast<std::size_t>(n)]; }
  std::vector<std::uint8_t> bytes;
  std::vector<int> starts;
};

// Conditions are `(F001=1)`-like texts: true exactly when they name a flag that is set.
ChoiceLineContext Context(std::vector<std::string> true_conditions = {}) {
  return ChoiceLineContext{[true_conditions](std::string_view text) {
                             for (const std::string& c : true_conditions) {
                               // Compares a prefix because the text may run on after the
                               // condition, as in (F001=1)Secret.
                               if (text.substr(0, c.size()) == c) return true;
                             }
                             return false;
                           },
                           [](int n) { return "name" + std::to_string(n); }};
}

TEST(SelectAlternatives, BodiesStartAfterTheirLinesAndEntryZeroIsTheClosingLine) {
  const Buffer b({"{Yes", "yes body", "{No", "no body", "}", "after"});
  ChoiceState c;
  // The count leaves out entry 0; alternatives are numbered from 1. Here the bodies are at 5 and
  // 18 and the closing line at 26.
  ASSERT_EQ(ReadSelectAlternatives(b.data(), b.size(), 0, Context(), c), 2);
  EXPECT_EQ(c.entries[1].text, "Yes");
  EXPECT_EQ(c.entries[1].body, b.Line(1));
  EXPECT_EQ(c.entries[2].text, "No");
  EXPECT_EQ(c.entries[2].body, b.Line(3));
  EXPECT_EQ(c.entries[0].body, b.Line(4));
}

TEST(SelectAlternatives, EntriesThatAreLeftOut) {
  const std::string text63(63, 'a');
  const std::string text64(64, 'b');
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> true_conditions;
    std::vector<std::string> texts;
  };
  // With no true conditions listed, a condition is false. The last case accepts whatever starts
  // with an opening parenthesis, so its entry is dropped for the missing closing one and not for
  // being false.
  const std::vector<Case> cases = {
      {"false condition moves the rest up", {"{A", "{(F001=1)Secret", "{B", "}"}, {}, {"A", "B"}},
      {"true condition keeps the text after it",
       {"{A", "{(F001=1)Secret", "}"},
       {"(F001=1)"},
       {"A", "Secret"}},
      {"64 bytes are too long, 63 fit", {"{" + text64, "{" + text63, "}"}, {}, {text63}},
      {"no alternatives before the end", {"}", "{Late"}, {}, {}},
      {"lines not starting with a brace are bodies", {"{A", " {B", "text", "}"}, {}, {"A"}},
      {"a condition without its parenthesis is dropped", {"{(F001=1", "{B", "}"}, {"("}, {"B"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Buffer b(test.lines);
    ChoiceState c;
    ASSERT_EQ(ReadSelectAlternatives(b.data(), b.size(), 0, Context(test.true_conditions), c),
              static_cast<int>(test.texts.size()));
    for (std::size_t i = 0; i < test.texts.size(); ++i) {
      EXPECT_EQ(c.entries[i + 1].text, test.texts[i]);
    }
  }
}

TEST(SelectAlternatives, StringVariableEntriesStartTheirBodyInsideTheLine) {
  const Buffer b({"{$2", "{$x", "}"});
  ChoiceState c;
  ASSERT_EQ(ReadSelectAlternatives(b.data(), b.size(), 0, Context(), c), 2);
  EXPECT_EQ(c.entries[1].text, "name2");
  // Brace, dollar sign and digit are three bytes, so the body begins at the NUL ending this same
  // line.
  EXPECT_EQ(c.entries[1].body, b.Line(0) + 3);
  EXPECT_EQ(c.entries[2].text, "name0");  // not a digit: string 0
}

TEST(SelectAlternatives, AtMostThirtyTwoAndAMissingEndRunsToTheBufferEnd) {
  std::vector<std::string> lines;
  // Entry n gets the text c(n-1), so entry 32 is c31 and c32 to c39 are left over.
  for (int i = 0; i < 40; ++i) lines.push_back("{c" + std::to_string(i));
  const Buffer b(lines);
  ChoiceState c;
  EXPECT_EQ(ReadSelectAlternatives(b.data(), b.size(), 0, Context(), c), kMaxChoices);
  EXPECT_EQ(c.entries[kMaxChoices].text, "c31");
  EXPECT_EQ(c.entries[0].body, b.size());
}

TEST(ClickMapAreas, SectionsAreasAndTheirForms) {
  // A section is a name line, a count and that many areas. The count of 3 keeps the area of ROOMS2
  // out.
  const Buffer map({":OTHER", "1", "x,0,0,10,10", ":ROOMS", "3", "$F80,2", "door,50,60,10,20",
                    "#box,1,2,30,40,100,110,150,160", ":ROOMS2", "1", "y,0,0,1,1"});
  ChoiceState c;
  ASSERT_TRUE(ReadClickMapAreas(map.data(), map.size(), "rooms", c));
  ASSERT_EQ(c.count, 3);
  EXPECT_EQ(c.entries[1].kind, AreaKind::kColour);
  // Each of the three digits becomes the upper half of a byte: F, 8, 0 give F0, 80, 00.
  EXPECT_EQ(c.entries[1].colour, 0xF08000u);
  EXPECT_EQ(c.entries[1].cursor, 2);
  // Corners given in the wrong order are put right.
  EXPECT_EQ(c.entries[2].left, 10);
  EXPECT_EQ(c.entries[2].top, 20);
  EXPECT_EQ(c.entries[2].right, 50);
  EXPECT_EQ(c.entries[2].bottom, 60);
  EXPECT_FALSE(c.entries[2].second_source);
  // The last four of its eight numbers are the two source corners. There is no ninth or tenth, so
  // dx and dy take their default.
  const ChoiceEntry& box = c.entries[3];
  EXPECT_TRUE(box.second_source);
  EXPECT_EQ(box.sx2, 150);
  EXPECT_EQ(box.sy2, 160);
  EXPECT_EQ(box.dx, 100);  // the destination defaults to the first source corner
  EXPECT_EQ(box.dy, 110);
}

TEST(ClickMapAreas, MissingSectionAndTruncatedData) {
  const Buffer map({":ROOMS", "5", "a,0,0,10,10"});
  ChoiceState c;
  EXPECT_FALSE(ReadClickMapAreas(map.data(), map.size(), "garden", c));
  // The count promises more areas than the data holds: only those present are read.
  ASSERT_TRUE(ReadClickMapAreas(map.data(), map.size(), "ROOMS", c));
  EXPECT_EQ(c.count, 1);
  const Buffer cut({":ROOMS"});
  EXPECT_FALSE(ReadClickMapAreas(cut.data(), cut.size(), "ROOMS", c));
}

TEST(ClickMapAlternatives, ConditionsTimedChoiceLabelsAndAreasWithoutLines) {
  // Lines pair with areas by position. The false condition on the second line disables area 2
  // without moving later lines up, as it would in a select, so the timed line stays with area 3.
  const Buffer map({":M", "4", "a,0,0,10,10", "b,0,0,10,10", "c,0,0,10,10", "d,0,0,10,10"});
  const Buffer script({"{*lit", "one", "{(F001=1)x", "two", "{@3", "three", "}"});
  ChoiceState c;
  ASSERT_TRUE(ReadClickMapAreas(map.data(), map.size(), "M", c));
  ReadClickMapAlternatives(script.data(), script.size(), 0, Context(), c);
  EXPECT_TRUE(c.entries[1].defined);
  EXPECT_EQ(c.entries[1].text, "*lit");
  EXPECT_EQ(c.entries[1].body, script.Line(1));
  EXPECT_FALSE(c.entries[2].defined);
  EXPECT_FALSE(c.entries[3].defined);  // the timed line is no target
  EXPECT_EQ(c.timed_entry, 3);
  EXPECT_EQ(c.timed_ticks, 60);
  // The body is kept although the area is no target, because the script goes there when the time
  // runs out.
  EXPECT_EQ(c.entries[3].body, script.Line(5));
  EXPECT_FALSE(c.entries[4].defined);  // no line of its own: nothing to run
  EXPECT_EQ(c.entries[0].body, script.Line(6));
}

TEST(SwitchTarget, FirstCaseThatHolds) {
  const Buffer b({"{(V001=1)", "one", "{(V001=2)", "two", "{", "other", "}", "after"});
  struct Case {
    const char* holds;
    int line;
  };
  for (const Case& c : {Case{"(V001=1)", 1}, Case{"(V001=2)", 3}, Case{"none", 5}}) {
    SCOPED_TRACE(c.holds);
    EXPECT_EQ(SwitchTarget(b.data(), b.size(), 0, "", Context({c.holds}).condition),
              b.Line(c.line));
  }
  // "{text" is neither a condition nor a bare brace, so it is no default and the closing line is
  // the target.
  const Buffer no_default({"{(V001=1)", "one", "{text", "two", "}", "after"});
  EXPECT_EQ(SwitchTarget(no_default.data(), no_default.size(), 0, "", Context().condition),
            no_default.Line(4));
}

TEST(SwitchTarget, NamedConstructsIgnoreOthers) {
  const Buffer b({"{:inner(V1=1)", "x", "}:inner", "{:outerx", "longer name", "{:outer(V1=2)",
                  "two", "{:outer", "default", "}:outer", "after"});
  EXPECT_EQ(SwitchTarget(b.data(), b.size(), 0, "outer", Context({"(V1=2)"}).condition), b.Line(6));
  EXPECT_EQ(SwitchTarget(b.data(), b.size(), 0, "outer", Context().condition), b.Line(8));
  // Names match whatever their case. The condition that holds belongs to inner, so outer still
  // falls to its default.
  EXPECT_EQ(SwitchTarget(b.data(), b.size(), 0, "OUTER", Context({"(V1=1)"}).condition), b.Line(8));
}

}  // namespace
}  // namespace tsumugi
