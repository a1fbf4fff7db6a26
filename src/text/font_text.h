#pragma once
// Text drawn straight from an outline font in one colour, without the message window's glyph
// cache or shadow: the ruby, the completion figure of `@special 6`, the backlog's rows and the
// recollection screen's texts.

#include <climits>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "image/picture.h"
#include "platform/glyph_font.h"

namespace tsumugi {

// The pixels a drawing touched; empty when x1 <= x0.
struct TextBounds {
  int x0 = INT_MAX;
  int y0 = INT_MAX;
  int x1 = INT_MIN;
  int y1 = INT_MIN;

  bool empty() const { return x1 <= x0; }
};

// The characters of one font, each rasterised once and kept by its Shift-JIS code (nothing for a
// code without a glyph), for text that is drawn again and again.
struct FontGlyphCache {
  std::unordered_map<int, std::optional<GlyphBitmap>> glyphs;
};

// Width in pixels of the Shift-JIS `text` set in `font`.
int FontTextWidth(GlyphFont& font, std::string_view text);

// Blends the Shift-JIS `text` in the grey level `level` over `picture`, the pen starting at x
// and the font's line top at y; clipped to the picture.
TextBounds DrawFontText(Picture& picture, GlyphFont& font, std::string_view text, int x, int y,
                        std::uint8_t level);
// The same through `cache`, which must belong to `font`.
TextBounds DrawFontText(Picture& picture, GlyphFont& font, FontGlyphCache& cache,
                        std::string_view text, int x, int y, std::uint8_t level);
// The same in the colour 0xRRGGBB.
TextBounds DrawFontTextInColour(Picture& picture, GlyphFont& font, FontGlyphCache& cache,
                                std::string_view text, int x, int y, std::uint32_t rgb);

}  // namespace tsumugi
