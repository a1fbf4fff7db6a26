// tsumugi-tool movie: writes a movie file for @movie from PNG frames and a WAV file.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "image/png_io.h"
#include "platform/movie_encoder.h"
#include "sound_options.h"

namespace tsumugi::tool {

// The rates listed here are the ones RunMovie accepts. RunMovie leaves spec.fps alone without
// --fps, so the default named here has to agree with the one in MovieSpec.
const char kMovieHelp[] =
    "usage: tsumugi-tool movie FRAMES... -o OUT.mpg [--fps N] [--sound IN.wav]\n"
    "\n"
    "Writes an MPEG-1 movie with MPEG-1 Layer II sound, which @movie plays from the game\n"
    "folder (any file FFmpeg reads plays as well). FRAMES are PNG files of one even size,\n"
    "in the order given; @movie scales them to fit the 800x600 game screen.\n"
    "\n"
    "  -o, --output OUT  the movie file to write\n"
    "  --fps N           frames a second: 24, 25, 30, 50 or 60; default 25\n"
    "  --sound IN.wav    the sound track (any rate, mono or stereo)\n"
    "\n"
    "example:\n"
    "  tsumugi-tool movie art/op/*.png -o game/op.mpg --fps 25 --sound art/op.wav\n";

namespace {

constexpr const char kCommand[] = "movie";
constexpr OptionSpec kOptions[] = {
    {"--output", "-o", true},
    {"--fps", nullptr, true},
    {"--sound", nullptr, true},
};
constexpr int kRate = 44100;

// The sound as 44.1 kHz stereo, by linear interpolation.
std::vector<std::int16_t> ToMovieSound(const PcmSound& sound) {
  const std::size_t in_frames = sound.frames();
  // No frames means nothing to interpolate, and a rate of 0 would divide by zero below.
  if (in_frames == 0 || sound.rate <= 0) return {};
  // Multiplies before dividing: 48000 frames at 48000 Hz become 44100, whereas 44100 / 48000 taken
  // first would round down to 0.
  const std::size_t out_frames = in_frames * kRate / static_cast<std::size_t>(sound.rate);
  std::vector<std::int16_t> out(out_frames * 2);
  for (std::size_t i = 0; i < out_frames; ++i) {
    // The place of output frame i in the input, with a fraction. At 22050 Hz frame 3 falls at 1.5,
    // so j is 1, k is 2, t is 0.5 and the result lies halfway between those two samples.
    const double at = static_cast<double>(i) * sound.rate / kRate;
    const std::size_t j = std::min(static_cast<std::size_t>(at), in_frames - 1);
    // At the last input frame there is no next one, so it is blended with itself rather than read
    // past the end.
    const std::size_t k = std::min(j + 1, in_frames - 1);
    const double t = at - static_cast<double>(j);
    for (int c = 0; c < 2; ++c) {
      // For mono this gives channel 0 both times, so left and right get the same sound.
      const int from = std::min(c, sound.channels - 1);
      const double a = sound.samples[j * sound.channels + from];
      const double b = sound.samples[k * sound.channels + from];
      out[i * 2 + c] = static_cast<std::int16_t>(a + (b - a) * t);
    }
  }
  return out;
}

}  // namespace

int RunMovie(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, kOptions, parsed, error)) return UsageError(kCommand, error);
  if (parsed.operands.empty()) return UsageError(kCommand, "no frames given");
  // Catches both a missing option and an empty one such as "--output=", since Value gives "" for
  // each.
  if (parsed.Value("--output").empty()) return UsageError(kCommand, "no output given (-o OUT)");
  MovieSpec spec;
  if (parsed.Has("--fps")) {
    const std::string fps = parsed.Value("--fps");
    // Comparing the text first means that stoi below only sees plain numbers: "fast" cannot make
    // it throw, and "25x" is not taken for 25.
    if (fps != "24" && fps != "25" && fps != "30" && fps != "50" && fps != "60") {
      return UsageError(kCommand, "--fps takes 24, 25, 30, 50 or 60");
    }
    spec.fps = std::stoi(fps);
  }
  // All frames are decoded and held in memory before the encoder starts, so a bad or odd-sized
  // file is reported before any output is written. Long movies need memory to match.
  std::vector<Picture> frames;
  for (const std::string& file : parsed.operands) {
    std::optional<PngPicture> png = ReadPng(std::filesystem::path(file), &error);
    if (!png) return Failure(kCommand, file + ": " + error);
    if (!frames.empty() &&
        (png->picture.width != frames[0].width || png->picture.height != frames[0].height)) {
      return Failure(kCommand, file + ": not the size of the first frame");
    }
    frames.push_back(std::move(png->picture));
  }
  std::vector<std::int16_t> sound;
  if (parsed.Has("--sound")) {
    PcmSound pcm;
    std::optional<std::size_t> loop;
    const std::string input = parsed.Value("--sound");
    if (!ReadWavFile(input, pcm, loop, error)) return Failure(kCommand, input + ": " + error);
    sound = ToMovieSound(pcm);
  }
  spec.width = frames[0].width;
  spec.height = frames[0].height;
  spec.frame_count = static_cast<int>(frames.size());
  // The encoder asks for a frame by index and gets it copied into its own buffer. Rows are copied
  // one at a time because the two strides can differ. The lambda refers to `frames` and does not
  // own it, so the vector must stay alive and unchanged until WriteMovie returns.
  spec.draw = [&frames](int index, std::uint8_t* bgr, int stride) {
    const Picture& frame = frames[static_cast<std::size_t>(index)];
    for (int y = 0; y < frame.height; ++y) {
      std::copy_n(frame.Row(y), frame.stride, bgr + static_cast<std::ptrdiff_t>(y) * stride);
    }
  };
  spec.sound = sound;
  const std::string output = parsed.Value("--output");
  if (!WriteMovie(output, spec, &error)) return Failure(kCommand, output + ": " + error);
  std::printf("wrote %s (%zu frames at %d a second)\n", output.c_str(), frames.size(), spec.fps);
  return kExitOk;
}

}  // namespace tsumugi::tool
