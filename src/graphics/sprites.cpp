// Sprite slots, the five-entry sprite picture cache and the composites of `_sprset`.

#include <algorithm>

#include "core/system_variables.h"
#include "core/text_compare.h"
#include "engine/form.h"
#include "graphics/picture_presets.h"
#include "graphics/scene.h"
#include "graphics/sprite_list.h"
#include "image/masked_draw.h"
#include "image/picture_loader.h"

namespace tsumugi {
namespace {

// Eviction during a pass can drop a picture found earlier in it; a few passes settle it.
constexpr int kCacheFillPasses = 8;
// Layout variables come from scripts; keep the arithmetic on them far from overflow.
constexpr long long kFarOff = 1 << 20;

int Position(long long v) { return static_cast<int>(std::clamp(v, -kFarOff, kFarOff)); }

void SplitSideBySide(const Picture& both, Picture& colour, Picture& mask) {
  const int half = both.width / 2;
  colour = Picture(half, both.height);
  mask = Picture(half, both.height);
  for (int y = 0; y < both.height; ++y) {
    const std::uint8_t* row = both.Row(y);
    std::copy(row, row + half * 3, colour.Row(y));
    std::copy(row + half * 3, row + half * 6, mask.Row(y));
  }
}

// A sprite's colour and mask by TACHI_TYPE. A missing picture leaves both empty, so nothing
// is drawn; a missing separate mask makes the sprite opaque.
void LoadSpritePicture(TForm1& f, std::string_view name, Picture& colour, Picture& mask) {
  if (f.config.TACHI_TYPE == 1) {
    Picture& both = f.screens.sprite_loading;
    if (LoadScriptPicture(f, name, both)) {
      SplitSideBySide(both, colour, mask);
    } else {
      colour = mask = Picture();
    }
    return;
  }
  if (!LoadScriptPicture(f, name, colour)) {
    colour = mask = Picture();
    return;
  }
  std::string mask_name(name);
  mask_name[0] = 'M';
  if (!LoadPicture(f.archives, mask_name, mask)) {
    mask = Picture(colour.width, colour.height);
    std::fill(mask.pixels.begin(), mask.pixels.end(), 0xFF);
  }
}

int FindCached(const Layers& layers, std::string_view name) {
  for (int e = 0; e < kSpriteCacheSize; ++e) {
    if (layers.sprite_cache[e].name == name) return e;
  }
  return -1;
}

// The cache entry holding `name` (upper case), loading it into the next entry when absent.
int CacheSprite(TForm1& f, const std::string& name, bool* loaded = nullptr) {
  Layers& layers = f.layers;
  const int found = FindCached(layers, name);
  if (found >= 0) return found;
  const int e = layers.next_cache_entry;
  SpriteCacheEntry& entry = layers.sprite_cache[e];
  LoadSpritePicture(f, name, entry.colour, entry.mask);
  entry.name = name;
  layers.next_cache_entry = (e + 1) % kSpriteCacheSize;
  if (loaded != nullptr) *loaded = true;
  return e;
}

void FillSpriteCache(TForm1& f) {
  Layers& layers = f.layers;
  for (int pass = 0; pass < kCacheFillPasses; ++pass) {
    bool loaded = false;
    for (int i = 0; i < layers.sprite_count; ++i) {
      const std::string& name = layers.slots[i];
      if (name.empty() || name[0] == '#') continue;
      layers.cache_index[i] = CacheSprite(f, name, &loaded);
    }
    if (!loaded) return;
  }
}

void DrawSprite(TForm1& f, const Picture& colour, const Picture& mask, long long left,
                long long top) {
  BlendMaskedSeparate(f.screens.scene, colour, mask, Position(left), Position(top));
}

void DrawCompositeSprite(TForm1& f, std::string_view name, long long centre, long long top) {
  const auto parts = FindPreset(f.layers.sprset, name);
  if (!parts) return;
  long long offset = 0;  // of the last base part's left edge from the centre
  for (const PresetPart& part : *parts) {
    if (part.picture.empty()) continue;
    if (!part.placed) {
      const SpriteCacheEntry& entry =
          f.layers.sprite_cache[CacheSprite(f, UpperCaseSjis(part.picture))];
      offset = -(entry.colour.width / 2);
      DrawSprite(f, entry.colour, entry.mask, centre + offset, top);
      continue;
    }
    Picture colour;
    Picture mask;
    LoadSpritePicture(f, part.picture, colour, mask);
    DrawSprite(f, colour, mask, centre + part.dx + offset, top + part.dy);
  }
}

}  // namespace

int ParseSpriteState(TForm1& f, std::string_view text) {
  Layers& layers = f.layers;
  if (f.script.skip_mode == 0 && AutoSpeed(f) != 1) ++layers.picture_changes;
  const SpriteListResult result = ApplySpriteList(layers.slots, UpperCaseSjis(text));
  StoreSpriteState(f, result.count);
  FillSpriteCache(f);
  return result.transition;
}

void StoreSpriteState(TForm1& f, int count) {
  f.layers.sprite_count = std::clamp(count, 0, kSpriteSlots);
  f.layers.saved.sprite_state = JoinSpriteSlots(f.layers.slots, f.layers.sprite_count);
}

void ClearSprites(TForm1& f) {
  for (std::string& slot : f.layers.slots) slot.clear();
  StoreSpriteState(f, 0);
}

void DrawSprites(TForm1& f) {
  Layers& layers = f.layers;
  const int count = layers.sprite_count;
  const int base = SpriteLayoutBase(count);
  for (const int i : SpriteDrawOrder(count, f.vars.S[sys::kSpriteOrder] != 0)) {
    const std::string& name = layers.slots[i];
    if (name.empty()) continue;
    const long long centre = f.vars.S[sys::kSpriteCentres + base + i];
    const long long top = f.vars.S[sys::kSpriteTops + base + i];
    if (name[0] == '#') {
      DrawCompositeSprite(f, std::string_view(name).substr(1), centre, top);
      continue;
    }
    // Composites share the cache, so an entry may have been reused since the slot was set.
    int& e = layers.cache_index[i];
    if (layers.sprite_cache[e].name != name) e = CacheSprite(f, name);
    const SpriteCacheEntry& entry = layers.sprite_cache[e];
    DrawSprite(f, entry.colour, entry.mask, centre - entry.colour.width / 2, top);
  }
}

}  // namespace tsumugi
