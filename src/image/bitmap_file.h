#pragma once
// Windows bitmap files. Reading takes uncompressed 8-bit palette, 24- and 32-bit files (the
// panic picture that players put beside the game); writing makes 24-bit files with rows
// bottom-up and padded to 4 bytes (the composite-background export).

#include <cstdint>
#include <vector>

#include "image/picture.h"

namespace tsumugi {

// False for anything else or a damaged file; `out` is then unchanged.
bool DecodeBitmapFile(const std::vector<std::uint8_t>& bytes, Picture& out);

// The whole file; empty for an empty picture.
std::vector<std::uint8_t> EncodeBitmapFile(const Picture& picture);

}  // namespace tsumugi
