/*
 * Checks how script passages are marked as read, how string variables are stored, and how a
 * full-width dollar insertion is parsed. The table tests build fresh Variables for each row, so no
 * row depends on an earlier one. The test of a second visit keeps one Variables across two calls
 * instead, because the mark left by the first call is what the second must find.
 */
#include "script/variable_ops.h"

#include <gtest/gtest.h>

#include <string>

#include "core/system_variables.h"
#include "script/insertions.h"

namespace tsumugi {
namespace {

// Skipping stops only when the number is in range, its mark was clear and c.seen is true; the
// indicator then drops from 1 to 0. With c.seen false the mark is still set, but skipping
// continues.
TEST(ReadMarkTest, ReportsReadPassagesAndStopsSkippingAtNewOnes) {
  const struct {
    int n;
    bool read_before;
    bool seen;
    ReadMarkResult expected;
    int skip_indicator_after;
  } cases[] = {
      {5, false, true, {true, false, true}, 0},
      {5, false, false, {true, false, false}, 1},
      {5, true, true, {true, true, false}, 1},
      {0, false, true, {true, false, true}, 0},
      {kLastReadMark, false, false, {true, false, false}, 1},
      {kLastReadMark + 1, false, true, {false, false, false}, 1},
      {-1, false, true, {false, false, false}, 1},
  };
  for (const auto& c : cases) {
    Variables vars;
    vars.S[sys::kSkipIndicator] = 1;
    if (c.read_before) vars.read_marks.Set(c.n);
    ReadMarkResult result;
    SetReadMark(vars, c.n, c.seen, result);
    EXPECT_EQ(result.in_range, c.expected.in_range) << c.n;
    EXPECT_EQ(result.read_before, c.expected.read_before) << c.n;
    EXPECT_EQ(result.stop_skip, c.expected.stop_skip) << c.n;
    EXPECT_EQ(vars.S[sys::kSkipIndicator], c.skip_indicator_after) << c.n;
    EXPECT_EQ(vars.read_marks.Test(c.n), c.expected.in_range) << c.n;
    // The count catches a stray bit: an out-of-range number must leave 0 marks, and marking number
    // 5 again must still leave 1.
    EXPECT_EQ(vars.read_marks.CountSet(), c.expected.in_range ? 1u : 0u) << c.n;
  }
}

TEST(ReadMarkTest, SecondVisitIsRead) {
  Variables vars;
  ReadMarkResult result;
  SetReadMark(vars, 42, true, result);
  EXPECT_FALSE(result.read_before);
  SetReadMark(vars, 42, true, result);
  EXPECT_TRUE(result.read_before);
  EXPECT_FALSE(result.stop_skip);
}

// The limit counts bytes, but a cut never splits a two-byte character: 61 + 2 = 63 fits, while 62
// + 2 = 64 keeps only the 62. A lone lead byte at the end is dropped even though 62 + 1 would fit.
TEST(StringVariableTest, StoresWholeCharactersWithin63Bytes) {
  const std::string kana = "\x82\xA0";  // あ
  const struct {
    int n;
    std::string text;
    std::string stored;
  } cases[] = {
      {3, "abc", "abc"},
      {3, std::string(70, 'x'), std::string(63, 'x')},
      {3, std::string(61, 'x') + kana, std::string(61, 'x') + kana},
      {3, std::string(62, 'x') + kana, std::string(62, 'x')},  // no half character
      {3, std::string(62, 'x') + "\x82", std::string(62, 'x')},
      {3, std::string("ab\0cd", 5), "ab"},
      {0, kana + kana, kana + kana},
      {9, "", ""},
  };
  for (const auto& c : cases) {
    Variables vars;
    // The old value shows that storing an empty text really replaces it.
    vars.SetString(c.n, "old");
    SetStringVariable(vars, c.n, c.text);
    EXPECT_EQ(vars.String(c.n), c.stored) << c.text;
  }
}

TEST(StringVariableTest, OtherNumbersChangeNothing) {
  // -1 and 10 lie just outside the valid numbers 0 to 9.
  for (int n : {-1, 10, 1000}) {
    Variables vars;
    for (int i = 0; i < 10; ++i) vars.SetString(i, "name");
    SetStringVariable(vars, n, "new");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(vars.String(i), "name") << n;
    EXPECT_EQ(StringVariableText(vars, n), "") << n;
  }
}

TEST(StringVariableTest, InsertionsReadTheVariables) {
  Variables vars;
  SetStringVariable(vars, 1, "\x91\xBE\x98\x59");  // 太郎
  EXPECT_EQ(StringVariableText(vars, 1), "\x91\xBE\x98\x59");

  const struct {
    std::string bytes;
    // Bytes the insertion takes from the line; 0 means the text does not begin with a full-width
    // dollar.
    std::size_t length;
    // The digit comes from the second character, where 0x82 0x4F is 0 and 0x82 0x58 is 9; -1 means
    // no digit.
    int digit;
  } cases[] = {
      {"\x81\x90\x82\x4F", 4, 0},  // ＄０
      {"\x81\x90\x82\x50xyz", 4, 1},
      {"\x81\x90\x82\x58", 4, 9},
      {"\x81\x90\x82\x60", 4, -1},  // ＄Ａ: both characters are used up, nothing typed
      {"\x81\x90\x83\x50", 4, -1},  // a trail byte like a digit's does not make a digit
      {"\x81\x90"
       "ab",
       3, -1},
      {"\x81\x90", 2, -1},
      {std::string("\x81\x90\0\x82\x50", 5), 2, -1},  // the line ends after ＄
      {"\x81\x90\x82", 3, -1},
      {"\x81\x91\x82\x50", 0, -1},
      {"$1", 0, -1},
  };
  for (const auto& c : cases) {
    const FullWidthDollar dollar = ReadFullWidthDollar(c.bytes);
    EXPECT_EQ(dollar.length, c.length) << c.bytes;
    EXPECT_EQ(dollar.digit, c.digit) << c.bytes;
  }
}

}  // namespace
}  // namespace tsumugi
