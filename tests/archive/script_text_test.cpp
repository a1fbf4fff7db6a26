/*
 * Pins down both directions between UTF-8 text and the Shift-JIS script form, in which a line ends
 * with a NUL byte instead of a line break. Table cases give exact bytes, failure cases check the
 * reported place and reason, and the last test sends one text through both functions. On the way
 * back, bytes that cannot be read are replaced and counted.
 */
#include "archive/script_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tsumugi {
namespace {

using ::testing::HasSubstr;

TEST(ScriptFromUtf8Test, ConvertsTextAndLineEnds) {
  struct Case {
    std::string utf8;
    std::string script;
  };
  using namespace std::string_literals;
  // The s suffix keeps the embedded NULs: as plain literals these strings would end at the first
  // one.
  const Case cases[] = {
      {"a\nb\n", "a\0b\0"s},
      {"a\r\nb", "a\0b\0"s},  // the last line ends with a NUL too
      {"a\rb\r\n\r\n", "a\0b\0\0"s},
      {"\xEF\xBB\xBF@bg A012\n", "@bg A012\0"s},
      {"", ""},
      {"\n", "\0"s},
      {"「あ」\\\n", "\x81\x75\x82\xA0\x81\x76\\\0"s},
      {"表示\n", "\x95\x5C\x8E\xA6\0"s},  // 0x5C as a trail byte is not a backslash line
      {"ｱ~\n", "\xB1~\0"s},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> script = ScriptFromUtf8(c.utf8);
    ASSERT_TRUE(script) << c.utf8;
    EXPECT_EQ(*script, c.script) << c.utf8;
  }
}

TEST(ScriptFromUtf8Test, SaysWhereTextCannotBecomeAScript) {
  struct Case {
    std::string utf8;
    int line, column;
    const char* reason;
  };
  using namespace std::string_literals;
  // Columns count characters, not bytes: the emoji follows two three-byte kana and is still column
  // 3. A leading byte order mark is not counted.
  const Case cases[] = {
      {"ok\r\nあい😀\n", 2, 3, "'😀' (U+1F600) has no Shift-JIS form"},
      {"\xEF\xBB\xBF\xF0\x9F\x98\x80", 1, 1, "U+1F600"},
      {"a\nb\xFF\n", 2, 2, "malformed UTF-8"},
      {"\xC0\xAF", 1, 1, "malformed UTF-8"},  // an overlong '/'
      {"a\0b"s, 1, 2, "NUL character"},
  };
  for (const Case& c : cases) {
    ScriptTextError error;
    EXPECT_FALSE(ScriptFromUtf8(c.utf8, &error)) << c.utf8;
    EXPECT_EQ(error.line, c.line) << c.utf8;
    EXPECT_EQ(error.column, c.column) << c.utf8;
    EXPECT_THAT(error.reason, HasSubstr(c.reason)) << c.utf8;
  }
}

TEST(ScriptToUtf8Test, GivesLfLinesAndCountsUnreadableBytes) {
  using namespace std::string_literals;
  // Starting from 99 shows that a conversion without bad bytes writes the 0 itself.
  std::size_t unreadable = 99;
  EXPECT_EQ(ScriptToUtf8("a\0\x82\xA0\0"s, &unreadable), "a\nあ\n");
  EXPECT_EQ(unreadable, 0u);
  EXPECT_EQ(ScriptToUtf8("no end"), "no end\n");
  EXPECT_EQ(ScriptToUtf8(""), "");
  // A lead byte right before a line end must not swallow it.
  EXPECT_EQ(ScriptToUtf8("x\x82\0y\0"s, &unreadable), "x\xEF\xBF\xBD\ny\n");
  EXPECT_EQ(unreadable, 1u);
}

TEST(ScriptTextTest, JapaneseTextRoundTrips) {
  const std::string text = "; 第一話\n@bg A012\n【葵】「おはよう、ございます！」\\\n～ＡＢＣ①\n";
  const std::optional<std::string> script = ScriptFromUtf8(text);
  ASSERT_TRUE(script);
  EXPECT_EQ(ScriptToUtf8(*script), text);
}

}  // namespace
}  // namespace tsumugi
