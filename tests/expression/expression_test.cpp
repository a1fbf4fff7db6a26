#include "script/expression.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/system_variables.h"
#include "script/insertions.h"

namespace tsumugi {
namespace {

constexpr std::uint32_t kRandom = 1000003;

// A small game state that every row reads: plain, system, setting, indirect and bit variables.
class ExpressionTest : public ::testing::Test {
 protected:
  ExpressionTest() {
    vars.V[1] = 4;
    vars.V[2] = 10;
    vars.V[5] = 55;
    vars.V[10] = 5;     // P010 -> V005
    vars.V[11] = 1234;  // P011 points past V999
    vars.V[12] = -1;    // P012 points before V000; also the divisor -1
    vars.S[5] = 77;
    vars.G(3) = 9;
    vars.F.Set(2);
    vars.E.Set(7);
    vars.T.Set(1234);
  }

  Variables vars;
  ExpressionContext ctx{vars, [] { return kRandom; }, nullptr, std::nullopt};
};

struct ExpressionCase {
  const char* text;
  std::int32_t value;
};

TEST_F(ExpressionTest, EvaluatesLeftToRight) {
  const ExpressionCase cases[] = {
      {"1+2*3", 9},  // no precedence
      {"7/0", 0},
      {"7%0", 0},
      {"-7%3", -1},  // sign of the left side
      {"7%-3", -3},  // two operators: (7 % 0) - 3
      {"-7/2", -3},  // truncates toward zero
      {"2-10", -8},
      {"V0015", 45},  // a digit after a term extends it
      {"V002+1", 11},
      {"V002 + 1", 0},  // a blank voids a direct expression
      {"v002+1", 0},    // so does a lower-case letter
      {"3(", 0},
      {"1+2]+5", 3},  // the terminators end the expression
      {"1+2;+5", 3},
      {"1+2,5", 3},
      {"1+2=5", 3},
      {"", 0},
      {"S005", 77},
      {"G3*2", 18},
      {"F002+F003", 1},  // flags read 0 or 1
      {"E007", 1},
      {"T1234+T1235", 1},
      {"P010", 55},
      {"P011", 0},  // the stored index is outside V000..V999
      {"P012", 0},
      {"R7", static_cast<std::int32_t>(kRandom % 7)},
      {"R123456", static_cast<std::int32_t>(kRandom % 123456)},
      {"R1234567", static_cast<std::int32_t>(kRandom % 123456) * 10 + 7},  // six digits at most
      {"R0", 0},
      {"R+3", 3},
      {"12_&10", 8},
      {"12_|3", 15},
      {"12_X10", 6},
      {"12_Y10", 0},
      {"2147483647+1", INT_MIN},
      {"4294967297", 1},  // digits wrap like arithmetic
      {"65536*65536", 0},
      {"0-2147483648/V012", INT_MIN},  // INT_MIN / -1 wraps instead of trapping
      {"0-2147483648%V012", 0},
  };
  for (const ExpressionCase& c : cases) {
    EXPECT_EQ(EvaluateExpression(c.text, ctx), c.value) << c.text;
    EXPECT_FALSE(ctx.error) << c.text;
  }
}

TEST_F(ExpressionTest, InsertsTheDecimalValue) {
  EXPECT_EQ(DecimalText(EvaluateExpression("V0015]", ctx)), "45");
  EXPECT_EQ(DecimalText(INT_MIN), "-2147483648");
  EXPECT_EQ(DecimalText(0), "0");
}

TEST_F(ExpressionTest, RandomTermsNeedAGenerator) {
  ExpressionContext bare{vars, nullptr, nullptr, std::nullopt};
  EXPECT_EQ(EvaluateExpression("R7+1", bare), 1);
}

struct AssignmentCase {
  const char* text;
  const char* read_back;  // an expression that reads what the list should have left
  std::int32_t value;
};

TEST_F(ExpressionTest, ExecutesAssignmentLists) {
  const AssignmentCase cases[] = {
      {"V001=1+2*3", "V001", 9},
      {"V001=7/0", "V001", 0},
      {"V001=-7%3", "V001", -1},
      {"V001=V002 + 1", "V001", 11},
      {"v001 = v002\t+\x81\x40 1", "V001", 11},  // blank, tab and full-width blank removed
      {"V001", "V001", 4},                       // no value: nothing stored
      {"V001=", "V001", 0},
      {"V001+5", "V001", 5},  // any separator character is taken
      {"S100=5", "S100", 5},
      {"G3=V001", "G3", 4},
      {"P010=99", "V005", 99},
      {"P011=99", "V011", 1234},  // indirect index out of range: nothing written
      {"P012=99", "V012", -1},
      {"F002=2", "F002", 1},  // flags take only 0 and 1
      {"F003=2", "F003", 0},
      {"F002=0", "F002", 0},
      {"F003=1", "F003", 1},
      {"E008=1", "E008", 1},
      {"T0042=1", "T0042", 1},
      {"T1234=0", "T1234", 0},
      {"V001=1;V002=V001+1", "V002", 2},  // statements run in order
      {"V001=1;;V003=3;", "V003", 3},
      {"X001=5;V001=7", "V001", 7},  // unknown kind: that statement only is dropped
      {"V001=2,V002=8", "V001*100+V002", 210},
      {"V001=3!", "V001", 3},
  };
  for (const AssignmentCase& c : cases) {
    Variables before = vars;
    ExecuteAssignments(c.text, ctx);
    EXPECT_FALSE(ctx.error) << c.text;
    EXPECT_EQ(EvaluateExpression(c.read_back, ctx), c.value) << c.text;
    vars = before;
  }
}

TEST_F(ExpressionTest, MenuVariablesCallTheHook) {
  std::vector<int> assigned;
  ctx.menu_variable_assigned = [&assigned](int index) { assigned.push_back(index); };
  ExecuteAssignments("S000=1;S028=0;S001=5;G0=1;V000=2", ctx);
  EXPECT_THAT(assigned, ::testing::ElementsAre(sys::kSaveLoadLock, sys::kSavingAllowed));
  EXPECT_EQ(vars.S[sys::kSaveLoadLock], 1);
}

TEST_F(ExpressionTest, LongListsAreRunWhole) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "V003=V003+1; ";  // 3,900 bytes
  ExecuteAssignments(text, ctx);
  EXPECT_EQ(vars.V[3], 300);
}

TEST_F(ExpressionTest, ComparesAndJoinsConditions) {
  const struct {
    const char* text;
    bool result;
  } cases[] = {
      {"(V001>=3 & F002=1)", true},
      {"(V001>=5 & F002=1)", false},
      {"(V001>=3 & F003=1)", false},
      {"(V001=1 | V001=4)", true},
      {"(V001=1 | V001=2)", false},
      {"(V001=1 & V001=4 | V001=4)", false},  // no precedence: the `&` already failed
      {"(V001=4 | V001=1 & V001=1)", true},
      {"(V001=4)", true},
      {"(V001==4)", true},
      {"(V001!=4)", false},
      {"(V001!=3)", true},
      {"(V001<5)", true},
      {"(V001<4)", false},
      {"(V001<=4)", true},
      {"(V001>4)", false},
      {"(V001>3)", true},
      {"(V001>=5)", false},
      {"( v001 = 2 + 2 )", true},  // blanks dropped, letters upper-cased
      {"(V001=4) go_on", true},    // the condition ends at `)`
      {"(V001=4) V001=5", true},
      {"V001=4", true},
      {"(V001)", false},  // no comparison
      {"(V001,4)", false},
      {"(V001=4,5)", true},
      {"(V001=x)", false},  // an invalid side is 0
      {"(x=0 & V001=4)", true},
      {"(V001=4&\x83\x7C=1)", false},  // the trail byte of ポ is no `|`
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EvaluateCondition(c.text, ctx), c.result) << c.text;
    EXPECT_FALSE(ctx.error) << c.text;
  }
}

TEST_F(ExpressionTest, ConditionsReadAtMost400Characters) {
  std::string short_list = "(";
  std::string long_list = "(";
  for (int i = 0; i < 50; ++i) short_list += "V001=1|";  // 350 bytes
  for (int i = 0; i < 60; ++i) long_list += "V001=1|";   // 420 bytes
  EXPECT_TRUE(EvaluateCondition(short_list + "V001=4)", ctx));
  EXPECT_FALSE(EvaluateCondition(long_list + "V001=4)", ctx));
  // Dropped blanks take no room.
  EXPECT_TRUE(EvaluateCondition("(" + std::string(500, ' ') + "V001=4)", ctx));
}

TEST_F(ExpressionTest, MalformedIndexesAreConversionErrors) {
  enum Kind { kExpression, kCondition, kAssignments };
  const struct {
    Kind kind;
    std::string text;
    std::string bad_index;
  } cases[] = {
      {kExpression, "V0x1+1", "0x1"},
      {kExpression, "1+Vab1", "ab1"},
      {kExpression, "V01", "01"},  // too short at the end
      {kExpression, "T12]", "12]"},
      {kExpression, "G", ""},
      {kCondition, "(V001=4 & S x01=1)", "X01"},
      {kCondition, "(Pa01=0)", "A01"},
      {kAssignments, "V001=5;V0x2=3;V003=7", "0X2"},
      {kAssignments, "V001=V0a2", "0A2"},
      {kAssignments, "F1", "1"},
      // The trail byte of a two-byte character is neither upper-cased nor half of a full-width
      // blank.
      {kAssignments,
       "V\x88\x81\x40"
       "1=3",
       "\x88\x81\x40"},
      {kAssignments,
       "V\x83"
       "a1=3",
       "\x83"
       "a1"},
  };
  for (const auto& c : cases) {
    Variables before = vars;
    switch (c.kind) {
      case kExpression:
        EXPECT_EQ(EvaluateExpression(c.text, ctx), 0) << c.text;
        break;
      case kCondition:
        EXPECT_FALSE(EvaluateCondition(c.text, ctx)) << c.text;
        break;
      case kAssignments:
        ExecuteAssignments(c.text, ctx);
        break;
    }
    ASSERT_TRUE(ctx.error) << c.text;
    EXPECT_EQ(ctx.error->text, c.bad_index) << c.text;
    vars = before;
  }
}

TEST_F(ExpressionTest, ConversionErrorStopsTheListThere) {
  ExecuteAssignments("V001=5;V0x2=3;V003=7", ctx);
  EXPECT_EQ(vars.V[1], 5);
  EXPECT_EQ(vars.V[3], 0);
  ExecuteAssignments("V003=V0x2", ctx);
  EXPECT_EQ(vars.V[3], 0);
  // The next evaluation starts clean.
  EXPECT_EQ(EvaluateExpression("V001", ctx), 5);
  EXPECT_FALSE(ctx.error);
}

TEST_F(ExpressionTest, ConversionErrorMessageNamesTheDigits) {
  EXPECT_EQ(ConversionErrorMessage({"0x1"}), "'0x1' is not a valid integer value");
  EXPECT_EQ(ConversionErrorMessage({"\x82\x60"
                                    "1"}),
            "'\xEF\xBC\xA1"
            "1' is not a valid integer value");
}

}  // namespace
}  // namespace tsumugi
