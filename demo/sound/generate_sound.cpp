// Synthesises the demo game's sounds as WAV files, one folder per archive kind:
//   music/   M01, a looping melody with a one-bar introduction (the loop start is stored in a
//            sampler chunk, which the tool turns into the track's loop point)
//   effect/  SE01, a chime, and SSE07, the same chime as the settings open
//   loop/    SEL01, rain that loops without a seam
//   voice/   V001..V003, babble in the rhythm of the lines, and SAMPLECV, the settings'
//            voice test; the build replaces them with spoken lines when a speech
//            synthesiser is installed

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Sound {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1
  long loop_start = -1;        // frame, or none

  std::size_t frames() const { return samples.size() / channels; }
  void Resize(std::size_t frames) { samples.assign(frames * channels, 0.0f); }
};

void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i)));
}

bool WriteWav(const std::filesystem::path& file, const Sound& sound) {
  std::ofstream out(file, std::ios::binary);
  const auto data_bytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
  const bool loops = sound.loop_start >= 0;
  const std::uint32_t smpl_bytes = loops ? 36 + 24 : 0;
  out.write("RIFF", 4);
  PutLe(out, 4 + (8 + 16) + (8 + data_bytes) + (loops ? 8 + smpl_bytes : 0), 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, sound.channels, 2);
  PutLe(out, sound.rate, 4);
  PutLe(out, sound.rate * sound.channels * 2, 4);
  PutLe(out, sound.channels * 2, 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, data_bytes, 4);
  for (float v : sound.samples) {
    const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    PutLe(out, static_cast<std::uint32_t>(s), 2);
  }
  if (loops) {
    out.write("smpl", 4);
    PutLe(out, smpl_bytes, 4);
    for (int i = 0; i < 7; ++i) PutLe(out, 0, 4);  // maker .. SMPTE offset
    PutLe(out, 1, 4);                              // one loop
    PutLe(out, 0, 4);                              // no sampler data
    PutLe(out, 0, 4);                              // loop id
    PutLe(out, 0, 4);                              // forward
    PutLe(out, static_cast<std::uint32_t>(sound.loop_start), 4);
    PutLe(out, static_cast<std::uint32_t>(sound.frames() - 1), 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
  }
  if (!out) std::fprintf(stderr, "generate_sound: cannot write %s\n", file.c_str());
  return static_cast<bool>(out);
}

double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Adds a voice to frames [start, start + length) of `buffer` (stereo), wrapping past `wrap`
// frames when it is set, so that a looping section carries its own tails round to its start.
template <typename Wave>
void AddNote(std::vector<float>& buffer, std::size_t wrap, double start_s, double length_s,
             double pan, int rate, Wave wave) {
  const auto start = static_cast<std::size_t>(start_s * rate);
  const auto length = static_cast<std::size_t>(length_s * rate);
  const std::size_t frames = buffer.size() / 2;
  const auto left = static_cast<float>(std::cos((pan + 1) * kPi / 4));
  const auto right = static_cast<float>(std::sin((pan + 1) * kPi / 4));
  for (std::size_t i = 0; i < length; ++i) {
    std::size_t frame = start + i;
    if (wrap != 0) frame %= wrap;
    if (frame >= frames) break;
    const auto v = static_cast<float>(wave(static_cast<double>(i) / rate));
    buffer[2 * frame] += v * left;
    buffer[2 * frame + 1] += v * right;
  }
}

// A plucked string: a few harmonics, the higher ones dying sooner.
auto Pluck(double hz, double gain) {
  return [hz, gain](double t) {
    const double attack = std::min(1.0, t / 0.004);
    return gain * attack *
           (std::sin(2 * kPi * hz * t) * std::exp(-2.5 * t) +
            0.45 * std::sin(4 * kPi * hz * t) * std::exp(-4.5 * t) +
            0.2 * std::sin(6 * kPi * hz * t) * std::exp(-7.0 * t));
  };
}

// A soft pad that swells in and out over `length` seconds.
auto Pad(double hz, double gain, double length) {
  return [hz, gain, length](double t) {
    const double envelope = std::sin(kPi * std::clamp(t / length, 0.0, 1.0));
    return gain * envelope * envelope *
           (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(2 * kPi * 2.003 * hz * t));
  };
}

struct Note {
  double beat;
  double beats;
  int midi;
};

// Scales the sound so that its loudest sample is at `peak`.
void Normalise(Sound& sound, float peak) {
  float loudest = 0;
  for (float v : sound.samples) loudest = std::max(loudest, std::fabs(v));
  if (loudest == 0) return;
  for (float& v : sound.samples) v *= peak / loudest;
}

Sound Melody() {
  constexpr int kRate = 44100;
  constexpr double kBeat = 60.0 / 96;
  constexpr int kIntroBeats = 4;
  constexpr int kLoopBeats = 16;
  // D, B minor, G, A: one chord a bar.
  const std::array<std::array<int, 3>, 4> chords{
      {{62, 66, 69}, {59, 62, 66}, {55, 59, 62}, {57, 61, 64}}};
  const Note melody[] = {
      {0, 1, 69},  {1, 1, 66},  {2, 0.5, 64},  {2.5, 0.5, 66},  {3, 1, 69},   {4, 1, 71},
      {5, 1, 69},  {6, 1, 66},  {7, 1, 62},    {8, 1, 67},      {9, 0.5, 69}, {9.5, 0.5, 71},
      {10, 1, 74}, {11, 1, 71}, {12, 1.5, 69}, {13.5, 0.5, 66}, {14, 1, 64},  {15, 1, 61},
  };
  const auto intro_frames = static_cast<std::size_t>(kIntroBeats * kBeat * kRate);
  const auto loop_frames = static_cast<std::size_t>(kLoopBeats * kBeat * kRate);

  // The introduction's notes end with it, so nothing of them sounds again when the track loops.
  std::vector<float> intro(2 * intro_frames, 0.0f);
  const int arpeggio[] = {50, 57, 62, 66, 69, 66, 62, 57};
  for (int i = 0; i < 8; ++i) {
    AddNote(intro, 0, i * kBeat / 2, kIntroBeats * kBeat - i * kBeat / 2, -0.3 + 0.08 * i, kRate,
            Pluck(MidiHz(arpeggio[i]), 0.16));
  }
  for (std::size_t i = 0; i < intro_frames; ++i) {
    const double fade = std::min(1.0, static_cast<double>(intro_frames - i) / (0.08 * kRate));
    intro[2 * i] *= static_cast<float>(fade);
    intro[2 * i + 1] *= static_cast<float>(fade);
  }

  std::vector<float> loop(2 * loop_frames, 0.0f);
  for (int bar = 0; bar < 4; ++bar) {
    const double at = bar * 4 * kBeat;
    for (int k = 0; k < 3; ++k) {
      AddNote(loop, loop_frames, at, 4.4 * kBeat, k - 1.0, kRate,
              Pad(MidiHz(chords[bar][k]), 0.05, 4.4 * kBeat));
    }
    for (int half = 0; half < 2; ++half) {
      AddNote(loop, loop_frames, at + half * 2 * kBeat, 3 * kBeat, 0, kRate,
              Pluck(MidiHz(chords[bar][0] - 12), 0.22));
    }
  }
  for (const Note& note : melody) {
    AddNote(loop, loop_frames, note.beat * kBeat, note.beats * kBeat + 1.5, 0.25, kRate,
            Pluck(MidiHz(note.midi), 0.2));
  }

  Sound sound;
  sound.rate = kRate;
  sound.channels = 2;
  sound.samples = intro;
  sound.samples.insert(sound.samples.end(), loop.begin(), loop.end());
  sound.loop_start = static_cast<long>(intro_frames);
  Normalise(sound, 0.7f);
  return sound;
}

Sound Chime() {
  Sound sound;
  sound.rate = 22050;
  sound.Resize(static_cast<std::size_t>(1.6 * sound.rate));
  // A small bell's partials are not harmonic; the high ones ring shortest.
  const double partials[][3] = {
      {1.0, 0.5, 2.2}, {2.76, 0.3, 3.5}, {5.40, 0.18, 5.5}, {8.93, 0.1, 8.0}};
  for (std::size_t i = 0; i < sound.frames(); ++i) {
    const double t = static_cast<double>(i) / sound.rate;
    double v = 0;
    for (const auto& p : partials)
      v += p[1] * std::sin(2 * kPi * 880 * p[0] * t) * std::exp(-p[2] * t);
    sound.samples[i] = static_cast<float>(0.6 * std::min(1.0, t / 0.002) * v);
  }
  return sound;
}

Sound Rain() {
  constexpr double kSeconds = 4;
  constexpr double kOverlap = 0.5;
  Sound sound;
  sound.rate = 22050;
  sound.channels = 2;
  const auto frames = static_cast<std::size_t>(kSeconds * sound.rate);
  const auto extra = static_cast<std::size_t>(kOverlap * sound.rate);
  std::vector<float> raw(2 * (frames + extra), 0.0f);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  // A steady hiss, darkened, with drops that tick here and there.
  for (int c = 0; c < 2; ++c) {
    float low = 0;
    float lower = 0;
    for (std::size_t i = 0; i < frames + extra; ++i) {
      low += 0.25f * (noise(random) - low);
      lower += 0.02f * (low - lower);
      raw[2 * i + c] = 0.5f * (low - lower);
    }
  }
  std::uniform_int_distribution<std::size_t> where(0, frames + extra - 400);
  for (int drop = 0; drop < 260; ++drop) {
    const std::size_t at = where(random);
    const int c = drop % 2;
    const float gain = 0.1f + 0.25f * (noise(random) + 1) / 2;
    for (std::size_t i = 0; i < 400; ++i) {
      raw[2 * (at + i) + c] += gain * noise(random) * std::exp(-static_cast<float>(i) / 60.0f);
    }
  }
  // The tail past the loop is folded over its start with an equal-power crossfade.
  sound.Resize(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < 2; ++c) {
      float v = raw[2 * i + c];
      if (i < extra) {
        const double x = static_cast<double>(i) / extra;
        v = static_cast<float>(v * std::sin(x * kPi / 2) +
                               raw[2 * (frames + i) + c] * std::cos(x * kPi / 2));
      }
      sound.samples[2 * i + c] = 0.8f * v;
    }
  }
  return sound;
}

// Syllables of a voiced buzz through three vowel resonances: a stand-in for a spoken line.
Sound Babble(int syllables, double pitch_hz, unsigned seed) {
  constexpr double kSyllable = 0.16;
  Sound sound;
  sound.rate = 22050;
  sound.Resize(static_cast<std::size_t>((syllables * kSyllable + 0.3) * sound.rate));
  const double vowels[][3] = {
      {800, 1200, 2500}, {300, 2300, 3000}, {350, 1400, 2400}, {450, 1900, 2600}, {500, 900, 2400}};
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pick(0, 4);
  double phase = 0;
  std::array<double, 6> state{};
  for (int s = 0; s < syllables; ++s) {
    const double* formants = vowels[pick(random)];
    const auto from = static_cast<std::size_t>((0.15 + s * kSyllable) * sound.rate);
    const auto length = static_cast<std::size_t>(kSyllable * sound.rate);
    for (std::size_t i = 0; i < length && from + i < sound.frames(); ++i) {
      const double t = static_cast<double>(i) / sound.rate;
      const double hz = pitch_hz * (1 + 0.08 * std::sin(kPi * (s + t / kSyllable) / 3));
      phase += hz / sound.rate;
      const double buzz = 2 * (phase - std::floor(phase)) - 1;
      double v = 0;
      for (int k = 0; k < 3; ++k) {
        // A two-pole resonance at the formant.
        const double r = 0.97;
        const double w = 2 * kPi * formants[k] / sound.rate;
        const double y =
            buzz * (1 - r) + 2 * r * std::cos(w) * state[2 * k] - r * r * state[2 * k + 1];
        state[2 * k + 1] = state[2 * k];
        state[2 * k] = y;
        v += y / (k + 1);
      }
      const double envelope = std::sin(kPi * t / kSyllable);
      sound.samples[from + i] = static_cast<float>(1.5 * envelope * v);
    }
  }
  return sound;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tsumugi-demo-sound OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (const char* folder : {"music", "effect", "loop", "voice"}) {
    std::filesystem::create_directories(out / folder);
  }
  bool ok = WriteWav(out / "music/M01.wav", Melody());
  ok = WriteWav(out / "effect/SE01.wav", Chime()) && ok;
  ok = WriteWav(out / "effect/SSE07.wav", Chime()) && ok;  // the settings open
  Sound rain = Rain();
  Normalise(rain, 0.5f);
  ok = WriteWav(out / "loop/SEL01.wav", rain) && ok;
  const struct {
    const char* file;
    int syllables;
    double pitch_hz;
  } voices[] = {{"voice/V001.wav", 14, 230},
                {"voice/V002.wav", 20, 160},
                {"voice/V003.wav", 10, 230},
                {"voice/SAMPLECV.wav", 6, 230}};  // the settings' voice test
  unsigned seed = 1;
  for (const auto& voice : voices) {
    Sound babble = Babble(voice.syllables, voice.pitch_hz, seed++);
    Normalise(babble, 0.6f);
    ok = WriteWav(out / voice.file, babble) && ok;
  }
  return ok ? 0 : 1;
}
