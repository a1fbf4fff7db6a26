/*
 * Draws and measures Shift-JIS text by walking it one character at a time with a pen. ForEachGlyph
 * does the walking and gets its glyphs from a callable, either Rendering, which rasterises each
 * time, or Cached, which keeps the results. DrawGlyphs places each box against the font's ascent
 * and DrawCoverage blends it, growing the bounds that the caller gets back.
 */
#include "text/font_text.h"

#include <algorithm>
#include <array>

#include "core/shift_jis.h"
#include "text/glyph_renderer.h"
#include "text/text_page.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

// Blends the colour (blue, green, red) over `picture` by the glyph's coverage, its box placed
// at (x, y).
void DrawCoverage(Picture& picture, const GlyphBitmap& glyph, int x, int y,
                  const std::array<std::uint8_t, 3>& colour, TextBounds& bounds) {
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
        p[c] = static_cast<std::uint8_t>(p[c] + ((colour[c] - p[c]) * a + 127) / 255);
      }
      // The bounds are half-open and grow only for pixels really blended. A first pixel at (5, 7)
      // turns the inverted starting values into 5, 7, 6, 8.
      bounds = {std::min(bounds.x0, px), std::min(bounds.y0, py), std::max(bounds.x1, px + 1),
                std::max(bounds.y1, py + 1)};
    }
  }
}

// Calls `each(glyph, pen)` for every character of the Shift-JIS text that `glyph_of` (a code to
// a glyph, or null) can draw.
template <typename GlyphOf, typename Each>
void ForEachGlyph(std::string_view text, int x, GlyphOf glyph_of, Each each) {
  int pen = x;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t width = TextCharacterWidth(text, i);
    const GlyphBitmap* glyph = glyph_of(CharacterCode(text.data() + i, width));
    // Moving on before the null check lets a character without a glyph be passed over, with no
    // advance of the pen, instead of being tried forever.
    i += width;
    if (glyph == nullptr) continue;
    each(*glyph, pen);
    pen = ClampCoordinate(static_cast<long long>(pen) + glyph->advance);
  }
}

// Renders each character afresh.
auto Rendering(GlyphFont& font, GlyphBitmap& glyph) {
  // The returned pointer is the caller's one bitmap, overwritten by the next code, so a glyph must
  // be used before the next is asked for.
  return [&font, &glyph](int code) -> const GlyphBitmap* {
    const std::optional<char32_t> c = CodePointOfSjis(code);
    return c && font.Render(*c, glyph) ? &glyph : nullptr;
  };
}

TextBounds DrawGlyphs(Picture& picture, GlyphFont& font, std::string_view text, int x, int y,
                      const std::array<std::uint8_t, 3>& colour, auto glyph_of) {
  TextBounds bounds;
  ForEachGlyph(text, x, glyph_of, [&](const GlyphBitmap& glyph, int pen) {
    // With ascent 20, a glyph whose top is 15 starts 5 rows below y, which puts all glyphs on one
    // baseline.
    DrawCoverage(picture, glyph, pen + glyph.left, y + font.Ascent() - glyph.top, colour, bounds);
  });
  return bounds;
}

std::array<std::uint8_t, 3> Grey(std::uint8_t level) { return {level, level, level}; }

// The low byte comes first to match the picture's blue, green, red order: 0xFF8000 becomes {0x00,
// 0x80, 0xFF}.
std::array<std::uint8_t, 3> ChannelsOf(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
          static_cast<std::uint8_t>(rgb >> 16)};
}

auto Cached(GlyphFont& font, FontGlyphCache& cache) {
  return [&font, &cache](int code) -> const GlyphBitmap* {
    // A new code starts as an empty optional and stays so if rendering fails, so a missing glyph
    // is not tried again. Only coverage is kept, which lets one cache serve every colour.
    auto [at, added] = cache.glyphs.try_emplace(code);
    if (added) {
      GlyphBitmap glyph;
      if (Rendering(font, glyph)(code) != nullptr) at->second = std::move(glyph);
    }
    return at->second ? &*at->second : nullptr;
  };
}

}  // namespace

int FontTextWidth(GlyphFont& font, std::string_view text) {
  int end = 0;
  GlyphBitmap glyph;
  ForEachGlyph(text, 0, Rendering(font, glyph), [&end](const GlyphBitmap& g, int pen) {
    // The width is where the pen ends, not where the ink does: advances 10 and 12 give 22. Text
    // with no drawable character gives 0.
    end = ClampCoordinate(static_cast<long long>(pen) + g.advance);
  });
  return end;
}

TextBounds DrawFontText(Picture& picture, GlyphFont& font, std::string_view text, int x, int y,
                        std::uint8_t level) {
  GlyphBitmap glyph;
  return DrawGlyphs(picture, font, text, x, y, Grey(level), Rendering(font, glyph));
}

TextBounds DrawFontText(Picture& picture, GlyphFont& font, FontGlyphCache& cache,
                        std::string_view text, int x, int y, std::uint8_t level) {
  return DrawGlyphs(picture, font, text, x, y, Grey(level), Cached(font, cache));
}

TextBounds DrawFontTextInColour(Picture& picture, GlyphFont& font, FontGlyphCache& cache,
                                std::string_view text, int x, int y, std::uint32_t rgb) {
  return DrawGlyphs(picture, font, text, x, y, ChannelsOf(rgb), Cached(font, cache));
}

}  // namespace tsumugi
