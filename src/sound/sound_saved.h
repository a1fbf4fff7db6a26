#pragma once
// What a save carries of the sound: the names of the looping effect and of the last voice, so
// that a load can start the loop again and the replay key still knows its voice. The music
// track is system variable 5; the volumes are the player's settings.

#include <string>

#include "core/field_io.h"
#include "core/save_layout.h"

namespace tsumugi {

struct SoundSaved {
  std::string loop_effect;  // the looping effect now playing
  std::string last_voice;   // what the replay key plays again

  bool operator==(const SoundSaved&) const = default;
};

inline void SyncSaved(FieldIo& io, SoundSaved& s) {
  io.Text(kSaveLoopEffect, s.loop_effect, kSaveNameSize);
  io.Text(kSaveLastVoice, s.last_voice, kSaveNameSize);
}

}  // namespace tsumugi
