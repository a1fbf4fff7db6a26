/*
 * Turns Shift-JIS codes into masks and draws them with the current text colour. RenderGlyph
 * prepares one character in the shared renderer state, from the cache or the font, and DrawGlyph
 * can then draw it into several pictures. OpenTextFont has to come before BuildGlyphCache: without
 * a font nothing but the gaiji is stored, and masks made with an earlier font stay until the cache
 * is rebuilt.
 */
#include "text/glyph_renderer.h"

#include <string>

#include "core/shift_jis.h"
#include "engine/form.h"
#include "image/picture_loader.h"
#include "platform/encoding.h"
#include "text/message_window.h"
#include "text/text_page.h"

namespace tsumugi {
namespace {

// What the cache holds from the start: kana, full-width digits and the common punctuation.
struct CodeRange {
  int first;
  int last;
};
constexpr CodeRange kPreloadedRanges[] = {{0x829F, 0x82F1}, {0x8340, 0x8396}, {0x824F, 0x8258}};
constexpr int kPreloadedCodes[] = {0x8140, 0x8175, 0x8176, 0x8169, 0x816A, 0x8163, 0x8142,
                                   0x8141, 0x8145, 0x8149, 0x8148, 0x93FA, 0x8177, 0x8178};

// Colours are 0x00BBGGRR, so 0x0000FF is red. Entry 0 is only a placeholder, as TextColourOf
// answers index 0 with the speaker's colour.
constexpr std::uint32_t kPalette[8] = {0,        0x008000, 0x0000FF, 0x800080,
                                       0x00FFFF, 0xFF0000, 0xFFFF00, 0xC0C0C0};

// The first character of UTF-8 text; nothing for U+FFFD, which stands for bytes that were no
// character.
std::optional<char32_t> FirstCodePoint(const std::string& utf8) {
  if (utf8.empty()) return std::nullopt;
  const auto b0 = static_cast<std::uint8_t>(utf8[0]);
  int length = 1;
  char32_t c = b0;
  // The lead byte gives the length and the top bits. For E3 81 82 it leaves 3, and the loop below
  // adds six bits at a time to reach 0x3042.
  if (b0 >= 0xF0) {
    length = 4;
    c = b0 & 0x07;
  } else if (b0 >= 0xE0) {
    length = 3;
    c = b0 & 0x0F;
  } else if (b0 >= 0xC0) {
    length = 2;
    c = b0 & 0x1F;
  }
  // A sequence cut short gives nothing, which also keeps the loop inside the string.
  if (utf8.size() < static_cast<std::size_t>(length)) return std::nullopt;
  for (int i = 1; i < length; ++i) c = (c << 6) | (static_cast<std::uint8_t>(utf8[i]) & 0x3F);
  if (c == 0xFFFD) return std::nullopt;
  return c;
}

// Renders `code` through the font into the glyph mask; false when it yields nothing to draw.
bool RasteriseGlyph(GlyphRenderer& r, int code) {
  if (r.font == nullptr) return false;
  const std::optional<char32_t> code_point = CodePointOfSjis(code);
  if (!code_point) return false;
  GlyphBitmap bitmap;
  if (!r.font->Render(*code_point, bitmap)) return false;
  // This overwrites the shared working mask, even when it returns false.
  return MaskFromGlyph(bitmap, r.font->Ascent(), r.glyph);
}

void PreloadGlyph(TForm1& f, int code) {
  GlyphRenderer& r = f.text.glyphs;
  // A code without a glyph is passed over, so the ranges may contain gaps.
  if (RasteriseGlyph(r, code)) r.cache.Store(code, r.glyph);
}

// Draws each character of `text`; byte i (from 1) sits at x + i * pitch - shift.
void DrawTextAt(TForm1& f, std::string_view text, int x, int pitch, int shift, Picture& picture,
                int colour_index, int y) {
  SelectTextColour(f, colour_index);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t width = TextCharacterWidth(text, i);
    const int code = CharacterCode(text.data() + i, width);
    // The position comes from the byte offset, not from a pen: with x = 100 and pitch 12, two
    // double-byte characters land at 112 and 136. One that cannot be rendered therefore leaves a
    // gap and moves nothing else.
    const long long cx = x + static_cast<long long>(i + 1) * pitch - shift;
    if (RenderGlyph(f, code)) DrawGlyph(f, picture, ClampCoordinate(cx), y);
    i += width;
  }
}

}  // namespace

std::optional<char32_t> CodePointOfSjis(int code) {
  std::string bytes;
  // A lead byte is written only for two-byte codes; a zero byte in front of a single-byte code
  // would be decoded as the first character.
  if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
  bytes.push_back(static_cast<char>(code & 0xFF));
  return FirstCodePoint(SjisToUtf8(bytes));
}

void OpenTextFont(TForm1& f) {
  const Settings& s = f.settings;
  f.text.glyphs.font = GlyphFont::Open(SjisToUtf8(s.FontName), s.FONTSIZE, s.FONTBold != 0);
}

void BuildGlyphCache(TForm1& f) {
  GlyphRenderer& r = f.text.glyphs;
  r.cache.Clear();
  Picture gaiji;
  if (LoadPicture(f.archives, "sys_gaiji", gaiji)) {
    MaskFromGaiji(gaiji, r.glyph);
    // Once stored, this code is found before the font is asked, so the picture takes the place of
    // whatever the font has there.
    r.cache.Store(kGaijiCode, r.glyph);
  }
  for (const CodeRange& range : kPreloadedRanges) {
    for (int code = range.first; code <= range.last; ++code) PreloadGlyph(f, code);
  }
  for (int code : kPreloadedCodes) PreloadGlyph(f, code);
  // Clearing the cache left `current` possibly dangling; this keeps DrawGlyph from reading it
  // until RenderGlyph sets it again.
  r.has_glyph = false;
}

bool RenderGlyph(TForm1& f, int code) {
  GlyphRenderer& r = f.text.glyphs;
  // A hit leaves the working masks alone. On a miss the font fills them, and Store may then give a
  // cached copy to draw from.
  r.current = r.cache.Find(code);
  if (r.current == nullptr) {
    r.has_glyph = RasteriseGlyph(r, code);
    if (!r.has_glyph) return false;
    r.current = r.cache.Store(code, r.glyph);
    // A full cache: this glyph is drawn from the working masks and rendered again next time.
    if (r.current == nullptr) ShadowOf(r.glyph, r.shadow);
  }
  r.has_glyph = true;
  return true;
}

void DrawGlyph(TForm1& f, Picture& picture, int x, int y) {
  const GlyphRenderer& r = f.text.glyphs;
  if (!r.has_glyph) return;
  if (r.current != nullptr) {
    BlendGlyph(picture, x, y, r.current->glyph, r.current->shadow, r.colour);
  } else {
    BlendGlyph(picture, x, y, r.glyph, r.shadow, r.colour);
  }
}

std::uint32_t TextColourOf(const TForm1& f, int index) {
  // The mask keeps any index inside the palette: 9 becomes 1 and -1 becomes 7.
  const int entry = index & 7;
  return entry == 0 ? static_cast<std::uint32_t>(f.text.speaker_colour) : kPalette[entry];
}

void DrawTextString(TForm1& f, std::string_view text, int x, Picture& picture, int colour_index,
                    int y) {
  DrawTextAt(f, text, x, f.config.TX_PITCH_X, 0, picture, colour_index, y);
}

void DrawTextCentred(TForm1& f, std::string_view text, int x, Picture& picture, int colour_index,
                     int y) {
  DrawTextCentredPitch(f, text, x, f.config.TX_PITCH_X, picture, colour_index, y);
}

void DrawTextCentredPitch(TForm1& f, std::string_view text, int x, int pitch, Picture& picture,
                          int colour_index, int y) {
  // Half the width in bytes times pitch: 6 bytes at pitch 12 move every character 36 to the left.
  const long long shift = static_cast<long long>(text.size()) * pitch / 2;
  DrawTextAt(f, text, x, pitch, ClampCoordinate(shift), picture, colour_index, y);
}

}  // namespace tsumugi
