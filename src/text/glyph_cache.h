#pragma once
// The masks of characters already rendered, with their shadows, by Shift-JIS code, up to a
// fixed number of them.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "text/glyph_mask.h"

namespace tsumugi {

inline constexpr std::size_t kGlyphCacheCapacity = 1000;

struct CachedGlyph {
  WideGlyphMask glyph;
  WideGlyphMask shadow;
};

class GlyphCache {
 public:
  // Nothing when the code has not been stored.
  const CachedGlyph* Find(int code) const;
  // Stores the mask and its shadow under `code` unless the cache is full (nothing returned)
  // or already holds the code (the first mask stored for a code stays).
  const CachedGlyph* Store(int code, const GlyphMask& glyph);
  void Clear();
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<CachedGlyph> entries_;
  std::unordered_map<int, std::size_t> index_;
};

}  // namespace tsumugi
