#pragma once
// The software mixer behind the sound device: one sound per channel at the sound's own rate
// and channel count, mixed to 44.1 kHz 16-bit stereo. The engine decodes on its own thread and
// hands finished PCM over; the audio callback only mixes. Every operation takes one mutex,
// which the other side holds only for pointer swaps or a single copy, never for decoding or
// disk reads, so the callback never waits long.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "sound/pcm.h"

namespace tsumugi {

enum class MixerChannel : int { kVoice = 0, kEffect, kLoopEffect, kMusic, kExtra };
inline constexpr int kMixerChannelCount = 5;
inline constexpr int kMixerRate = 44100;

// Volumes are hundredths of a decibel, 0 (full) down to kSilentVolume (nothing).
inline constexpr int kSilentVolume = -10000;

// The linear gain of a volume: 10^(volume / 2000); zero at kSilentVolume and below.
float VolumeToGain(int volume);

class Mixer {
 public:
  // A volume change on a playing channel glides over this many output frames so that stepwise
  // fades do not crackle.
  static constexpr int kVolumeGlideFrames = 256;

  Mixer() = default;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Starts `sound` from its first frame at `volume`, replacing the channel's sound. A looping
  // sound wraps from its end to its start until stopped (the music ring is one such sound,
  // refilled through WriteFrames). A sound that is empty or not mono or stereo plays nothing.
  void Play(MixerChannel channel, PcmSound sound, int volume, bool looping);

  // Ends the channel's sound and releases it.
  void Stop(MixerChannel channel);
  void StopAll();

  // A paused sound keeps its place and counts as playing.
  void Pause(MixerChannel channel);
  void Resume(MixerChannel channel);

  // Changes the channel's volume; ends any fade.
  void SetVolume(MixerChannel channel, int volume);

  // Moves the volume from where it is to `target` (linearly in decibels) over `frames` output
  // frames; with `stop_at_end` the sound then stops, as a fade-out should.
  void Fade(MixerChannel channel, int target, int frames, bool stop_at_end);

  void SetMasterVolume(int volume);

  // True from Play until the sound ends, is stopped, or a fade stops it.
  bool IsPlaying(MixerChannel channel) const;
  bool IsPaused(MixerChannel channel) const;

  // The frame of the channel's sound that plays next; 0 when the channel is empty.
  std::size_t PlayPosition(MixerChannel channel) const;

  // Overwrites the channel's sound from `frame` on with `samples` (whole frames in the
  // sound's layout). False when the channel is empty or the samples do not fit.
  bool WriteFrames(MixerChannel channel, std::size_t frame, std::span<const std::int16_t> samples);

  // Mixes `frames` frames of interleaved stereo into `out`. Never allocates.
  void Mix(std::int16_t* out, int frames);

 private:
  struct Source {
    std::vector<std::int16_t> samples;
    int channels = 0;
    std::size_t frames = 0;
    std::uint64_t position = 0;  // 32.32 fixed point, in frames of the sound
    std::uint64_t step = 0;      // position advance per output frame
    bool active = false;
    bool paused = false;
    bool looping = false;
    // Volume in hundredths of a decibel. During a ramp it moves from `ramp_from` to `target`
    // over `ramp_frames` output frames, of which `ramp_done` have played.
    double volume = 0;
    double ramp_from = 0;
    double target = 0;
    int ramp_frames = 0;
    int ramp_done = 0;
    bool stop_at_end = false;
    float gain = 1;
  };

  // Mixes `n` frames of `source` into the stereo accumulator and moves it on.
  static void MixSource(Source& source, float* acc, int n);
  static void StartRamp(Source& source, int target, int frames, bool stop_at_end);
  Source& At(MixerChannel channel) { return sources_[static_cast<int>(channel)]; }
  const Source& At(MixerChannel channel) const { return sources_[static_cast<int>(channel)]; }

  mutable std::mutex mutex_;
  std::array<Source, kMixerChannelCount> sources_;
  float master_gain_ = 1;
};

}  // namespace tsumugi
