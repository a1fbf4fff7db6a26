#pragma once
// The message text's outline font: a family looked up by name among the installed fonts (for
// Japanese text), rasterised one character at a time into 8-bit coverage.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

// One rasterised character: its black box and where that box sits against the pen position.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;                        // from the pen position rightwards to the box's first column
  int top = 0;                         // from the baseline upwards to the box's first row
  int advance = 0;                     // pen movement in pixels
  std::vector<std::uint8_t> coverage;  // width * height bytes, rows top-down, 0 clear .. 255 full
};

class GlyphFont {
 public:
  // Opens `family_utf8` at an em size of `pixel_size` pixels. A family that is not installed,
  // or whose font has no Japanese characters, gives an installed Japanese face of its look
  // instead (a Mincho for a name with 明朝 or Mincho, else a gothic); bold
  // takes the family's bold face or, when it has none, a thickened regular one. Nothing when
  // no usable font is installed at all.
  static std::unique_ptr<GlyphFont> Open(std::string_view family_utf8, int pixel_size, bool bold);

  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  // Pixels from the baseline up to the top of the font's line.
  int Ascent() const;
  int PixelSize() const;
  // The font file actually used, and its family name.
  const std::string& FilePath() const;
  const std::string& FamilyName() const;

  // Rasterises one Unicode character. False when the font has no glyph for it or FreeType
  // fails; a character without ink (a space) succeeds with an empty box.
  bool Render(char32_t code_point, GlyphBitmap& out);

 private:
  struct Impl;
  explicit GlyphFont(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tsumugi
