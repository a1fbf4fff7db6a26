/*
 * Types short texts into a TextPage, with no engine or window, and checks where the characters
 * land. Type converts a text to Shift-JIS and hands it to PlaceCharacter one character at a time,
 * collecting the returned placements. The page carries the cursor, the wrapped flag and the
 * character count from one call to the next, so a result depends on everything typed before it.
 * Columns count bytes, and a full-width character takes two of them. The last test types the same
 * way and then compares the page before and after a prediction.
 */
#include "text/text_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/encoding.h"

namespace tsumugi {
namespace {

std::string Sjis(const char* utf8) { return *Utf8ToSjis(utf8); }

// Types `text` (UTF-8) character by character and returns where each one went. A '\n' ends the
// script line as the runner does: column 0 of the next row, and the wrapped flag cleared.
std::vector<Placement> Type(TextPage& page, const std::string& utf8, const TextLayout& layout) {
  const std::string sjis = Sjis(utf8.c_str());
  std::vector<Placement> placed;
  // The index moves by whole characters, so the second byte of a pair is never read as a character
  // of its own.
  for (std::size_t i = 0; i < sjis.size();) {
    if (sjis[i] == '\n') {
      page.column = 0;
      ++page.row;
      page.wrapped = false;
      ++i;
      continue;
    }
    const auto lead = static_cast<std::uint8_t>(sjis[i]);
    // A byte from 0x80 up is taken as the first of a pair, so test texts must keep to ASCII and
    // full-width characters; half-width katakana are single bytes in this range.
    const int width = lead >= 0x80 ? 2 : 1;
    placed.push_back(PlaceCharacter(page, sjis.data() + i, width, layout, false));
    i += static_cast<std::size_t>(width);
  }
  return placed;
}

struct LayoutCase {
  const char* name;
  const char* text;
  bool novel;
  int row_length;
  int index;  // which character to check
  // When false, the character was dropped, and the row and column of the case are not compared.
  bool placed;
  int row;
  int column;
};

TEST(TextPageLayout, PlacesCharactersByTheLayoutRules) {
  const LayoutCase cases[] = {
      // Normal mode starts on row 1 (row 0 is the speaker) with a one-character indent.
      {"first character indented", "あいう", false, 8, 0, true, 1, 2},
      {"opening bracket keeps column 0", "「あ」", false, 8, 0, true, 1, 0},
      {"novel mode has no indent and starts on row 0", "あい", true, 8, 0, true, 0, 0},
      // Row length 8 bytes: indent 2 + three characters fill it; the fourth wraps.
      {"wraps at the row length", "あいうえ", false, 8, 3, true, 2, 2},
      {"hanging punctuation stays past the row end", "あいう。", false, 8, 3, true, 1, 8},
      {"hanging only two columns past the end", "あいう。。", false, 8, 4, true, 2, 2},
      {"hanging space then wrap", "あいう　え", false, 8, 4, true, 2, 2},
      {"space inside a wrapped row is kept", "あいうえ　", false, 8, 4, true, 2, 4},
      {"space that wraps to the indent is dropped", "あいう。　", false, 8, 4, false, 0, 0},
      {"space after a written line break is kept", "あ\n　", false, 8, 1, true, 2, 2},
      {"opening bracket after a wrap keeps column 0", "あいう「", false, 8, 3, true, 2, 0},
      {"row length reached exactly: next character wraps", "あいうえお", false, 10, 4, true, 2, 2},
  };
  for (const LayoutCase& c : cases) {
    TextPage page;
    const auto placed = Type(page, c.text, TextLayout{c.novel, c.row_length});
    ASSERT_LT(static_cast<std::size_t>(c.index), placed.size()) << c.name;
    EXPECT_EQ(placed[c.index].placed, c.placed) << c.name;
    if (!c.placed) continue;
    EXPECT_EQ(placed[c.index].row, c.row) << c.name;
    EXPECT_EQ(placed[c.index].column, c.column) << c.name;
  }
}

// The count is 4 for five typed characters, as the dropped space is not counted. The wrap itself
// stands: the cursor is at the indent of row 2 with the flag set.
TEST(TextPageLayout, DroppedSpaceLeavesCursorAndCountAlone) {
  TextPage page;
  const auto placed = Type(page, "あいう。　", TextLayout{false, 8});
  ASSERT_FALSE(placed[4].placed);
  EXPECT_EQ(page.char_count, 4);
  EXPECT_EQ(page.row, 2);
  EXPECT_EQ(page.column, 2);
  EXPECT_TRUE(page.wrapped);
}

TEST(TextPageLayout, WideSpacingAdvancesThreeColumnsInNormalModeOnly) {
  TextPage page;
  page.wide = true;
  Type(page, "あい", TextLayout{false, 40});
  // Indent 2 plus two steps of 3 gives 8. The novel page below has no indent and keeps steps of 2,
  // so it ends at 4. Row length 40 keeps wrapping out of both sums.
  EXPECT_EQ(page.column, 2 + 3 + 3);
  TextPage novel;
  novel.wide = true;
  Type(novel, "あい", TextLayout{true, 40});
  EXPECT_EQ(novel.column, 4);
}

TEST(TextPageLayout, StoresBytesInTheGridAndNeverPastIt) {
  TextPage page;
  page.colour_index = 3;
  Type(page, "あ", TextLayout{false, 8});
  const std::string a = Sjis("あ");
  EXPECT_EQ(page.chars[1][2], static_cast<std::uint8_t>(a[0]));
  EXPECT_EQ(page.chars[1][3], static_cast<std::uint8_t>(a[1]));
  // The colour goes with both bytes, so a redraw shows the character as it was typed.
  EXPECT_EQ(page.attrs[1][2], 3);
  EXPECT_EQ(page.attrs[1][3], 3);
  EXPECT_EQ(page.attrs[1][4], 0);
  // The two untouched indent columns read back as spaces, and the text ends after the last
  // character instead of running to the grid's width.
  EXPECT_EQ(SjisToUtf8(TextPageRow(page, 1)), "  あ");

  TextPage full;
  full.row = kTextRows - 1;
  full.column = kTextColumns - 1;
  // Only the first byte fits in the last cell; the second would fall outside the grid and is not
  // stored. The row length of 200 keeps the character from wrapping before it meets that edge. The
  // result still says placed, because it reports the layout and not the storage.
  const Placement p = PlaceCharacter(full, a.data(), 2, TextLayout{true, 200}, false);
  EXPECT_TRUE(p.placed);
  EXPECT_EQ(full.chars[kTextRows - 1][kTextColumns - 1], static_cast<std::uint8_t>(a[0]));
  // Further rows are outside the grid: nothing is stored, nothing breaks.
  full.row = kTextRows + 3;
  full.column = 0;
  EXPECT_TRUE(PlaceCharacter(full, a.data(), 2, TextLayout{true, 200}, false).placed);
}

TEST(TextPageLayout, NextCharacterPlacementPredictsWithoutTyping) {
  struct Case {
    const char* name;
    const char* typed;
    bool novel;
    int row;
    int column;
  };
  const Case cases[] = {
      {"empty page: first row, indented", "", false, 1, 2},
      {"row full: indent of the next row", "あいう", false, 2, 2},
      {"after hanging punctuation past the end", "あいう。", false, 2, 2},
      {"middle of a row", "あ", false, 1, 4},
      {"novel mode starts at the corner", "", true, 0, 0},
  };
  for (const Case& c : cases) {
    TextPage page;
    const TextLayout layout{c.novel, 8};
    Type(page, c.typed, layout);
    // The copy must be taken after typing and before the prediction, since the checks below
    // compare grid, cursor and count against it.
    const TextPage before = page;
    const Placement next = NextCharacterPlacement(page, layout, false);
    EXPECT_EQ(next.row, c.row) << c.name;
    EXPECT_EQ(next.column, c.column) << c.name;
    EXPECT_EQ(page.chars, before.chars) << c.name;
    EXPECT_EQ(page.column, before.column) << c.name;
    EXPECT_EQ(page.row, before.row) << c.name;
    EXPECT_EQ(page.char_count, before.char_count) << c.name;
  }
}

}  // namespace
}  // namespace tsumugi
