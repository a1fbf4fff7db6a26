// Ruby: a small annotation above the character typed next, drawn straight from the font.

#include <algorithm>
#include <climits>

#include "shell/form.h"
#include "text/message_window.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

constexpr int kRubyOffsetX = 3;
constexpr int kRubyOffsetY = -7;
constexpr std::uint8_t kRubyWhite = 255;

struct Bounds {
  int x0 = INT_MAX;
  int y0 = INT_MAX;
  int x1 = INT_MIN;
  int y1 = INT_MIN;
};

// Blends white over `picture` by the glyph's coverage, its box placed at (x, y).
void DrawCoverage(Picture& picture, const GlyphBitmap& glyph, int x, int y, Bounds& bounds) {
  for (int j = 0; j < glyph.height; ++j) {
    const int py = y + j;
    if (py < 0 || py >= picture.height) continue;
    for (int k = 0; k < glyph.width; ++k) {
      const int px = x + k;
      if (px < 0 || px >= picture.width) continue;
      const int a = glyph.coverage[static_cast<std::size_t>(j) * glyph.width + k];
      if (a == 0) continue;
      std::uint8_t* p = picture.Row(py) + px * 3;
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>(p[c] + ((kRubyWhite - p[c]) * a + 127) / 255);
      bounds = {std::min(bounds.x0, px), std::min(bounds.y0, py), std::max(bounds.x1, px + 1),
                std::max(bounds.y1, py + 1)};
    }
  }
}

}  // namespace

void DrawRuby(TForm1& f, const std::string& text) {
  if (text.empty()) return;
  if (!f.text.shown) NewPage(f);
  GlyphFont* font = f.text.ruby_font.get();
  if (font == nullptr) return;
  const Placement next = NextCharacterPlacement(f.text.page, LayoutOf(f), f.script.novel_name);
  const ScreenPoint cell = CellPosition(f, next.row, next.column);
  int pen = ClampCoordinate(static_cast<long long>(cell.x) + kRubyOffsetX);
  const int top = ClampCoordinate(static_cast<long long>(cell.y) + kRubyOffsetY);
  Bounds bounds;
  GlyphBitmap glyph;
  for (std::size_t i = 0; i < text.size();) {
    const int width =
        StartsTwoByteCharacter(static_cast<std::uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
    const std::optional<char32_t> c = CodePointOfSjis(CharacterCode(text.data() + i, width));
    i += static_cast<std::size_t>(width);
    if (!c || !font->Render(*c, glyph)) continue;
    DrawCoverage(f.screens.display, glyph, pen + glyph.left, top + font->Ascent() - glyph.top,
                 bounds);
    pen = ClampCoordinate(static_cast<long long>(pen) + glyph.advance);
  }
  if (bounds.x1 > bounds.x0) {
    ShowDisplayArea(f, bounds.x0, bounds.y0, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
  }
}

}  // namespace tsumugi
