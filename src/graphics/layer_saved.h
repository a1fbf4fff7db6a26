#pragma once
// What a save, the scene-rewind history and a replay carry of the layers: the names of the
// pictures on the screen and the prepare flag. The slots and the sprite cache are rebuilt from
// them (RestoreLayers).

#include <cstddef>
#include <string>

#include "core/field_io.h"
#include "core/save_layout.h"

namespace tsumugi {

inline constexpr std::size_t kLayerNameLength = kSaveNameSize - 1;
inline constexpr std::size_t kSpriteStateLength = kSaveSpriteStateSize - 1;

struct LayerSaved {
  std::string background_name;  // as the script wrote it
  std::string sprite_state;     // the slots joined by ","
  std::string overlay_name;
  bool prepare = false;  // @grb: changes wait for the next @gra

  bool operator==(const LayerSaved&) const = default;
};

inline void SyncSaved(FieldIo& io, LayerSaved& s) {
  io.Text(kSaveBackground, s.background_name, kSaveNameSize);
  io.Text(kSaveSpriteState, s.sprite_state, kSaveSpriteStateSize);
  io.Text(kSaveOverlay, s.overlay_name, kSaveNameSize);
  io.Flag(SavedRunnerOffset(kRunnerPrepare), s.prepare);
}

}  // namespace tsumugi
