#include "text/font_text.h"

#include <algorithm>

#include "core/shift_jis.h"
#include "text/glyph_renderer.h"
#include "text/text_page.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

// Blends `level` over `picture` by the glyph's coverage, its box placed at (x, y).
void DrawCoverage(Picture& picture, const GlyphBitmap& glyph, int x, int y, std::uint8_t level,
                  TextBounds& bounds) {
  for (int j = 0; j < glyph.height; ++j) {
    const int py = y + j;
    if (py < 0 || py >= picture.height) continue;
    for (int k = 0; k < glyph.width; ++k) {
      const int px = x + k;
      if (px < 0 || px >= picture.width) continue;
      const int a = glyph.coverage[static_cast<std::size_t>(j) * glyph.width + k];
      if (a == 0) continue;
      std::uint8_t* p = picture.Row(py) + px * 3;
      for (int c = 0; c < 3; ++c) {
        p[c] = static_cast<std::uint8_t>(p[c] + ((level - p[c]) * a + 127) / 255);
      }
      bounds = {std::min(bounds.x0, px), std::min(bounds.y0, py), std::max(bounds.x1, px + 1),
                std::max(bounds.y1, py + 1)};
    }
  }
}

// Calls `each(glyph, pen)` for every character of the Shift-JIS text that the font can draw.
template <typename Each>
void ForEachGlyph(GlyphFont& font, std::string_view text, int x, Each each) {
  int pen = x;
  GlyphBitmap glyph;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t width = TextCharacterWidth(text, i);
    const std::optional<char32_t> c = CodePointOfSjis(CharacterCode(text.data() + i, width));
    i += width;
    if (!c || !font.Render(*c, glyph)) continue;
    each(glyph, pen);
    pen = ClampCoordinate(static_cast<long long>(pen) + glyph.advance);
  }
}

}  // namespace

int FontTextWidth(GlyphFont& font, std::string_view text) {
  int end = 0;
  ForEachGlyph(font, text, 0, [&end](const GlyphBitmap& glyph, int pen) {
    end = ClampCoordinate(static_cast<long long>(pen) + glyph.advance);
  });
  return end;
}

TextBounds DrawFontText(Picture& picture, GlyphFont& font, std::string_view text, int x, int y,
                        std::uint8_t level) {
  TextBounds bounds;
  ForEachGlyph(font, text, x, [&](const GlyphBitmap& glyph, int pen) {
    DrawCoverage(picture, glyph, pen + glyph.left, y + font.Ascent() - glyph.top, level, bounds);
  });
  return bounds;
}

}  // namespace tsumugi
