#pragma once
// Rectangle copies between pictures and solid fills.

#include <cstdint>

#include "image/picture.h"
#include "platform/row_copy.h"

namespace tsumugi {

// Copies `area` of `from` to (dx, dy) of `to`, cut to both pictures.
void CopyArea(const Picture& from, PixelRect area, Picture& to, int dx, int dy);

// Every pixel of `picture` becomes (blue, green, red).
void FillPicture(Picture& picture, std::uint8_t blue, std::uint8_t green, std::uint8_t red);

}  // namespace tsumugi
