#pragma once
// The masks of characters already rendered, by Shift-JIS code, up to a fixed number of them.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "text/glyph_mask.h"

namespace tsumugi {

inline constexpr std::size_t kGlyphCacheCapacity = 1000;

class GlyphCache {
 public:
  // Nothing when the code has not been stored.
  const GlyphMask* Find(int code) const;
  // Stores the mask under `code` unless the cache is full or already holds the code (the
  // first mask stored for a code stays); true when the code is now cached.
  bool Store(int code, const GlyphMask& mask);
  void Clear();
  std::size_t size() const { return masks_.size(); }

 private:
  std::vector<GlyphMask> masks_;
  std::unordered_map<int, std::size_t> index_;
};

}  // namespace tsumugi
