// Writes a few short Ogg Vorbis streams into the folder named by its argument: the seeds of
// fuzz_ogg, which random bytes would never turn into a stream that gets past the first page.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "sound/ogg_encoder.h"

namespace {

struct Seed {
  const char* name;
  int channels;
  int rate;
  int frames;
  float quality;
};

constexpr Seed kSeeds[] = {
    {"mono_22050", 1, 22050, 2205, 0.4F},
    {"stereo_44100", 2, 44100, 2205, 0.1F},
    {"mono_8000_small", 1, 8000, 400, -0.1F},
    {"stereo_best", 2, 11025, 1100, 1.0F},
};

tsumugi::PcmSound Tone(const Seed& seed) {
  tsumugi::PcmSound sound;
  sound.channels = seed.channels;
  sound.rate = seed.rate;
  for (int i = 0; i < seed.frames; ++i) {
    for (int c = 0; c < seed.channels; ++c) {
      const double hz = 440.0 * (c + 1);
      sound.samples.push_back(
          static_cast<std::int16_t>(8000.0 * std::sin(6.283185307 * hz * i / seed.rate)));
    }
  }
  return sound;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_ogg_seeds FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (const Seed& seed : kSeeds) {
    std::string error;
    const auto bytes = tsumugi::EncodeOgg(Tone(seed), seed.quality, &error);
    const std::filesystem::path file = folder / (std::string(seed.name) + ".ogg");
    if (!bytes || !tsumugi::WriteFileAtomically(
                      file, std::string_view(reinterpret_cast<const char*>(bytes->data()),
                                             bytes->size()))) {
      std::fprintf(stderr, "make_ogg_seeds: cannot write %s %s\n", file.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
