#pragma once
// The text renderer over the engine object: the message font, the glyph cache, the colour of
// the text, and drawing Shift-JIS strings into any picture.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "image/picture.h"
#include "platform/glyph_font.h"
#include "text/glyph_cache.h"
#include "text/glyph_mask.h"

namespace tsumugi {

class TForm1;

// The one extra glyph of `sys_gaiji` lives under this code.
inline constexpr int kGaijiCode = 0x9B95;

struct GlyphRenderer {
  std::unique_ptr<GlyphFont> font;  // none when no usable font is installed
  GlyphCache cache;
  GlyphMask glyph;  // working masks of the character about to be drawn and its shadow
  GlyphMask shadow;
  // The cached masks about to be drawn, read in place; none: `glyph` and `shadow` hold them.
  const CachedGlyph* current = nullptr;
  bool has_glyph = false;
  std::uint32_t colour = 0xFFFFFF;  // 0x00BBGGRR of the text
};

// The Unicode character of a Shift-JIS code (lead * 256 + trail, or one byte); nothing for a
// code that is no character.
std::optional<char32_t> CodePointOfSjis(int code);

// Opens the message font from the settings FontName, FONTSIZE and FONTBold.
void OpenTextFont(TForm1& f);

// Empties the cache, stores the extra glyph of `sys_gaiji` and renders the kana, full-width
// digits and the common punctuation ahead of their first use.
void BuildGlyphCache(TForm1& f);

// Prepares the mask and shadow of one character; false when it has no glyph (nothing is drawn).
bool RenderGlyph(TForm1& f, int code);

// Draws the prepared character into `picture` with its cell's top-left corner at (x, y).
void DrawGlyph(TForm1& f, Picture& picture, int x, int y);

// The palette of `[col N]`: index 0 is the speaker's colour, 1..7 fixed colours.
std::uint32_t TextColourOf(const TForm1& f, int index);

// Draws Shift-JIS text in colour `colour_index` (which becomes the current text colour): the
// character starting at byte i (counting from 1) goes to x + i * TX_PITCH_X.
void DrawTextString(TForm1& f, std::string_view text, int x, Picture& picture, int colour_index,
                    int y);
// The same, centred on x: every character moves left by half the text's width.
void DrawTextCentred(TForm1& f, std::string_view text, int x, Picture& picture, int colour_index,
                     int y);
// Centred with its own pitch per byte.
void DrawTextCentredPitch(TForm1& f, std::string_view text, int x, int pitch, Picture& picture,
                          int colour_index, int y);

}  // namespace tsumugi
