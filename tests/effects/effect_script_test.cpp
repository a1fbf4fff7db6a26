// The definitions of the data script "effect" and @effect's frames on the screen.

#include <gtest/gtest.h>

#include "graphics/screen_effects.h"
#include "support/effect_fixture.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::Pictures;
using testing::ScreenPixel;
using testing::Scripts;
using testing::SolidPicture;

// The kinds compared below are 1 for a move, 2 for the plain display, 3 for a solid colour, 4 for
// a tint and 5 for the negative.
std::vector<int> KindsOf(const std::vector<EffectStep>& steps) {
  std::vector<int> kinds;
  for (const EffectStep& step : steps) kinds.push_back(step.kind);
  return kinds;
}

std::vector<int> DurationsOf(const std::vector<EffectStep>& steps) {
  std::vector<int> durations;
  for (const EffectStep& step : steps) durations.push_back(step.duration_ms);
  return durations;
}

// F takes pairs of code and duration, its own letter being the first code. N takes durations alone
// and alternates negative and display. S takes one duration for all its steps and then dx,dy
// pairs. Parsing ends at the first field that does not fit, such as X or an empty duration, and
// keeps the steps before it.
TEST(EffectScript, LinesBecomeSteps) {
  struct Case {
    const char* line;
    std::vector<int> kinds;
    std::vector<int> durations;
  };
  const std::vector<Case> cases = {
      {"F,100,FG00,50,F,100", {2, 3, 2}, {100, 50, 100}},
      {"F,10,F00GG,20,X,30,F,40", {2, 4}, {10, 20}},
      // Codes of other lengths show the display; a duration of 0 counts as 1.
      {"F,0,FG0,5,FG00GG,6", {2, 2, 2}, {1, 5, 6}},
      {"N,50,50,50", {5, 2, 5}, {50, 50, 50}},
      {"N,10,,30", {5}, {10}},
      {"S,30,5,0,-5,0,0,5", {1, 1, 1}, {30, 30, 30}},
      {"X,10", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<EffectStep> steps = ParseEffectSteps({c.line});
    EXPECT_EQ(KindsOf(steps), c.kinds);
    EXPECT_EQ(DurationsOf(steps), c.durations);
  }
  // After the F come one character each for red, green, blue and weight: 0 is 0x00, 8 is 0x80 and
  // G is 0xFF. Blue is the high byte, hence 0xFF8000.
  const std::vector<EffectStep> tint = ParseEffectSteps({"F,10,F08GG,20"});
  ASSERT_EQ(tint.size(), 2u);
  EXPECT_EQ(tint[1].colour, 0xFF8000u) << "0x00BBGGRR";
  EXPECT_EQ(tint[1].weight, 255);
  const std::vector<EffectStep> moves = ParseEffectSteps({"S,30,5,-7"});
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].dx, 5);
  EXPECT_EQ(moves[0].dy, -7);
  std::vector<std::string> long_definition(3,
                                           "N,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
                                           "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
                                           "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
                                           "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");
  // The step count stops at kMaxEffectSteps, however many durations the lines supply.
  EXPECT_EQ(ParseEffectSteps(long_definition).size(), kMaxEffectSteps);
}

// Lookup ignores case and the lines come back in upper case. The empty line is dropped without
// ending the definition; ":x" ends it.
TEST(EffectScript, ADefinitionRunsToTheNextLabel) {
  const std::vector<std::string> lines = {":other", "F,1", ":flash", "f,100,fg00,50",
                                          "",       "n,5", ":x",     "F,7"};
  const auto definition = FindEffectDefinition(lines, "FLASH");
  ASSERT_TRUE(definition);
  EXPECT_EQ(*definition, (std::vector<std::string>{"F,100,FG00,50", "N,5"}));
  EXPECT_FALSE(FindEffectDefinition(lines, "none"));
}

// The definition's second line carries on where the first ends: the tint covers 170..270 ms and
// the negative 270..320, so each snapshot falls well inside its step and the last one after the
// end.
TEST(EffectScript, AFlashShowsEachStepForItsDuration) {
  constexpr Bgr kGrey{90, 90, 90};
  Engine engine(Scripts{{"main", "@gra A01,4\n@effect flash\n!V001=1\n@effect none\n!V002=1\n"},
                        {"effect", ":flash\nF,100,FG00,50,F0G0G,100\nN,50\n"}},
                Pictures{{"A01", SolidPicture(800, 600, kGrey)}});
  // The effect starts at 20 ms: display, red 120..170, a full-weight green tint, negative.
  const auto shots = testing::RunWithSnapshots(
      engine, "60 snapshot a\n140 snapshot b\n200 snapshot c\n290 snapshot d\n400 snapshot e\n",
      600);
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_EQ(ScreenPixel(shots[0], 5, 5), kGrey);
  EXPECT_EQ(ScreenPixel(shots[1], 5, 5), (Bgr{0, 0, 255}));
  // 255 * 255 / 256 is 254, and the grey's share of 90 / 256 rounds down to nothing.
  EXPECT_EQ(ScreenPixel(shots[2], 5, 5), (Bgr{0, 254, 0})) << "weight 255 of 256";
  // The negative of 90 is 255 - 90.
  EXPECT_EQ(ScreenPixel(shots[3], 5, 5), (Bgr{165, 165, 165}));
  EXPECT_EQ(ScreenPixel(shots[4], 5, 5), kGrey);
  EXPECT_EQ(engine.form->vars.V[1], 1);
  EXPECT_EQ(engine.form->vars.V[2], 1) << "a missing definition does nothing";
}

}  // namespace
}  // namespace tsumugi
