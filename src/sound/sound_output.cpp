#include "sound/sound_output.h"

namespace tsumugi {

static_assert(kAudioRate == kMixerRate, "the mixer renders at the device's rate");

SoundOutput::~SoundOutput() {
  // The device thread must be done with the mixer before it goes.
  if (open_) platform_.CloseAudio();
}

bool SoundOutput::Open() {
  if (!open_) open_ = platform_.OpenAudio(*this);
  return open_;
}

}  // namespace tsumugi
