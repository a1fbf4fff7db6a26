#pragma once
// PNG files to packed pictures and back, shared by the picture, pack and unpack commands.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/png_io.h"

namespace tsumugi::tool {

// Where a PNG's alpha goes: nowhere, beside the colour (width doubled, mask on the right),
// below it (height doubled) or into a second picture named with "M" for the first character.
enum class MaskLayout : std::uint8_t { kNone, kSideBySide, kStacked, kSeparate };

// "side", "stacked" or "separate".
std::optional<MaskLayout> ParseMaskLayout(std::string_view text);

// The picture to pack: the colour alone (no layout, or separate), or colour and mask side by
// side or stacked. False with `error` when the result is too large for the format.
bool LayOutPicture(const PngPicture& png, MaskLayout layout, Picture& out, std::string& error);

// The grey mask of a PNG, every channel the alpha; fully opaque when the PNG has no alpha.
Picture MaskPictureOf(const PngPicture& png);

// Packs with the smallest combination of stages; false with `error` when it cannot.
bool PackPicture(const Picture& picture, std::vector<std::uint8_t>& out, std::string& error);

// What an author should hear about the alpha (dropped, or missing for a mask), or empty.
std::string AlphaWarning(const PngPicture& png, MaskLayout layout);

// `name` with its first character replaced by "M"; `sjis` tells whether the name is Shift-JIS
// (member names) or UTF-8 (file names), so a two-byte first character is replaced whole.
std::string MaskNameOf(std::string_view name, bool sjis);

}  // namespace tsumugi::tool
