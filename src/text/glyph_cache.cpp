#include "text/glyph_cache.h"

namespace tsumugi {

const GlyphMask* GlyphCache::Find(int code) const {
  const auto it = index_.find(code);
  return it == index_.end() ? nullptr : &masks_[it->second];
}

bool GlyphCache::Store(int code, const GlyphMask& mask) {
  if (index_.count(code) != 0) return true;
  if (masks_.size() >= kGlyphCacheCapacity) return false;
  if (masks_.capacity() == 0) masks_.reserve(kGlyphCacheCapacity);
  index_.emplace(code, masks_.size());
  masks_.push_back(mask);
  return true;
}

void GlyphCache::Clear() {
  masks_.clear();
  index_.clear();
}

}  // namespace tsumugi
