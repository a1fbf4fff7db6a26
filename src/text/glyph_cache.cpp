/*
 * Keeps widened masks in a vector, with a map from code to position. Store computes the shadow and
 * widens both masks once, so Find only looks up. Clear empties both containers together and ends
 * the life of every pointer handed out.
 */
#include "text/glyph_cache.h"

namespace tsumugi {

const CachedGlyph* GlyphCache::Find(int code) const {
  const auto it = index_.find(code);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

const CachedGlyph* GlyphCache::Store(int code, const GlyphMask& glyph) {
  if (const CachedGlyph* known = Find(code)) return known;
  if (entries_.size() >= kGlyphCacheCapacity) return nullptr;
  // Reserved once, so entries never move and pointers handed out stay good.
  if (entries_.capacity() == 0) entries_.reserve(kGlyphCacheCapacity);
  CachedGlyph& entry = entries_.emplace_back();
  GlyphMask shadow;
  ShadowOf(glyph, shadow);
  WidenMask(glyph, entry.glyph);
  WidenMask(shadow, entry.shadow);
  index_.emplace(code, entries_.size() - 1);
  return &entry;
}

void GlyphCache::Clear() {
  entries_.clear();
  index_.clear();
}

}  // namespace tsumugi
