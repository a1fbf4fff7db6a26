/*
 * Checks that the cache keeps the first mask stored under a code, together with its shadow, and
 * that a full cache refuses new codes without disturbing the entries it handed out.
 */
#include "text/glyph_cache.h"

#include <gtest/gtest.h>

namespace tsumugi {
namespace {

GlyphMask Dot(std::uint8_t level) {
  GlyphMask mask;
  mask.At(10, 10) = level;
  return mask;
}

TEST(GlyphCache, KeepsTheFirstMaskWithItsShadowUntilFull) {
  GlyphCache cache;
  const CachedGlyph* stored = cache.Store(0x82A0, Dot(200));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->glyph.At(10, 10), 200);
  // The shadow is a quarter of the dot's 200, and its lowest pixel lies two rows below.
  EXPECT_EQ(stored->shadow.At(12, 10), 50);
  EXPECT_EQ(cache.Store(0x82A0, Dot(100))->glyph.At(10, 10), 200);

  for (int code = 1; cache.size() < kGlyphCacheCapacity; ++code) {
    ASSERT_NE(cache.Store(code, Dot(static_cast<std::uint8_t>(code))), nullptr);
  }
  // Full: new codes are not kept, and the entries handed out earlier are still good.
  EXPECT_EQ(cache.Store(0x889F, Dot(1)), nullptr);
  EXPECT_EQ(cache.Find(0x889F), nullptr);
  EXPECT_EQ(cache.Find(0x82A0), stored);
  EXPECT_EQ(stored->glyph.At(10, 10), 200);

  cache.Clear();
  EXPECT_EQ(cache.Find(0x82A0), nullptr);
  // The code refused above fits again once the cache is empty.
  EXPECT_NE(cache.Store(0x889F, Dot(1)), nullptr);
}

}  // namespace
}  // namespace tsumugi
