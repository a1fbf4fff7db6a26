#pragma once
// JPEG files from pictures: the frames of the animation tool.

#include <cstdint>
#include <vector>

#include "image/picture.h"

namespace tsumugi {

// Baseline colour JPEG at `quality` (1..100). Empty for an empty picture.
std::vector<std::uint8_t> EncodeJpeg(const Picture& picture, int quality);

}  // namespace tsumugi
