/*
 * Recognises animation members and splits one into PNG frames, an optional WAV sound and a short
 * text. Recognition and naming read only the header and the start of the first frame, while the
 * unpacking decodes everything. The names and the file contents are built separately and matched
 * by position, so both must keep the same order: frames, sound, text.
 */
#include <cstdio>

#include "graphics/animation_builder.h"
#include "image/png_io.h"
#include "sound/sound_conversion.h"
#include "sound/wav_io.h"
#include "unpack_conversions.h"

namespace tsumugi::tool {
namespace {

// The format has no signature: a header that reads cleanly and a first frame that is a JPEG.
std::optional<AnimationHeader> ReadHeader(const std::vector<std::uint8_t>& bytes) {
  auto header = ParseAnimationHeader(bytes, bytes.size());
  if (!header) return std::nullopt;
  const AnimationFrame& first = header->frames[0];
  // FF D8 is the marker that starts a JPEG; the size test keeps shorter frames from being looked
  // at.
  if (first.kind != kKeyFrame || first.size < 3 || bytes[first.offset] != 0xFF ||
      bytes[first.offset + 1] != 0xD8) {
    return std::nullopt;
  }
  return header;
}

}  // namespace

bool IsAnimation(const std::vector<std::uint8_t>& bytes) { return ReadHeader(bytes).has_value(); }

std::vector<std::string> AnimationFileNames(const std::vector<std::uint8_t>& bytes) {
  const std::optional<AnimationHeader> header = ReadHeader(bytes);
  if (!header) return {};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < header->frames.size(); ++i) {
    char name[32];
    // Frame 12 becomes 0012.png. Four digits are a minimum, so frame 10000 gets five and names
    // stay unique.
    std::snprintf(name, sizeof name, "%04zu.png", i);
    names.emplace_back(name);
  }
  if (header->sound_size != 0) names.emplace_back("sound.wav");
  names.emplace_back("anim.txt");
  return names;
}

bool UnpackAnimationFrames(const ArchiveMember& member,
                           std::vector<std::vector<std::uint8_t>>& files, std::string& error) {
  const std::optional<UnpackedAnimation> animation = UnpackAnimation(member.bytes);
  if (!animation) {
    error = "damaged animation (a frame does not decode)";
    return false;
  }
  for (const Picture& frame : animation->frames) {
    files.push_back(EncodePng(frame, &error));
    // An empty result is how a failed encoding shows; `error` was handed to the encoder for the
    // reason.
    if (files.back().empty()) return false;
  }
  // Must be the same condition as in AnimationFileNames, or the text would be written under the
  // sound's name.
  if (animation->header.sound_size != 0) {
    const std::optional<PcmSound> pcm = DecodeSoundMember(animation->sound, &error);
    if (!pcm) return false;
    files.push_back(WriteWav(*pcm));
  }
  const std::string text = "duration " + std::to_string(animation->header.duration_ms) + "\n";
  files.emplace_back(text.begin(), text.end());
  return true;
}

}  // namespace tsumugi::tool
