/*
 * Checks the searches that move a script's read position: to a label, to the end of a block, or to
 * the next named block. Each test builds a small script buffer with Script() and names the
 * expected position by line number, which OffsetOfLine() turns into a byte offset. The searches
 * work on raw bytes with an explicit size and answer with an offset, or with a negative or
 * not-found value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/block_skip.h"
#include "script/script_state.h"
#include "script/script_store.h"

namespace tsumugi {
namespace {

// Script lines joined with NUL ends, as a script buffer holds them.
std::vector<std::uint8_t> Script(std::initializer_list<const char*> lines) {
  std::vector<std::uint8_t> bytes;
  for (const char* line : lines) {
    bytes.insert(bytes.end(), line, line + std::char_traits<char>::length(line));
    bytes.push_back(0);
  }
  return bytes;
}

// Walks over `line` NUL ends without checking the size, so the script must have at least that many
// lines.
int OffsetOfLine(const std::vector<std::uint8_t>& script, int line) {
  int offset = 0;
  for (int i = 0; i < line; ++i) {
    while (script[offset] != 0) ++offset;
    ++offset;
  }
  return offset;
}

TEST(FindLabel, FirstColonWhoseRestOfLineMatchesWinsEvenInsideACommand) {
  const auto script = Script({"@call other:end", "text", ":end", "after label"});
  const int size = static_cast<int>(script.size());
  // `@go end` lands after the @call line, not after the label line.
  EXPECT_EQ(FindLabelIn(script.data(), size, "end"), OffsetOfLine(script, 1));
  EXPECT_EQ(FindLabelIn(script.data(), size, "END"), OffsetOfLine(script, 1));
  EXPECT_EQ(FindLabelIn(script.data(), size, "missing"), -1);
}

// ":labelx" begins with the name but has more behind it, so it is passed over. The result is the
// line after the label, where the script goes on.
TEST(FindLabel, ComparesWithoutCaseAndNeedsTheWholeRest) {
  const auto script = Script({":labelx", ":Label", "next"});
  EXPECT_EQ(FindLabelIn(script.data(), static_cast<int>(script.size()), "LABEL"),
            OffsetOfLine(script, 2));
}

TEST(BlockSkip, FindsEndsAndNamedEnds) {
  const auto script = Script({"{", "inner", "}", "{:case(x)", "body", "}:CASE", "{:other", "}"});
  const int size = static_cast<int>(script.size());
  // The result is the offset of the `}` line itself, not of the line after it.
  EXPECT_EQ(SkipToBlockEnd(script.data(), size, OffsetOfLine(script, 1)), OffsetOfLine(script, 2));
  EXPECT_EQ(SkipNamedBlock(script.data(), size, 0, "case"), OffsetOfLine(script, 5));
  // An end must carry the whole name, so "cas" does not fit "}:CASE". The search for a block start
  // below is looser: "oth" is enough to find "{:other".
  EXPECT_EQ(SkipNamedBlock(script.data(), size, 0, "cas"), kNotFound);
  EXPECT_EQ(FindNextBlockStart(script.data(), size, 0, "oth"), OffsetOfLine(script, 6));
  EXPECT_EQ(FindNextBlockStart(script.data(), size, OffsetOfLine(script, 7), "case"), kNotFound);
  // A `}` inside a line is not a block end.
  const auto inline_brace = Script({"a}b", "x"});
  EXPECT_EQ(SkipToBlockEnd(inline_brace.data(), static_cast<int>(inline_brace.size()), 0),
            kNotFound);
}

}  // namespace
}  // namespace tsumugi
