/*
 * Encodes a sound with the codec its kind calls for and decodes a member by looking at its first
 * bytes. An effect or music goes straight to its WADY encoder, while a voice is encoded, decoded
 * again and measured against the source. Decoding needs no kind, because signature and header
 * settle the codec.
 */
#include "sound/sound_conversion.h"

#include <cstring>

#include "sound/encode_checks.h"
#include "sound/ogg_decoder.h"
#include "sound/ogg_encoder.h"
#include "sound/wady_block.h"
#include "sound/wady_format.h"
#include "sound/wady_stream.h"

namespace tsumugi {
namespace {

// The length is tested first, so memcmp does not read past the end of a short member.
bool StartsWith(std::span<const std::uint8_t> bytes, const char* magic) {
  const std::size_t n = std::strlen(magic);
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// The streaming codec spends one byte per sample, so 1000 stereo frames must fill exactly 2000
// coded bytes. Widening to 64 bits keeps a large frame count from wrapping into a false match.
bool IsWholeStream(std::span<const std::uint8_t> member) {
  const std::optional<WadyHeader> header = ParseWadyHeader(member);
  return header && WadyStreamDecoder::Open(member, member.size()) &&
         header->coded_length == member.size() - kWadyHeaderSize &&
         std::uint64_t{header->frame_count} * header->channels == header->coded_length;
}

}  // namespace

std::optional<SoundKind> ParseSoundKind(std::string_view text) {
  if (text == "effect") return SoundKind::kEffect;
  if (text == "music") return SoundKind::kMusic;
  if (text == "voice") return SoundKind::kVoice;
  return std::nullopt;
}

std::optional<EncodedSound> EncodeSoundMember(const PcmSound& sound, SoundKind kind,
                                              const SoundEncodeOptions& options,
                                              std::string* error) {
  switch (kind) {
    case SoundKind::kEffect:
      return EncodeWadyBlock(sound, error);
    case SoundKind::kMusic:
      return EncodeWadyStream(sound, options.loop_start, error);
    case SoundKind::kVoice:
      break;
  }
  std::optional<std::vector<std::uint8_t>> ogg = EncodeOgg(sound, options.quality, error);
  if (!ogg) return std::nullopt;
  // Must come before the move below, which gives the bytes away.
  const std::optional<PcmSound> decoded = DecodeOgg(*ogg);
  return WithMeasuredQuality(std::move(*ogg), sound, decoded, error);
}

std::optional<PcmSound> DecodeSoundMember(std::span<const std::uint8_t> member,
                                          std::string* error) {
  std::optional<PcmSound> pcm;
  const char* what = "";
  if (StartsWith(member, "OggS")) {
    pcm = DecodeOgg(member);
    what = "Ogg Vorbis stream";
  } else if (StartsWith(member, "WADY")) {
    // Both codecs share the WADY signature, so the sizes in the header decide between them.
    pcm = IsWholeStream(member) ? DecodeWadyStreamFile(member) : DecodeWadyBlock(member);
    what = "WADY file";
  } else {
    if (error != nullptr) *error = "neither a WADY file nor an Ogg Vorbis stream";
    return std::nullopt;
  }
  if (!pcm && error != nullptr) *error = std::string("damaged ") + what;
  return pcm;
}

}  // namespace tsumugi
