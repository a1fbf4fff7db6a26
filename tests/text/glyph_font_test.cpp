/*
 * Opens real fonts by family name and checks the substitute chosen for a missing family, then
 * renders single characters and judges them by size and total coverage. The limits are loose
 * because the exact outlines depend on the installed fonts. Open() has to succeed before anything
 * is rendered, and a false result from Render() means that the font has no such character.
 */
#include "platform/glyph_font.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tsumugi {
namespace {

// The 0L makes the sum a long. With a start value of the coverage's own byte type it would wrap
// after 255.
long Ink(const GlyphBitmap& glyph) {
  return std::accumulate(glyph.coverage.begin(), glyph.coverage.end(), 0L);
}

TEST(GlyphFont, FamiliesThatAreNotInstalledFallBackToAJapaneseFont) {
  for (const char* family : {"IPAGothic", "ＭＳ ゴシック", "", "No Such Family 123"}) {
    auto font = GlyphFont::Open(family, 20, false);
    ASSERT_NE(font, nullptr) << family;
    EXPECT_GT(font->Ascent(), 10) << family;
    EXPECT_LE(font->Ascent(), 24) << family;
    GlyphBitmap glyph;
    ASSERT_TRUE(font->Render(U'漢', glyph)) << family << " " << font->FamilyName();
    EXPECT_GT(glyph.width, 10) << family;
    EXPECT_LE(glyph.width, 22) << family;
    // Coverage is one byte per pixel with no padding at the row ends.
    EXPECT_EQ(glyph.coverage.size(), static_cast<std::size_t>(glyph.width) * glyph.height);
  }
}

TEST(GlyphFont, AMinchoNameFallsBackToAMinchoFaceAndOtherNamesToAGothic) {
  // The Mincho face comes with the build's font packages; without it there is nothing to tell.
  auto installed = GlyphFont::Open("IPAMincho", 20, false);
  if (!installed || installed->FamilyName() != "IPAMincho") GTEST_SKIP() << "no IPAMincho";
  struct Case {
    const char* family;
    bool mincho;
  };
  for (const Case& c :
       {Case{"ＭＳ 明朝", true}, Case{"MS Mincho", true}, Case{"ＭＳ ゴシック", false},
        Case{"ＭＳ Ｐゴシック", false}, Case{"No Such Family 123", false}}) {
    auto font = GlyphFont::Open(c.family, 32, false);
    ASSERT_NE(font, nullptr) << c.family;
    EXPECT_EQ(font->FamilyName().find("Mincho") != std::string::npos, c.mincho)
        << c.family << " gave " << font->FamilyName();
  }
}

TEST(GlyphFont, RendersInkSpacesAndMissingCharacters) {
  auto font = GlyphFont::Open("IPAGothic", 20, false);
  ASSERT_NE(font, nullptr);
  GlyphBitmap glyph;
  ASSERT_TRUE(font->Render(U'■', glyph));
  // A full block: its top sits near the ascent and most of it is fully covered.
  EXPECT_GT(glyph.top, 10);
  // Full ink would be 255 for each pixel of the box; three quarters of that leaves room for soft
  // edges.
  EXPECT_GT(Ink(glyph), 255L * glyph.width * glyph.height * 3 / 4);

  ASSERT_TRUE(font->Render(U'　', glyph));  // no ink, but a character of the font
  EXPECT_EQ(Ink(glyph), 0);
  EXPECT_GT(glyph.advance, 15);

  EXPECT_FALSE(font->Render(char32_t{0x10FFFD}, glyph));  // private use: no glyph
}

TEST(GlyphFont, BoldMeansMoreInkAndSizeScalesTheGlyph) {
  auto regular = GlyphFont::Open("IPAGothic", 20, false);
  auto bold = GlyphFont::Open("IPAGothic", 20, true);
  auto large = GlyphFont::Open("IPAGothic", 30, false);
  ASSERT_TRUE(regular && bold && large);
  GlyphBitmap a, b, c;
  ASSERT_TRUE(regular->Render(U'漢', a));
  ASSERT_TRUE(bold->Render(U'漢', b));
  ASSERT_TRUE(large->Render(U'漢', c));
  EXPECT_GT(Ink(b), Ink(a) * 11 / 10);
  // Going from 20 to 30 should give 1.5 times the height; asking for 1.3 allows for rounding to
  // whole pixels.
  EXPECT_GT(c.height, a.height * 13 / 10);
  EXPECT_GT(large->Ascent(), regular->Ascent());
}

}  // namespace
}  // namespace tsumugi
