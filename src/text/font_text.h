#pragma once
// Text drawn straight from an outline font in one colour, without the glyph cache or shadow:
// the ruby and the completion figure of `@special 6`.

#include <climits>
#include <string_view>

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

// Width in pixels of the Shift-JIS `text` set in `font`.
int FontTextWidth(GlyphFont& font, std::string_view text);

// Blends the Shift-JIS `text` in the grey level `level` over `picture`, the pen starting at x
// and the font's line top at y; clipped to the picture.
TextBounds DrawFontText(Picture& picture, GlyphFont& font, std::string_view text, int x, int y,
                        std::uint8_t level);

}  // namespace tsumugi
