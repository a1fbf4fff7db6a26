#pragma once
// Reading an uncompressed Windows bitmap file (8-bit palette, 24 or 32 bits a pixel), the
// format of the panic picture that players put beside the game.

#include <cstdint>
#include <vector>

#include "image/picture.h"

namespace tsumugi {

// False for anything else or a damaged file; `out` is then unchanged.
bool DecodeBitmapFile(const std::vector<std::uint8_t>& bytes, Picture& out);

}  // namespace tsumugi
