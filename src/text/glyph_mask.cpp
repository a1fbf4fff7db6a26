/*
 * Turns glyph bitmaps or a gaiji picture into opacity masks for a fixed cell, derives shadows from
 * them and blends both into pictures. MaskFromGlyph or MaskFromGaiji fills a mask, ShadowOf reads
 * it, and WidenMask puts either into the form BlendCell needs. Callers that draw a mask repeatedly
 * can keep the widened form; the BlendGlyph overload for narrow masks widens them on each call.
 */
#include "text/glyph_mask.h"

#include <algorithm>

#include "graphics/blend.h"

namespace tsumugi {
namespace {

constexpr int kRowBytes = kGlyphCellWidth * 3;
constexpr int kGaijiSize = 24;
constexpr int kGaijiOffset = 2;
constexpr int kTopMargin = 2;

using CellRow = std::array<std::uint8_t, kRowBytes>;

// The colour is 0x00BBGGRR, so its third byte, blue, is written first: 0x0000FF gives 0, 0, 255
// for each pixel, which is red.
CellRow SolidRow(std::uint32_t colour) {
  CellRow row;
  for (int i = 0; i < kRowBytes; i += 3) {
    row[i] = static_cast<std::uint8_t>(colour >> 16);
    row[i + 1] = static_cast<std::uint8_t>(colour >> 8);
    row[i + 2] = static_cast<std::uint8_t>(colour);
  }
  return row;
}

// Blends `over` through `mask` into the picture with the cell's top-left corner at (x, y), a run
// of inked rows at a time. A clear row leaves every byte as it is, and the rows above and below
// a glyph are clear.
void BlendCell(Picture& picture, int x, int y, const WideGlyphMask& mask, const CellRow& over) {
  // Columns are cut to the picture: x = -5 starts at cell column 5, and x = 620 in a picture 640
  // wide stops before column 20.
  const int first = std::max(0, -x);
  const int last = std::min(kGlyphCellWidth, picture.width - x);
  const int bottom = std::min(kGlyphCellHeight, picture.height - y);
  if (first >= last) return;
  for (int row = std::max(0, -y); row < bottom;) {
    if (!mask.inked[static_cast<std::size_t>(row)]) {
      ++row;
      continue;
    }
    int end = row + 1;
    while (end < bottom && mask.inked[static_cast<std::size_t>(end)]) ++end;
    BlendMaskedRows(picture.Row(y + row) + static_cast<std::ptrdiff_t>(x + first) * 3,
                    static_cast<std::size_t>(picture.stride), over.data() + first * 3,
                    mask.Row(row) + first * 3, kRowBytes,
                    static_cast<std::size_t>(last - first) * 3, static_cast<std::size_t>(end - row),
                    ZeroMaskGroups::kKeepBase);
    row = end;
  }
}

}  // namespace

void WidenMask(const GlyphMask& mask, WideGlyphMask& wide) {
  for (int row = 0; row < kGlyphCellHeight; ++row) {
    bool inked = false;
    std::uint8_t* out = &wide.alpha[static_cast<std::size_t>(row) * kRowBytes];
    for (int k = 0; k < kGlyphCellWidth; ++k) {
      const std::uint8_t a = mask.At(row, k);
      out[3 * k] = out[3 * k + 1] = out[3 * k + 2] = a;
      inked = inked || a != 0;
    }
    // The flag must agree with the row's bytes, since BlendCell skips a row not marked as inked.
    wide.inked[static_cast<std::size_t>(row)] = inked;
  }
}

// Coverage 1 gives 191 / 255 = 0 and disappears; coverage 2 gives 255 / 255 = 1, the faintest
// level drawn.
int GreyLevel(std::uint8_t coverage) { return (coverage * 64 + 127) / 255; }

// Level 1 gives 93, and level 55 already reaches 3 * 55 + 90 = 255, so the levels above it are
// equally solid.
int GlyphAlpha(int level) { return level <= 0 ? 0 : std::min(3 * level + 90, 255); }

bool MaskFromGlyph(const GlyphBitmap& glyph, int ascent, GlyphMask& mask) {
  mask.alpha.fill(0);
  if (glyph.width <= 0 || glyph.height <= 0) return false;
  // A width of 30 counts as 32 bytes per row, so 71 rows (2272) pass and 72 rows (2304) are
  // refused.
  const long long padded_row = (static_cast<long long>(glyph.width) + 3) / 4 * 4;
  if (padded_row * glyph.height >= kMaxGlyphBitmapBytes) return false;
  // The loops below index coverage by width and height, so a shorter buffer is turned away first.
  if (glyph.coverage.size() < static_cast<std::size_t>(glyph.width) * glyph.height) return false;
  const int row0 = ascent - glyph.top + kTopMargin;
  for (int j = 0; j < glyph.height; ++j) {
    const int row = row0 + j;
    if (row < 0 || row >= kGlyphCellHeight) continue;
    for (int k = 0; k < glyph.width; ++k) {
      const int column = glyph.left + k;
      if (column < 0 || column >= kGlyphCellWidth) continue;
      const std::uint8_t coverage = glyph.coverage[static_cast<std::size_t>(j) * glyph.width + k];
      mask.At(row, column) = static_cast<std::uint8_t>(GlyphAlpha(GreyLevel(coverage)));
    }
  }
  return true;
}

// The two masks must be different objects, because the shadow is cleared before the glyph is read.
void ShadowOf(const GlyphMask& glyph, GlyphMask& shadow) {
  shadow.alpha.fill(0);
  // Leaving out the border keeps all four neighbours inside the cell, and row j + 1 ends at the
  // last row. The sum is at most 1020, so a quarter of it fits a byte.
  for (int j = 1; j <= kGlyphCellHeight - 2; ++j) {
    for (int k = 1; k <= kGlyphCellWidth - 2; ++k) {
      const int sum =
          glyph.At(j - 1, k) + glyph.At(j, k - 1) + glyph.At(j, k + 1) + glyph.At(j + 1, k);
      shadow.At(j + 1, k) = static_cast<std::uint8_t>(sum / 4);
    }
  }
}

void MaskFromGaiji(const Picture& gaiji, GlyphMask& mask) {
  mask.alpha.fill(0);
  const int rows = std::min(kGaijiSize, gaiji.height);
  const int columns = std::min(kGaijiSize, gaiji.width);
  for (int j = 0; j < rows; ++j) {
    const std::uint8_t* row = gaiji.Row(j);
    for (int k = 0; k < columns; ++k) mask.At(j + kGaijiOffset, k + kGaijiOffset) = row[k * 3];
  }
}

void BlendGlyph(Picture& picture, int x, int y, const GlyphMask& glyph, const GlyphMask& shadow,
                std::uint32_t colour) {
  WideGlyphMask wide_glyph;
  WideGlyphMask wide_shadow;
  WidenMask(glyph, wide_glyph);
  WidenMask(shadow, wide_shadow);
  BlendGlyph(picture, x, y, wide_glyph, wide_shadow, colour);
}

void BlendGlyph(Picture& picture, int x, int y, const WideGlyphMask& glyph,
                const WideGlyphMask& shadow, std::uint32_t colour) {
  static const CellRow kBlack = SolidRow(0);
  // All the shadow first: each picture row still takes its shadow row before its glyph row,
  // and no row of either reaches another picture row.
  BlendCell(picture, x + 1, y, shadow, kBlack);
  // The glyph goes on last so that its ink covers the shadow where they overlap.
  BlendCell(picture, x, y, glyph, SolidRow(colour));
}

}  // namespace tsumugi
