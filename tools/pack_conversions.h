#pragma once
// How pack turns a file into a member, by the file's extension. A conversion is one row of the
// table in pack_conversions.cpp and a converter in its own file.

#include <filesystem>
#include <optional>
#include <string>

#include "archive/archive_index.h"
#include "archive/archive_writer.h"
#include "picture_conversion.h"
#include "sound/sound_conversion.h"

namespace tsumugi::tool {

struct PackOptions {
  IndexLayout layout = IndexLayout::kB;                // kA for --scripts
  std::optional<SoundKind> sound_kind;                 // --sound-kind: what WAV files become
  float sound_quality = SoundEncodeOptions{}.quality;  // --quality, for voices
  MaskLayout mask = MaskLayout::kNone;                 // --mask: where the alpha of PNG files goes
};

// Fills `member.bytes` (the name is already set) from `file`; false with `error` saying why
// (the caller names the file).
using PackConverter = bool (*)(const std::filesystem::path& file, const PackOptions& options,
                               ArchiveMember& member, std::string& error);

struct PackConversion {
  IndexLayout layout;     // the kind of archive the row applies to
  const char* extension;  // lower case, with the dot
  PackConverter convert;
};

// The converter for `file` (extension in any case), or nullptr: then a layout-B archive stores
// the file as it is and a layout-A archive refuses it.
PackConverter FindPackConversion(IndexLayout layout, const std::filesystem::path& file);

// UTF-8 script text to Shift-JIS lines (pack_script.cpp).
bool PackScript(const std::filesystem::path& file, const PackOptions& options,
                ArchiveMember& member, std::string& error);

// A second member made from the same file: the separate mask of a PNG. Its converter is
// called with the first member's name and renames the member. Nullptr when there is none.
PackConverter FindPackCompanion(const PackOptions& options, const std::filesystem::path& file);

// A PNG file to a packed picture with its mask laid out as --mask says (pack_picture.cpp).
bool PackPng(const std::filesystem::path& file, const PackOptions& options, ArchiveMember& member,
             std::string& error);

// The separate mask of a PNG file, named with "M" for the first character (pack_picture.cpp).
bool PackPngMask(const std::filesystem::path& file, const PackOptions& options,
                 ArchiveMember& member, std::string& error);

// A JPEG file stored as it is, once it is known to decode (pack_picture.cpp).
bool PackJpeg(const std::filesystem::path& file, const PackOptions& options, ArchiveMember& member,
              std::string& error);

// A WAV file to a sound member of the --sound-kind (pack_sound.cpp).
bool PackWav(const std::filesystem::path& file, const PackOptions& options, ArchiveMember& member,
             std::string& error);

}  // namespace tsumugi::tool
