#pragma once
// The layer state of the scene: the saved names of the pictures, the five sprite slots with
// their picture cache, and the picture presets of `_bgset` and `_sprset`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/layer_saved.h"
#include "image/picture.h"

namespace tsumugi {

inline constexpr int kSpriteSlots = 5;
inline constexpr int kSpriteCacheSize = 5;

struct SpriteCacheEntry {
  Picture colour{200, 600};
  Picture mask{200, 600};
  std::string name = "0";  // upper case; "0" matches no picture name
};

// What the script editor shows as the scene of the line being edited.
struct LayerEditorRecord {
  std::string background;
  std::string sprites;
  int line_start = 0;
  int developer_script = -1;  // the developer folder's file that line is in, or -1
};

struct Layers {
  LayerSaved saved;

  int sprite_count = 0;  // 0..4 are layouts; 5 is accepted and draws no sprites
  std::array<std::string, kSpriteSlots> slots;  // upper case; "#" = a `_sprset` composite
  std::array<int, kSpriteSlots> cache_index{};

  std::array<SpriteCacheEntry, kSpriteCacheSize> sprite_cache;
  int next_cache_entry = 0;  // round-robin

  bool background_changed = false;
  LayerEditorRecord editor;
  // Sprite changes outside skip and fast auto mode; the persistent game data keeps it.
  std::uint32_t picture_changes = 0;

  // Upper-case lines up to ":END", comments dropped.
  std::vector<std::string> bgset;
  std::vector<std::string> sprset;
};

}  // namespace tsumugi
