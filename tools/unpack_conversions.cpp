#include "unpack_conversions.h"

#include <algorithm>
#include <string_view>

namespace tsumugi::tool {
namespace {

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view magic) {
  return bytes.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

// Files that pack stores as they are only get the extension that lets a viewer open them.
UnpackResult NameJpeg(const ArchiveMember& member, UnpackedFile& file, std::string&) {
  if (!StartsWith(member.bytes, "\xFF\xD8\xFF")) return UnpackResult::kNotMine;
  file.extension = ".jpg";
  return UnpackResult::kConverted;
}

UnpackResult NameOgg(const ArchiveMember& member, UnpackedFile& file, std::string&) {
  if (!StartsWith(member.bytes, "OggS")) return UnpackResult::kNotMine;
  file.extension = ".ogg";
  return UnpackResult::kConverted;
}

// Conversions asked for by a flag go before the always-on rows.
constexpr UnpackConversion kUnpackConversions[] = {
    {"--wav", "WADY and Ogg Vorbis members are decoded to .wav", UnpackWav},
    {"--png", "packed pictures are decoded to .png", UnpackPng},
    {nullptr, "JPEG members are written as .jpg", NameJpeg},
    {nullptr, "Ogg Vorbis members are written as .ogg", NameOgg},
};

}  // namespace

std::span<const UnpackConversion> UnpackConversions() { return kUnpackConversions; }

}  // namespace tsumugi::tool
