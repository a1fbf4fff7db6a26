#include "sound/sound_conversion.h"
#include "sound/wav_io.h"
#include "unpack_conversions.h"

namespace tsumugi::tool {

UnpackResult UnpackWav(const ArchiveMember& member, UnpackedFile& file, std::string& error) {
  const auto& bytes = member.bytes;
  const bool is_sound =
      bytes.size() >= 4 && (std::equal(bytes.begin(), bytes.begin() + 4, "WADY") ||
                            std::equal(bytes.begin(), bytes.begin() + 4, "OggS"));
  if (!is_sound) return UnpackResult::kNotMine;
  const std::optional<PcmSound> pcm = DecodeSoundMember(bytes, &error);
  if (!pcm) return UnpackResult::kFailed;
  file.bytes = WriteWav(*pcm);
  file.extension = ".wav";
  return UnpackResult::kConverted;
}

}  // namespace tsumugi::tool
