// Ruby: a small annotation above the character typed next, drawn straight from the font.

#include "engine/form.h"
#include "text/font_text.h"
#include "text/message_window.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

// The offsets count from the cell's corner: a cell at (100, 80) puts the annotation at (103, 73).
constexpr int kRubyOffsetX = 3;
constexpr int kRubyOffsetY = -7;
constexpr std::uint8_t kRubyWhite = 255;

}  // namespace

// Nothing is stored in the page, so a redraw from the grids does not bring the annotation back.
void DrawRuby(TForm1& f, const std::string& text) {
  if (text.empty()) return;
  // This comes before the placement is worked out, because a new page moves the cursor.
  if (!f.text.saved.shown) NewPage(f);
  GlyphFont* font = f.text.ruby_font.get();
  if (font == nullptr) return;
  const Placement next =
      NextCharacterPlacement(f.text.saved.page, LayoutOf(f), f.script.novel_name);
  const ScreenPoint cell = CellPosition(f, next.row, next.column);
  const TextBounds bounds =
      DrawFontText(f.screens.display, *font, text,
                   ClampCoordinate(static_cast<long long>(cell.x) + kRubyOffsetX),
                   ClampCoordinate(static_cast<long long>(cell.y) + kRubyOffsetY), kRubyWhite);
  // Only the box that was drawn is shown; empty bounds mean there is nothing to show.
  if (!bounds.empty()) {
    ShowDisplayArea(f, bounds.x0, bounds.y0, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
  }
}

}  // namespace tsumugi
