/*
 * Checks how the text after a command or tag mark is turned into an index in its table. The table
 * is searched from the top and the first word that the text begins with wins, without regard to
 * case, so both the order of the words and a blank at the end of a word matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "script/command_table.h"

namespace tsumugi {
namespace {

struct MatchCase {
  const char* text;  // the bytes after `@` or `*`
  int expected;      // command index, or -1
};

TEST(CommandMatching, MatchesByPrefixInTableOrderWithoutCase) {
  // "animq 3" still matches because that word has no blank at its end, while "gox" fails because
  // "go " has one.
  const MatchCase cases[] = {
      {"go label", 3},    {"GO label", 3},   {"Go label", 3},
      {"gox", -1},        {"go", -1},  // "go " needs its blank
      {"endfoo", 15},     {"end", 15},       {"exit", 52},
      {"exitgame", 49},  // "exitgame" comes before "exit" in the table
      {"bg_anim 1", 38},  {"bg A01", 26},    {"anim 3", 40},
      {"animq 3", 40},    {"se SE01", 46},   {"seloop x", 47},
      {"seoff", 48},      {"seltree 1", 29}, {"select", 5},
      {"obj_move 1", 53}, {"fadeout 3", 69}, {"fadein", 68},
      {"mark 5", 25},     {"map 1", 37},     {"manpu 1", 61},
      {"", -1},           {"unknown", -1},   {"wait_v_end", 9},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchCommand(c.text), c.expected) << c.text;
  }
}

TEST(CommandMatching, TableHasSeventyWordsAndTwelveTags) {
  EXPECT_STREQ(kCommandTable[0].word, "gra ");
  EXPECT_STREQ(kCommandTable[69].word, "fadeout");
  // Tags follow the same rule: "cvx" fails for want of the blank, while "?" and "$" match whatever
  // follows them.
  EXPECT_EQ(MatchTag("col 2"), 3);
  EXPECT_EQ(MatchTag("COL 2"), 3);
  EXPECT_EQ(MatchTag("cv V001"), 5);
  EXPECT_EQ(MatchTag("cvx"), -1);
  EXPECT_EQ(MatchTag("?V001"), 8);
  EXPECT_EQ(MatchTag("$1"), 9);
  EXPECT_EQ(MatchTag("bg A"), 11);
  EXPECT_EQ(MatchTag("zz"), -1);
}

}  // namespace
}  // namespace tsumugi
