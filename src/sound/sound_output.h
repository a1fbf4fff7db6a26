#pragma once
// The engine's end of the sound device: the mixer that the device's thread renders from. It
// lives on the heap at a fixed address for as long as the device may call it.

#include <cstdint>

#include "platform/platform.h"
#include "sound/mixer.h"

namespace tsumugi {

class SoundOutput final : public AudioSource {
 public:
  explicit SoundOutput(Platform& platform) : platform_(platform) {}
  ~SoundOutput() override;
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // False when the platform has no device for it; the output is then never rendered.
  bool Open();

  void RenderAudio(std::int16_t* stereo, int frames) override { mixer_.Mix(stereo, frames); }

  Mixer& mixer() { return mixer_; }

 private:
  Platform& platform_;
  Mixer mixer_;
  bool open_ = false;
};

}  // namespace tsumugi
