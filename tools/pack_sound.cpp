#include <cstdio>

#include "command_line.h"
#include "pack_conversions.h"
#include "sound_options.h"

namespace tsumugi::tool {

bool PackWav(const std::filesystem::path& file, const PackOptions& options, ArchiveMember& member,
             std::string& error) {
  if (!options.sound_kind) {
    error = "a WAV file needs --sound-kind effect, music or voice";
    return false;
  }
  PcmSound sound;
  std::optional<std::size_t> loop_start;
  if (!ReadWavFile(file, sound, loop_start, error)) return false;
  SoundEncodeOptions encode;
  encode.quality = options.sound_quality;
  encode.loop_start = loop_start.value_or(0);
  std::optional<EncodedSound> encoded =
      EncodeSoundMember(sound, *options.sound_kind, encode, &error);
  if (!encoded) return false;
  // Quiet unless the conversion is worth a look; a whole folder of sounds is packed at once.
  if (encoded->snr_db < 20) {
    Warn("pack", file.string() + ": " + DescribeEncoded(*options.sound_kind, sound, *encoded));
  }
  member.bytes = std::move(encoded->bytes);
  return true;
}

}  // namespace tsumugi::tool
