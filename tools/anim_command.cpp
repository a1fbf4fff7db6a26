// tsumugi-tool anim: builds an animation member from numbered PNG frames and a WAV file.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "graphics/animation_builder.h"
#include "image/png_io.h"
#include "platform/files.h"
#include "sound/sound_conversion.h"
#include "sound_options.h"

namespace tsumugi::tool {

// The ranges given here are repeated as limits in RunAnim, so change both together. The defaults
// are those of a fresh AnimationBuildOptions, which an absent option leaves as they are.
const char kAnimHelp[] =
    "usage: tsumugi-tool anim FRAMES... -o OUT --duration MS [--sound IN.wav]\n"
    "                         [--quality Q] [--key-every N]\n"
    "\n"
    "Builds an animation member for kv_anim.kvl or kv_anim2.kvl, played by @anim and\n"
    "@animq. FRAMES are PNG files, or folders whose .png files are taken in the order of\n"
    "the number in their names (1.png, 2.png, 10.png). All frames must have one size.\n"
    "A frame equal to the one before is stored as a repeat, a frame that changes in a\n"
    "small area as that rectangle only, any other as a whole JPEG key frame.\n"
    "\n"
    "  -o, --output OUT  the member file to write (pack it into kv_anim.kvl)\n"
    "  --duration MS     how long each frame shows, in milliseconds (1 and up; 33 and 15\n"
    "                    are 30 and 15 frames a second for @animq)\n"
    "  --sound IN.wav    a sound track played with the frames\n"
    "  --quality Q       JPEG quality from 1 to 100; default 90\n"
    "  --key-every N     a whole key frame at least every N frames; default 30, 0 never\n"
    "\n"
    "unpack --png writes a member back as a folder of numbered .png frames (and sound.wav).\n"
    "\n"
    "examples:\n"
    "  tsumugi-tool anim art/op/ -o build/OP01 --duration 33 --sound art/op.wav\n"
    "  tsumugi-tool anim f1.png f2.png f3.png -o build/BLINK --duration 100\n";

namespace {

constexpr const char kCommand[] = "anim";
constexpr OptionSpec kOptions[] = {
    {"--output", "-o", true},     {"--duration", nullptr, true},  {"--sound", nullptr, true},
    {"--quality", nullptr, true}, {"--key-every", nullptr, true},
};

// Takes plain digits only, so a sign, a space or an empty text fails. Nine digits at most keep
// std::stoi from overflowing, as 999999999 is still below the limit of a 32-bit int. `out` is
// already overwritten when the range check fails, so callers must give up on false.
bool ParseWhole(const std::string& text, int low, int high, int& out) {
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  out = std::stoi(text);
  return out >= low && out <= high;
}

// The number in a file name ("frame012.png" -> 12); names without one sort after, by name.
long long NumberIn(const std::filesystem::path& path) {
  const std::string stem = path.stem().string();
  long long number = -1;
  for (const char c : stem) {
    // All the digits in the name are joined, wherever they stand: "op2_frame10" gives 210. Frames
    // in one folder should therefore share the same prefix.
    if (c >= '0' && c <= '9') {
      number = (number < 0 ? 0 : number) * 10 + (c - '0');
      // Stops a long run of digits before it can overflow. The value is then at most about 10^10,
      // still below the 2^40 given to names without a number, so numbered files keep their place
      // in front.
      if (number > 1'000'000'000) break;
    }
  }
  return number < 0 ? (1LL << 40) : number;
}

// Keeps the operands in the order given and sorts only within a folder, so single files and
// folders can be mixed to put a sequence together.
bool CollectFrames(const std::vector<std::string>& operands,
                   std::vector<std::filesystem::path>& files, std::string& error) {
  for (const std::string& operand : operands) {
    std::error_code ec;
    // A path that does not exist also ends up here and is taken for a file; the error then comes
    // from ReadPng, with the file's name.
    if (!std::filesystem::is_directory(operand, ec)) {
      files.emplace_back(operand);
      continue;
    }
    std::vector<std::filesystem::path> pngs;
    for (const auto& entry : std::filesystem::directory_iterator(operand, ec)) {
      std::string ext = entry.path().extension().string();
      // Lower case for the comparison, so that "1.PNG" counts too.
      std::transform(ext.begin(), ext.end(), ext.begin(),
                     [](char c) { return char(std::tolower(c)); });
      if (entry.is_regular_file() && ext == ".png") pngs.push_back(entry.path());
    }
    // A folder that cannot be opened sets `ec` and yields no entries, so without this check it
    // would be reported as having no .png files.
    if (ec) {
      error = operand + ": cannot be read";
      return false;
    }
    // A folder is listed in no set order. By number, 2.png comes before 10.png; names with equal
    // numbers, such as 1.png and 01.png, are ordered by name so that each build gives the same
    // sequence.
    std::sort(pngs.begin(), pngs.end(), [](const auto& a, const auto& b) {
      const long long na = NumberIn(a), nb = NumberIn(b);
      return na != nb ? na < nb : a.filename() < b.filename();
    });
    if (pngs.empty()) {
      error = operand + ": no .png files in it";
      return false;
    }
    files.insert(files.end(), pngs.begin(), pngs.end());
  }
  return true;
}

}  // namespace

// Checks the whole command line before it reads any file: mistakes there go to UsageError, while
// whatever goes wrong with the files themselves goes to Failure. The output is written only once
// the complete member has been built, so a bad frame or sound leaves an earlier output file alone.
int RunAnim(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, kOptions, parsed, error)) return UsageError(kCommand, error);
  if (parsed.operands.empty()) return UsageError(kCommand, "no frames given");
  if (parsed.Value("--output").empty()) return UsageError(kCommand, "no output given (-o OUT)");
  AnimationBuildOptions options;
  // There is no default: an absent --duration is an empty text, which ParseWhole refuses.
  if (!ParseWhole(parsed.Value("--duration"), 1, 1'000'000, options.duration_ms)) {
    return UsageError(kCommand, "--duration needs a number of milliseconds from 1");
  }
  // Has comes first so that an absent option keeps its default instead of failing as an empty
  // number.
  if (parsed.Has("--quality") && !ParseWhole(parsed.Value("--quality"), 1, 100, options.quality)) {
    return UsageError(kCommand, "--quality takes 1 to 100");
  }
  if (parsed.Has("--key-every") &&
      !ParseWhole(parsed.Value("--key-every"), 0, 1'000'000, options.key_every)) {
    return UsageError(kCommand, "--key-every takes a number of frames");
  }

  std::vector<std::filesystem::path> files;
  if (!CollectFrames(parsed.operands, files, error)) return Failure(kCommand, error);
  // All the frames are held decoded in memory at once, because the builder and the later count
  // both take the full list.
  std::vector<Picture> frames;
  for (const auto& file : files) {
    std::optional<PngPicture> png = ReadPng(file, &error);
    if (!png) return Failure(kCommand, file.string() + ": " + error);
    frames.push_back(std::move(png->picture));
  }

  // Stays empty without --sound, and is passed to the builder either way.
  std::vector<std::uint8_t> sound;
  if (parsed.Has("--sound")) {
    const std::string input = parsed.Value("--sound");
    PcmSound pcm;
    std::optional<std::size_t> loop;
    if (!ReadWavFile(input, pcm, loop, error)) return Failure(kCommand, input + ": " + error);
    const auto encoded = EncodeSoundMember(pcm, SoundKind::kMusic, {}, &error);
    if (!encoded) return Failure(kCommand, input + ": " + error);
    sound = encoded->bytes;
  }

  const auto member = BuildAnimation(frames, sound, options, &error);
  if (!member) return Failure(kCommand, error);
  const std::string output = parsed.Value("--output");
  if (!WriteFileAtomically(output, std::string_view(reinterpret_cast<const char*>(member->data()),
                                                    member->size()))) {
    return Failure(kCommand, output + ": cannot be written");
  }
  // Indexed by a plan's kind, so the three frame kinds must have the values 0 to 2; another kind
  // would need a larger array.
  int kinds[3] = {};
  // The plan is worked out again for the counts alone. It has to use the same frames and options
  // as the build, or the line printed would not describe the member written.
  for (const FramePlan& plan : PlanAnimationFrames(frames, options)) ++kinds[plan.kind];
  std::printf("wrote %s (%zu frames: %d key, %d partial, %d repeat; %zu bytes)\n", output.c_str(),
              frames.size(), kinds[kKeyFrame], kinds[kPartialFrame], kinds[kRepeatFrame],
              member->size());
  return kExitOk;
}

}  // namespace tsumugi::tool
