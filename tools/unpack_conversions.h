#pragma once
// How unpack turns a media member into a file. A conversion is one row of the table in
// unpack_conversions.cpp and a converter in its own file.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_writer.h"

namespace tsumugi::tool {

struct UnpackedFile {
  std::vector<std::uint8_t> bytes;  // starts as the member's bytes
  std::string extension;            // with the dot; starts empty
};

enum class UnpackResult : std::uint8_t { kNotMine, kConverted, kFailed };

// Looks at `member`; a converter that takes it rewrites `file` and says kConverted, one that
// cannot convert a member of its own format says kFailed with `error`.
using UnpackConverter = UnpackResult (*)(const ArchiveMember& member, UnpackedFile& file,
                                         std::string& error);

struct UnpackConversion {
  const char* option;  // the flag that asks for it ("--png"), or nullptr for always
  const char* description;
  UnpackConverter convert;
};

// The rows in the order they are tried; the first that takes a member wins.
std::span<const UnpackConversion> UnpackConversions();

// Packed pictures to 24-bit PNG files (unpack_picture.cpp).
UnpackResult UnpackPng(const ArchiveMember& member, UnpackedFile& file, std::string& error);

// WADY and Ogg Vorbis members to 16-bit PCM WAV files (unpack_sound.cpp).
UnpackResult UnpackWav(const ArchiveMember& member, UnpackedFile& file, std::string& error);

}  // namespace tsumugi::tool
