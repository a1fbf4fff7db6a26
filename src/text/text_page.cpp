/*
 * Lays characters out one at a time on a fixed grid, counting columns in bytes so that a two-byte
 * character takes two cells. PlaceCharacter works on the page's own cursor: it breaks a full row,
 * indents, stores and advances, so calls must come in reading order. NextCharacterPlacement runs
 * the same steps on a copy. In normal mode row 0 is left to the name from StoreSpeakerRow, and
 * TextPageRow reads the cells back.
 */
#include "text/text_page.h"

#include <algorithm>

#include "core/shift_jis.h"

namespace tsumugi {
namespace {

constexpr int kFullWidthSpace = 0x8140;

// The openers that keep column 0 instead of taking the one-character indent: 「 （ 『
bool KeepsColumnZero(int code) { return code == 0x8175 || code == 0x8169 || code == 0x8177; }

}  // namespace

bool IsHangingPunctuation(int code) {
  static constexpr std::array<int, 33> kHanging = {
      0x8140, 0x8141, 0x8142, 0x8148, 0x8149, 0x815B, 0x8160, 0x816A, 0x8176, 0x8178, 0x8193,
      0x81F4, 0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC,
      0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8396};
  return std::find(kHanging.begin(), kHanging.end(), code) != kHanging.end();
}

void ClearTextPage(TextPage& page) { page = TextPage{}; }

Placement PlaceCharacter(TextPage& page, const char* bytes, int width, const TextLayout& layout,
                         bool novel_name) {
  Placement result;
  const int code = CharacterCode(bytes, width);
  if (!layout.novel && page.column == 0 && page.row == 0 && !novel_name) page.row = 1;

  // A hanging character may start just past the row's end. With a row length of 40 it stays at
  // column 40 or 41, but from 42 on it breaks the row too.
  if (page.column >= layout.row_length &&
      !(IsHangingPunctuation(code) && page.column < layout.row_length + 2)) {
    page.column = 0;
    ++page.row;
    page.wrapped = true;
    result.broke_row = true;
  }

  if (!layout.novel && page.column == 0) {
    if (!KeepsColumnZero(code) && page.row != 0) page.column = 2;
    // Only the first space after a break is dropped: the cursor is now at column 2, so a second
    // one skips this block and is stored.
    if (page.column == 2 && page.wrapped && code == kFullWidthSpace) return result;
  }

  result.placed = true;
  result.row = page.row;
  result.column = page.column;
  // Outside the grid the character still counts as placed and moves the cursor.
  if (page.row >= 0 && page.row < kTextRows) {
    for (int i = 0; i < width && page.column + i < kTextColumns; ++i) {
      page.chars[page.row][page.column + i] = static_cast<std::uint8_t>(bytes[i]);
      page.attrs[page.row][page.column + i] = static_cast<std::uint8_t>(page.colour_index);
    }
  }
  page.page_empty = false;
  ++page.char_count;
  page.column += (page.wide && !layout.novel) ? 3 : width;
  return result;
}

Placement NextCharacterPlacement(const TextPage& page, const TextLayout& layout, bool novel_name) {
  constexpr char kKanji[] = "\x8A\xBF";
  TextPage probe = page;
  return PlaceCharacter(probe, kKanji, 2, layout, novel_name);
}

void StoreSpeakerRow(TextPage& page, const std::string& name) {
  auto& row = page.chars[0];
  row.fill(0);
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), kTextColumns), row.begin());
}

std::string TextPageRow(const TextPage& page, int row) {
  const auto& cells = page.chars[row];
  int end = kTextColumns;
  while (end > 0 && cells[end - 1] == 0) --end;
  std::string text;
  for (int i = 0; i < end; ++i) text += cells[i] == 0 ? ' ' : static_cast<char>(cells[i]);
  return text;
}

}  // namespace tsumugi
