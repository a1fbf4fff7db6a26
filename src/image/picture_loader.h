#pragma once
// Loading pictures by name from the picture archives, and the solid-colour pseudo pictures.

#include <cstdint>
#include <optional>
#include <string_view>

#include "archive/archive_set.h"
#include "image/picture.h"

namespace tsumugi {

// Looks the name up (case-insensitively) in the JPEG archive, then picture slots 2, 1, 0; the
// first archive that has it decides. True when the picture was found and decoded into `out`;
// otherwise `out` keeps its old contents and size (an undecodable member counts as missing).
bool LoadPicture(const ArchiveSet& archives, std::string_view name, Picture& out);

// The same search without reading or decoding.
bool PictureExists(const ArchiveSet& archives, std::string_view name);

// A name "S" or "s" + three characters R, G, B is a plain fill rather than an archive member.
// Each character gives a channel: "0"-"9" -> digit * 16, "a"-"f"/"A"-"F" -> (10..15) * 16,
// "g"/"G" -> 255, anything else (or a missing character) -> 0. Returns the colour as
// 0x00BBGGRR, or nothing when the name does not start with "S".
std::optional<std::uint32_t> SolidColourOf(std::string_view name);

}  // namespace tsumugi
