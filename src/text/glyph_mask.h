#pragma once
// A character's coverage in its 32x36 cell, how a rasterised glyph becomes one, its shadow,
// and the blend that draws both into a picture.

#include <array>
#include <cstdint>

#include "image/picture.h"
#include "platform/glyph_font.h"

namespace tsumugi {

inline constexpr int kGlyphCellWidth = 32;
inline constexpr int kGlyphCellHeight = 36;

// One opacity byte per pixel of the cell, rows top-down.
struct GlyphMask {
  std::array<std::uint8_t, kGlyphCellWidth * kGlyphCellHeight> alpha{};

  std::uint8_t& At(int row, int column) { return alpha[row * kGlyphCellWidth + column]; }
  std::uint8_t At(int row, int column) const { return alpha[row * kGlyphCellWidth + column]; }
};

// A mask as the blend reads it: each opacity byte repeated for the three colour bytes of its
// pixel, and which rows have any opacity at all. Kept for cached characters, so drawing one
// costs only the blend.
struct WideGlyphMask {
  static constexpr int kRowBytes = kGlyphCellWidth * 3;
  std::array<std::uint8_t, kRowBytes * kGlyphCellHeight> alpha{};
  std::array<bool, kGlyphCellHeight> inked{};

  std::uint8_t At(int row, int column) const { return alpha[row * kRowBytes + column * 3]; }
  const std::uint8_t* Row(int row) const {
    return &alpha[static_cast<std::size_t>(row) * kRowBytes];
  }
};

void WidenMask(const GlyphMask& mask, WideGlyphMask& wide);

// A glyph as a rasteriser with 64 grey levels hands it over, at most this many bytes with
// rows padded to 4 bytes; larger glyphs are not drawn.
inline constexpr int kMaxGlyphBitmapBytes = 2304;

// 8-bit coverage to the 65 grey levels 0..64, nearest level.
int GreyLevel(std::uint8_t coverage);

// The opacity of grey level g: 0 stays clear; anything else is at least 93, so that even the
// faintest edge pixel reads as ink.
int GlyphAlpha(int level);

// Places a rasterised glyph into a cleared mask: box row j goes to mask row
// ascent - top + j + 2, box column k to mask column left + k; what falls outside the cell is
// cut off. False, with the mask cleared, when the box is empty or too large to draw.
bool MaskFromGlyph(const GlyphBitmap& glyph, int ascent, GlyphMask& mask);

// The soft shadow: each pixel of rows 2..35, columns 1..30 is the rounded-down mean of the four
// neighbours of the glyph pixel one row higher; everything else is 0.
void ShadowOf(const GlyphMask& glyph, GlyphMask& shadow);

// The extra glyph of `sys_gaiji`: the blue bytes of its top-left 24x24 pixels at rows and
// columns 2..25 of a cleared mask (a smaller picture gives what it has).
void MaskFromGaiji(const Picture& gaiji, GlyphMask& mask);

// Draws a character with its top-left cell corner at (x, y): black through the shadow one
// pixel to the right, then `colour` (0x00BBGGRR) through the glyph. Per byte the result is
// (p * (255 - a) + c * a) >> 8; groups of 8 bytes whose mask bytes are all 0 stay as they are.
// Only the part of the cell inside the picture is touched.
void BlendGlyph(Picture& picture, int x, int y, const WideGlyphMask& glyph,
                const WideGlyphMask& shadow, std::uint32_t colour);
void BlendGlyph(Picture& picture, int x, int y, const GlyphMask& glyph, const GlyphMask& shadow,
                std::uint32_t colour);

}  // namespace tsumugi
