#pragma once
// The layer state of the scene: background and overlay names, the five sprite slots with their
// picture cache, and the picture presets of `_bgset` and `_sprset`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/picture.h"

namespace tsumugi {

inline constexpr int kSpriteSlots = 5;
inline constexpr int kSpriteCacheSize = 5;
inline constexpr std::size_t kLayerNameLength = 29;    // the 30-byte fields of saves
inline constexpr std::size_t kSpriteStateLength = 59;  // the 60-byte field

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
};

struct Layers {
  int sprite_count = 0;  // 0..4 are layouts; 5 is accepted and draws no sprites
  std::array<std::string, kSpriteSlots> slots;  // upper case; "#" = a `_sprset` composite
  std::array<int, kSpriteSlots> cache_index{};
  std::string sprite_state;  // the slots joined by ",", what saves store

  std::array<SpriteCacheEntry, kSpriteCacheSize> sprite_cache;
  int next_cache_entry = 0;  // round-robin

  bool prepare = false;         // @grb: changes wait for the next @gra
  std::string background_name;  // as the script wrote it
  std::string overlay_name;
  bool background_changed = false;
  LayerEditorRecord editor;
  std::uint32_t picture_changes = 0;  // sprite changes outside skip and fast auto mode

  // Upper-case lines up to ":END", comments dropped.
  std::vector<std::string> bgset;
  std::vector<std::string> sprset;
};

}  // namespace tsumugi
