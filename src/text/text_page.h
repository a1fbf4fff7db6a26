#pragma once
// The text page: the grid of characters now in the message window, and the layout rules that
// place each character (wrapping, hanging punctuation, indentation, wide spacing).

#include <array>
#include <cstdint>
#include <string>

namespace tsumugi {

inline constexpr int kTextRows = 20;
inline constexpr int kTextColumns = 100;

struct TextPage {
  using Grid = std::array<std::array<std::uint8_t, kTextColumns>, kTextRows>;
  Grid chars{};
  Grid attrs{};    // the colour index each character was typed in, so a redraw keeps colours
  int column = 0;  // in bytes
  int row = 0;
  bool wide = false;
  int colour_index = 0;
  int char_count = 0;
  bool wrapped = false;
  bool page_empty = true;

  bool operator==(const TextPage&) const = default;
};

struct TextLayout {
  bool novel = false;
  int row_length = 0;  // MOJI_MAX_X, or MOJI_MAX2_X in novel mode
};

// Where PlaceCharacter put a character.
struct Placement {
  bool placed = false;     // false: the character was dropped (a wrapped full-width space)
  bool broke_row = false;  // the row was broken before it: the backlog starts a new line
  int row = 0;
  int column = 0;
};

bool IsHangingPunctuation(int code);

void ClearTextPage(TextPage& page);

// Places one character at the cursor, stores it and the page's colour index in the grids and
// advances the cursor. Cells past the grid's 20 rows or 100 columns are not stored.
Placement PlaceCharacter(TextPage& page, const char* bytes, int width, const TextLayout& layout,
                         bool novel_name);

// Where an ordinary character (no opening bracket, no hanging punctuation) typed now would go;
// the page itself is left alone.
Placement NextCharacterPlacement(const TextPage& page, const TextLayout& layout, bool novel_name);

// Stores the speaker name in row 0 (cut at the row's width).
void StoreSpeakerRow(TextPage& page, const std::string& name);

// Row `row` as Shift-JIS text: empty cells are blanks, trailing blanks dropped.
std::string TextPageRow(const TextPage& page, int row);

// Screen positions computed from layout values are kept within this distance of the screen, so
// no value from a game's configuration can overflow the arithmetic that follows.
inline constexpr long long kFarOffScreen = 1 << 20;
inline int ClampCoordinate(long long v) {
  return static_cast<int>(v < -kFarOffScreen ? -kFarOffScreen
                                             : (v > kFarOffScreen ? kFarOffScreen : v));
}

}  // namespace tsumugi
