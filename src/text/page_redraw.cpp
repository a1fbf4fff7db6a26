// Drawing the whole page again from the text grids.

#include <algorithm>

#include "core/shift_jis.h"
#include "engine/form.h"
#include "text/message_window.h"
#include "text/name_plate.h"
#include "text/window_geometry.h"

namespace tsumugi {

void RedrawPageText(TForm1& f) { DrawPageText(f, f.screens.display, true); }

void DrawPageText(TForm1& f, Picture& target, bool with_plate) {
  // `page` refers to the live state, so the colour index is copied before DrawPageGrid changes it;
  // read afterwards, it would be that of the last character drawn.
  const TextPage& page = f.text.saved.page;
  if (page.page_empty) return;
  // Selecting a colour sets the page's typing colour, which the text typed next keeps.
  const int typing_colour = page.colour_index;
  DrawPageGrid(f, target, with_plate, page.chars, &page.attrs, 0);
  SelectTextColour(f, typing_colour);
}

void DrawPageGrid(TForm1& f, Picture& target, bool with_plate, const TextPage::Grid& chars,
                  const TextPage::Grid* attrs, int colour_index) {
  const bool novel = IsNovelMode(f);
  if (!novel && with_plate) {
    const auto& row0 = chars[0];
    // The name ends at the first zero byte, or fills the row if there is none. DrawNamePlate draws
    // into the display and not into `target`, so other targets go without the plate.
    const auto* end = std::find(row0.begin(), row0.end(), 0);
    if (end != row0.begin()) {
      DrawNamePlate(f, std::string_view(reinterpret_cast<const char*>(row0.data()),
                                        static_cast<std::size_t>(end - row0.begin())));
    }
  }
  // Outside novel mode row 0 holds the name, so the text begins in row 1.
  const int first_row = novel ? 0 : 1;
  const int end_row = std::min(novel ? f.config.MOJI_MAX2_Y : f.config.MOJI_MAX_Y, kTextRows);
  // Two columns past the row length are scanned too: a length of 40 gives 42, unless the grid is
  // narrower.
  const int end_column = std::clamp(LayoutOf(f).row_length + 2, 0, kTextColumns);
  int colour = -1;
  for (int row = first_row; row < end_row; ++row) {
    for (int column = 0; column < end_column;) {
      const std::uint8_t lead = chars[row][column];
      if (lead == 0) {
        ++column;
        continue;
      }
      // A lead byte in the last column counts as one byte, so nothing past the row is read.
      // Elsewhere the width of 2 also steps over the second byte, which must not be taken for a
      // character.
      const int width = StartsTwoByteCharacter(lead) && column + 1 < kTextColumns ? 2 : 1;
      const int wanted = attrs != nullptr ? (*attrs)[row][column] : colour_index;
      if (wanted != colour) {
        colour = wanted;
        SelectTextColour(f, colour);
      }
      const char* bytes = reinterpret_cast<const char*>(&chars[row][column]);
      // A character without a glyph still advances by its width, so those after it keep their
      // cells.
      if (RenderGlyph(f, CharacterCode(bytes, width))) {
        const ScreenPoint at = CellPosition(f, row, column);
        DrawGlyph(f, target, at.x, at.y);
        if (with_plate) ShowDisplayArea(f, at.x, at.y, kGlyphCellWidth, kGlyphCellHeight);
      }
      column += width;
    }
  }
}

}  // namespace tsumugi
