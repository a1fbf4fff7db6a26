#pragma once
// JPEG pictures (the JPEG archive and animation frames) decoded to 24-bit BGR.

#include <cstdint>
#include <optional>
#include <span>

#include "image/picture.h"

namespace tsumugi {

// Colour, greyscale and CMYK/YCCK JPEGs (baseline or progressive) at full size. Nothing when the
// data is damaged, truncated or larger than kMaxPicturePixels.
std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes);

}  // namespace tsumugi
