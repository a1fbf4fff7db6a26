#include "sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tsumugi {
namespace {

constexpr int kBlockFrames = 256;
constexpr std::uint64_t kOne = std::uint64_t{1} << 32;

int ClampVolume(int volume) { return std::clamp(volume, kSilentVolume, 0); }

float GainOf(double volume) {
  if (volume <= kSilentVolume) return 0;
  if (volume >= 0) return 1;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

}  // namespace

float VolumeToGain(int volume) { return GainOf(volume); }

namespace {

// Gain of output frame `index` of a run: constant, or on a ramp g + dg * index. Keeping the two
// apart lets the constant case, by far the common one, run without per-frame arithmetic.
template <bool kRamp>
inline float GainAt(float g, float dg, int index) {
  return kRamp ? g + dg * static_cast<float>(index) : g;
}

// Fraction of a 32.32 position; 24 bits are plenty and convert faster than 32.
inline float Fraction(std::uint64_t pos) {
  return static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(pos) >> 8)) *
         (1.0f / 16777216.0f);
}

template <int kChannels, bool kRamp>
void CopyRun(const std::int16_t* in, float* out, int run, float g, float dg, int first) {
  for (int j = 0; j < run; ++j) {
    const float gain = GainAt<kRamp>(g, dg, first + j);
    out[2 * j] += in[j * kChannels] * gain;
    out[2 * j + 1] += in[j * kChannels + kChannels - 1] * gain;
  }
}

template <int kChannels, bool kRamp>
std::uint64_t InterpolateRun(const std::int16_t* data, float* out, int run, std::uint64_t pos,
                             std::uint64_t step, float g, float dg, int first) {
  for (int j = 0; j < run; ++j) {
    const std::int16_t* p = data + static_cast<std::size_t>(pos >> 32) * kChannels;
    const float f = Fraction(pos);
    const float gain = GainAt<kRamp>(g, dg, first + j);
    const float l0 = p[0];
    const float r0 = p[kChannels - 1];
    out[2 * j] += (l0 + (p[kChannels] - l0) * f) * gain;
    out[2 * j + 1] += (r0 + (p[2 * kChannels - 1] - r0) * f) * gain;
    pos += step;
  }
  return pos;
}

// Half the output rate, the commonest rate of effects and voices: every source frame gives one
// output frame on it and one halfway to the next. `phase` is 1 when the run starts halfway.
template <int kChannels, bool kRamp>
void DoubleRun(const std::int16_t* in, int phase, float* out, int run, float g, float dg,
               int first) {
  const auto on_frame = [&](int j, const std::int16_t* p) {
    const float gain = GainAt<kRamp>(g, dg, first + j);
    out[2 * j] += p[0] * gain;
    out[2 * j + 1] += p[kChannels - 1] * gain;
  };
  const auto halfway = [&](int j, const std::int16_t* p) {
    const float gain = GainAt<kRamp>(g, dg, first + j) * 0.5f;
    out[2 * j] += (static_cast<float>(p[0]) + p[kChannels]) * gain;
    out[2 * j + 1] += (static_cast<float>(p[kChannels - 1]) + p[2 * kChannels - 1]) * gain;
  };
  int j = 0;
  if (phase == 1 && run > 0) halfway(j++, in), in += kChannels;
  // Pairs of output frames per source frame, in a loop the compiler can widen.
  for (; j + 1 < run; j += 2, in += kChannels) {
    on_frame(j, in);
    halfway(j + 1, in);
  }
  if (j < run) on_frame(j, in);
}

// Renders up to `n` frames of a sound into the stereo accumulator, output frame k with gain
// g + dg * (first + k), linearly interpolating between the sound's frames. Returns the frames
// rendered, fewer when a one-shot sound ends. The gain is a function of the frame index alone
// so that the sound never depends on how the output is split into Mix calls.
template <int kChannels, bool kRamp, typename Source>
int Render(Source& s, float* acc, int n, float g, float dg, int first) {
  const std::int16_t* data = s.samples.data();
  const std::uint64_t end = static_cast<std::uint64_t>(s.frames) << 32;
  const std::uint64_t last = end - kOne;  // the final frame has no successor inside the sound
  int k = 0;
  while (k < n) {
    if (s.position >= end) {
      if (!s.looping) {
        s.active = false;
        return k;
      }
      s.position %= end;
      continue;
    }
    if (s.position >= last) {
      // The final frame leans toward the first when looping, holds otherwise.
      const std::size_t i = s.frames - 1;
      const std::size_t next = s.looping ? 0 : i;
      const float f = Fraction(s.position);
      const float gain = GainAt<kRamp>(g, dg, first + k);
      for (int c = 0; c < 2; ++c) {
        const int from = kChannels == 1 ? 0 : c;
        const float a = data[i * kChannels + from];
        const float b = data[next * kChannels + from];
        acc[2 * k + c] += (a + (b - a) * f) * gain;
      }
      s.position += s.step;
      ++k;
      continue;
    }
    const std::uint64_t reachable = (last - s.position + s.step - 1) / s.step;
    const int run = static_cast<int>(std::min<std::uint64_t>(reachable, n - k));
    if (s.step == kOne && static_cast<std::uint32_t>(s.position) == 0) {
      CopyRun<kChannels, kRamp>(data + (s.position >> 32) * kChannels, acc + 2 * k, run, g, dg,
                                first + k);
      s.position += static_cast<std::uint64_t>(run) << 32;
    } else if (s.step == kOne / 2 && (static_cast<std::uint32_t>(s.position) & 0x7FFFFFFF) == 0) {
      DoubleRun<kChannels, kRamp>(data + (s.position >> 32) * kChannels,
                                  static_cast<std::uint32_t>(s.position) != 0, acc + 2 * k, run, g,
                                  dg, first + k);
      s.position += static_cast<std::uint64_t>(run) * s.step;
    } else {
      s.position = InterpolateRun<kChannels, kRamp>(data, acc + 2 * k, run, s.position, s.step, g,
                                                    dg, first + k);
    }
    k += run;
  }
  // A one-shot sound whose last frame has just played is over now, not at the next call, so
  // that whoever waits for it sees it end on time.
  if (!s.looping && s.position >= end) s.active = false;
  return k;
}

template <typename Source>
int RenderAny(Source& s, float* acc, int n, float g, float dg, int first) {
  if (dg == 0) {
    return s.channels == 1 ? Render<1, false>(s, acc, n, g, 0, 0)
                           : Render<2, false>(s, acc, n, g, 0, 0);
  }
  return s.channels == 1 ? Render<1, true>(s, acc, n, g, dg, first)
                         : Render<2, true>(s, acc, n, g, dg, first);
}

// Ramps compute the exact gain every this many frames and interpolate between.
constexpr int kRampStepFrames = 64;

}  // namespace

void Mixer::MixSource(Source& s, float* acc, int n) {
  int done = 0;
  while (s.ramp_done < s.ramp_frames && done < n) {
    const int from = s.ramp_done / kRampStepFrames * kRampStepFrames;
    const int to = std::min(from + kRampStepFrames, s.ramp_frames);
    const auto volume_at = [&s](int frame) {
      return s.ramp_from + (s.target - s.ramp_from) * frame / s.ramp_frames;
    };
    const float g0 = GainOf(volume_at(from));
    const float dg = (GainOf(volume_at(to)) - g0) / static_cast<float>(to - from);
    const int count = std::min(to - s.ramp_done, n - done);
    const int rendered = RenderAny(s, acc + 2 * done, count, g0, dg, s.ramp_done - from + 1);
    s.ramp_done += count;
    s.volume = volume_at(s.ramp_done);
    done += count;
    if (rendered < count) return;
    if (s.ramp_done == s.ramp_frames) {
      s.gain = GainOf(s.target);
      if (s.stop_at_end) {
        s.active = false;
        return;
      }
    }
  }
  if (done < n) RenderAny(s, acc + 2 * done, n - done, s.gain, 0, 0);
}

void Mixer::StartRamp(Source& s, int target, int frames, bool stop_at_end) {
  s.ramp_from = s.volume;
  s.target = ClampVolume(target);
  s.stop_at_end = stop_at_end;
  s.ramp_frames = std::max(frames, 0);
  s.ramp_done = 0;
  if (s.ramp_frames == 0) {
    s.volume = s.target;
    s.gain = GainOf(s.volume);
    if (stop_at_end) s.active = false;
  }
}

void Mixer::Play(MixerChannel channel, PcmSound sound, int volume, bool looping) {
  Source fresh;
  if ((sound.channels == 1 || sound.channels == 2) && sound.rate > 0 && sound.frames() > 0) {
    fresh.channels = sound.channels;
    fresh.frames = sound.frames();
    fresh.samples = std::move(sound.samples);
    fresh.samples.resize(fresh.frames * fresh.channels);
    fresh.step = (static_cast<std::uint64_t>(sound.rate) << 32) / kMixerRate;
    fresh.active = true;
    fresh.looping = looping;
  }
  fresh.volume = fresh.target = ClampVolume(volume);
  fresh.gain = GainOf(fresh.volume);
  {
    std::lock_guard lock(mutex_);
    std::swap(At(channel), fresh);
  }
  // The replaced sound is freed here, outside the lock.
}

void Mixer::Stop(MixerChannel channel) {
  Source empty;
  std::lock_guard lock(mutex_);
  std::swap(At(channel), empty);
}

void Mixer::StopAll() {
  std::array<Source, kMixerChannelCount> empty;
  std::lock_guard lock(mutex_);
  std::swap(sources_, empty);
}

void Mixer::Pause(MixerChannel channel) {
  std::lock_guard lock(mutex_);
  At(channel).paused = true;
}

void Mixer::Resume(MixerChannel channel) {
  std::lock_guard lock(mutex_);
  At(channel).paused = false;
}

void Mixer::SetVolume(MixerChannel channel, int volume) {
  std::lock_guard lock(mutex_);
  Source& s = At(channel);
  StartRamp(s, volume, s.active ? kVolumeGlideFrames : 0, false);
}

void Mixer::Fade(MixerChannel channel, int target, int frames, bool stop_at_end) {
  std::lock_guard lock(mutex_);
  StartRamp(At(channel), target, frames, stop_at_end);
}

void Mixer::SetMasterVolume(int volume) {
  const float gain = VolumeToGain(ClampVolume(volume));
  std::lock_guard lock(mutex_);
  master_gain_ = gain;
}

bool Mixer::IsPlaying(MixerChannel channel) const {
  std::lock_guard lock(mutex_);
  return At(channel).active;
}

bool Mixer::IsPaused(MixerChannel channel) const {
  std::lock_guard lock(mutex_);
  const Source& s = At(channel);
  return s.active && s.paused;
}

std::size_t Mixer::PlayPosition(MixerChannel channel) const {
  std::lock_guard lock(mutex_);
  const Source& s = At(channel);
  return std::min<std::size_t>(s.position >> 32, s.frames);
}

bool Mixer::WriteFrames(MixerChannel channel, std::size_t frame,
                        std::span<const std::int16_t> samples) {
  std::lock_guard lock(mutex_);
  Source& s = At(channel);
  if (s.channels == 0 || samples.size() % s.channels != 0 || frame > s.frames ||
      samples.size() / s.channels > s.frames - frame) {
    return false;
  }
  std::memcpy(s.samples.data() + frame * s.channels, samples.data(), samples.size_bytes());
  return true;
}

void Mixer::Mix(std::int16_t* out, int frames) {
  float acc[2 * kBlockFrames];
  std::lock_guard lock(mutex_);
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlockFrames, frames - done);
    std::fill(acc, acc + 2 * n, 0.0f);
    for (Source& s : sources_) {
      if (s.active && !s.paused) MixSource(s, acc, n);
    }
    std::int16_t* dst = out + 2 * static_cast<std::ptrdiff_t>(done);
    // Rounds half away from zero; written out so that the loop vectorises.
    for (int i = 0; i < 2 * n; ++i) {
      const float v = std::clamp(acc[i] * master_gain_, -32768.0f, 32767.0f);
      dst[i] = static_cast<std::int16_t>(v + (v >= 0 ? 0.5f : -0.5f));
    }
    done += n;
  }
}

}  // namespace tsumugi
