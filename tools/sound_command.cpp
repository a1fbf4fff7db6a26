// tsumugi-tool sound: converts a WAV file into an effect, music or voice member.

#include <cstdio>

#include "command_line.h"
#include "commands.h"
#include "platform/files.h"
#include "sound/sound_conversion.h"
#include "sound_options.h"

namespace tsumugi::tool {

const char kSoundHelp[] =
    "usage: tsumugi-tool sound IN.wav -o OUT --kind effect|music|voice\n"
    "                          [--loop-start FRAME] [--quality Q]\n"
    "\n"
    "Converts a WAV file (8-bit or 16-bit PCM, mono or stereo, any rate) into the member\n"
    "file the engine plays, and prints its signal-to-noise ratio as the engine decodes it.\n"
    "\n"
    "  -o, --output OUT    the file to write\n"
    "  --kind effect       a WADY effect for kv_se0.kvl to kv_se2.kvl, decoded whole\n"
    "  --kind music        a WADY music track for kv_bgm.kvl (members M01, M02, ...),\n"
    "                      streamed a second at a time; it loops forever\n"
    "  --kind voice        an Ogg Vorbis voice for kv_ogg1.kvl to kv_ogg3.kvl\n"
    "  --loop-start FRAME  music: the frame the track loops back to; without it, the\n"
    "                      WAV file's loop marker, else the first frame\n"
    "  --quality Q         voice: Vorbis quality from -1 (smallest) to 10 (best); default 4\n"
    "\n"
    "examples:\n"
    "  tsumugi-tool sound door.wav -o SE_DOOR --kind effect\n"
    "  tsumugi-tool sound theme.wav -o M01 --kind music --loop-start 88200\n"
    "  tsumugi-tool sound line001.wav -o V001 --kind voice --quality 5\n";

namespace {

constexpr const char kCommand[] = "sound";
// The last field tells whether a value follows the option; all four need one, so none can stand
// alone as a flag.
constexpr OptionSpec kOptions[] = {
    {"--output", "-o", true},
    {"--kind", nullptr, true},
    {"--loop-start", nullptr, true},
    {"--quality", nullptr, true},
};

}  // namespace

// Every option is checked before the WAV file is read, so a usage mistake costs no conversion and
// leaves the output untouched. Mistakes on the command line go through UsageError, and trouble
// with the files themselves goes through Failure.
int RunSound(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, kOptions, parsed, error)) return UsageError(kCommand, error);
  if (parsed.operands.size() != 1) return UsageError(kCommand, "give exactly one WAV file");
  if (parsed.Value("--output").empty())
    return UsageError(kCommand, "no output file given (-o OUT)");
  const std::optional<SoundKind> kind = ParseSoundKind(parsed.Value("--kind"));
  if (!kind) return UsageError(kCommand, "--kind must be effect, music or voice");

  SoundEncodeOptions options;
  // Kept for later: an explicit frame must win over the loop marker that the WAV file may bring.
  const bool has_loop = parsed.Has("--loop-start");
  if (has_loop && *kind != SoundKind::kMusic) {
    return UsageError(kCommand, "--loop-start is for music only");
  }
  // The frame goes straight into the encoder options; a value such as 12x is refused because it is
  // not a number to its end.
  if (has_loop && !ParseFrame(parsed.Value("--loop-start"), options.loop_start)) {
    return UsageError(kCommand, "--loop-start needs a frame number");
  }
  // Without the option, options.quality keeps the default of SoundEncodeOptions. A given 5 is
  // stored as 0.5, since the parser scales the value.
  if (parsed.Has("--quality")) {
    if (*kind != SoundKind::kVoice) return UsageError(kCommand, "--quality is for voices only");
    if (!ParseVorbisQuality(parsed.Value("--quality"), options.quality)) {
      return UsageError(kCommand, "--quality needs a number from -1 to 10");
    }
  }

  const std::string& input = parsed.operands[0];
  PcmSound sound;
  // Stays empty unless the reader finds a loop marker in the file.
  std::optional<std::size_t> marked_loop;
  if (!ReadWavFile(input, sound, marked_loop, error))
    return Failure(kCommand, input + ": " + error);
  // With --loop-start 88200 and a marker at 500, the loop stays at 88200; without the option it
  // becomes 500. With neither, the default start is kept.
  if (!has_loop && marked_loop) options.loop_start = *marked_loop;

  const std::optional<EncodedSound> encoded = EncodeSoundMember(sound, *kind, options, &error);
  if (!encoded) return Failure(kCommand, input + ": " + error);
  const std::string output = parsed.Value("--output");
  // The encoded bytes are only viewed as characters here, not copied, so `encoded` must outlive
  // the call.
  if (!WriteFileAtomically(output,
                           std::string_view(reinterpret_cast<const char*>(encoded->bytes.data()),
                                            encoded->bytes.size()))) {
    return Failure(kCommand, output + ": cannot be written");
  }
  // The source sound is passed too, because the reported length comes from its frames and rate,
  // not from the encoded bytes.
  std::printf("wrote %s (%s)\n", output.c_str(), DescribeEncoded(*kind, sound, *encoded).c_str());
  return kExitOk;
}

}  // namespace tsumugi::tool
