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

bool IsJpeg(const std::vector<std::uint8_t>& bytes) { return StartsWith(bytes, "\xFF\xD8\xFF"); }
bool IsOgg(const std::vector<std::uint8_t>& bytes) { return StartsWith(bytes, "OggS"); }

// Conversions asked for by a flag go before the always-on rows. Files that pack stores as
// they are only get the extension that lets a viewer open them.
constexpr UnpackConversion kUnpackConversions[] = {
    {"--wav", "WADY and Ogg Vorbis members are decoded to .wav", ".wav", IsSoundMember, UnpackWav,
     nullptr, nullptr},
    {"--png", "animations are written as folders of .png frames", "", IsAnimation, nullptr,
     AnimationFileNames, UnpackAnimationFrames},
    {"--png", "packed pictures are decoded to .png", ".png", LooksPacked, UnpackPng, nullptr,
     nullptr},
    {nullptr, "JPEG members are written as .jpg", ".jpg", IsJpeg, nullptr, nullptr, nullptr},
    {nullptr, "Ogg Vorbis members are written as .ogg", ".ogg", IsOgg, nullptr, nullptr, nullptr},
};

}  // namespace

std::span<const UnpackConversion> UnpackConversions() { return kUnpackConversions; }

bool IsSoundMember(const std::vector<std::uint8_t>& bytes) {
  return StartsWith(bytes, "WADY") || IsOgg(bytes);
}

}  // namespace tsumugi::tool
