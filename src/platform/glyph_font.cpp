/*
 * Opens one FreeType face for a family name and renders single characters from it as 8-bit
 * coverage. Open tries three lookups in turn: the exact family, a serif face for a Mincho name,
 * then the general Japanese font. The size, the ascent and the need for thickening are settled
 * there and kept in Impl. Render works in the face's one glyph slot, which the next call
 * overwrites, so it copies the pixels out.
 */
#include "platform/glyph_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/font_match.h"
#include "platform/ui_font.h"

namespace tsumugi {
namespace {

constexpr int kMaxPixelSize = 255;

// Tries each name the font lists, since a family can be recorded under a Japanese and a Latin
// name. FcToLower changes ASCII letters only, so the bytes of a Japanese name are compared as they
// are.
bool HasFamily(FcPattern* font, std::string_view family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    const std::string_view candidate(reinterpret_cast<const char*>(name));
    if (candidate.size() == family.size() &&
        std::equal(candidate.begin(), candidate.end(), family.begin(), [](char a, char b) {
          return FcToLower(static_cast<FcChar8>(a)) == FcToLower(static_cast<FcChar8>(b));
        })) {
      return true;
    }
  }
  return false;
}

// The installed font of exactly this family that can show Japanese, preferring its bold face.
std::optional<FontFile> MatchFamily(std::string_view family, bool bold) {
  FcConfig* config = SharedFontConfig();
  if (config == nullptr || family.empty()) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return std::nullopt;
  // A string_view need not end in a null byte, which fontconfig's C strings must.
  const std::string name(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Fontconfig answers with another family when this one is missing; the check turns that into no
  // match, so Open goes on to its next lookup.
  return MatchJapaneseFont(config, pattern,
                           [family](FcPattern* font) { return HasFamily(font, family); });
}

// Windows games name their fonts by look ("ＭＳ 明朝", "MS Mincho"); where that face is not
// installed, a Mincho name should still get a Mincho face rather than the gothic every other
// name falls back to.
bool NamesMincho(std::string_view family) {
  if (family.find("明朝") != std::string_view::npos) return true;
  std::string lower(family);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(FcToLower(static_cast<FcChar8>(c))); });
  return lower.find("mincho") != std::string::npos;
}

// An installed Japanese serif face for a family that names a Mincho.
std::optional<FontFile> MatchMinchoLook(std::string_view family, bool bold) {
  FcConfig* config = SharedFontConfig();
  if (config == nullptr || !NamesMincho(family)) return std::nullopt;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("serif:lang=ja"));
  if (pattern == nullptr) return std::nullopt;
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  return MatchJapaneseFont(config, pattern);
}

}  // namespace

// Owns both FreeType handles. Open fills it step by step, and the null checks let an early return
// release just what exists.
struct GlyphFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int pixel_size = 0;
  int ascent = 0;
  bool embolden = false;  // bold asked for and the face is not bold itself
  std::string path;
  std::string family;

  ~Impl() {
    // The face goes first: FT_Done_FreeType destroys the faces the library still has, and the
    // handle would then be stale.
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

GlyphFont::GlyphFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlyphFont::~GlyphFont() = default;

std::unique_ptr<GlyphFont> GlyphFont::Open(std::string_view family_utf8, int pixel_size,
                                           bool bold) {
  std::optional<FontFile> file = MatchFamily(family_utf8, bold);
  if (!file) file = MatchMinchoLook(family_utf8, bold);
  if (!file) file = FindJapaneseFont();
  if (!file) return nullptr;

  auto impl = std::make_unique<Impl>();
  if (FT_Init_FreeType(&impl->library) != 0) return nullptr;
  if (FT_New_Face(impl->library, file->path.c_str(), file->index, &impl->face) != 0) {
    return nullptr;
  }
  // A size of 0 becomes 1, and 300 becomes 255.
  impl->pixel_size = std::clamp(pixel_size, 1, kMaxPixelSize);
  if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(impl->pixel_size)) != 0) {
    return nullptr;
  }
  // The ascender is in 1/64 pixels, and adding 32 rounds to the nearest pixel: 1000 (15.6 pixels)
  // gives 1032 >> 6 = 16.
  impl->ascent = static_cast<int>((impl->face->size->metrics.ascender + 32) >> 6);
  // Judged by the face really opened, so a bold request that ended at a regular face is thickened
  // in Render.
  impl->embolden = bold && (impl->face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
  impl->path = file->path;
  if (impl->face->family_name != nullptr) impl->family = impl->face->family_name;
  return std::unique_ptr<GlyphFont>(new GlyphFont(std::move(impl)));
}

int GlyphFont::Ascent() const { return impl_->ascent; }
int GlyphFont::PixelSize() const { return impl_->pixel_size; }
const std::string& GlyphFont::FilePath() const { return impl_->path; }
const std::string& GlyphFont::FamilyName() const { return impl_->family; }

bool GlyphFont::Render(char32_t code_point, GlyphBitmap& out) {
  FT_Face face = impl_->face;
  const FT_UInt index = FT_Get_Char_Index(face, code_point);
  // Glyph 0 is the font's missing-glyph shape, so it counts as a failure and is not drawn.
  if (index == 0) return false;
  // Outlines give grey edges; a font with bitmaps only still renders, in two levels.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0 &&
      FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) {
    return false;
  }
  FT_GlyphSlot slot = face->glyph;
  // Must come before rendering. It widens the advance along with the shape, so the value read
  // below already includes it.
  if (impl_->embolden) FT_GlyphSlot_Embolden(slot);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return false;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y) {
    // pitch can exceed the width because of padding, and it is signed, hence the signed product.
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    std::uint8_t* dst = out.coverage.data() + static_cast<std::size_t>(y) * out.width;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      // The highest level becomes 255: with 256 greys values pass unchanged, with 5 greys a 2
      // gives 2 * 255 / 4 = 127.
      const int top = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
      for (int x = 0; x < out.width; ++x) dst[x] = static_cast<std::uint8_t>(row[x] * 255 / top);
    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      // Eight pixels to a byte, the leftmost in the highest bit: x = 10 tests 0x20 in byte 1.
      for (int x = 0; x < out.width; ++x) dst[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
    } else {
      // Other layouts are refused. The box in `out` has been overwritten by then, so only the
      // return value tells whether it can be used.
      return false;
    }
  }
  return true;
}

}  // namespace tsumugi
