#pragma once
// Windows bitmap files (24 bits a pixel, rows bottom-up and padded to 4 bytes), the format of
// the composite-background export.

#include <cstdint>
#include <vector>

#include "image/picture.h"

namespace tsumugi {

// The whole file; empty for an empty picture.
std::vector<std::uint8_t> EncodeBitmapFile(const Picture& picture);

}  // namespace tsumugi
