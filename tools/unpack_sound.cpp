/*
 * Turns an archive member's sound into WAV bytes by way of decoded PCM.
 */
#include "sound/sound_conversion.h"
#include "sound/wav_io.h"
#include "unpack_conversions.h"

namespace tsumugi::tool {

bool UnpackWav(const ArchiveMember& member, std::vector<std::uint8_t>& bytes, std::string& error) {
  const std::optional<PcmSound> pcm = DecodeSoundMember(member.bytes, &error);
  // On failure, bytes keeps its earlier content; only the decoder is given error.
  if (!pcm) return false;
  bytes = WriteWav(*pcm);
  return true;
}

}  // namespace tsumugi::tool
