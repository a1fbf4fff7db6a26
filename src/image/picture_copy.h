#pragma once
// Rectangle copies between pictures, stretched or not, and solid fills.

#include <cstdint>

#include "image/picture.h"
#include "platform/row_copy.h"

namespace tsumugi {

// Copies `area` of `from` to (dx, dy) of `to`, cut to both pictures.
void CopyArea(const Picture& from, PixelRect area, Picture& to, int dx, int dy);

// Copies `area` of `from` stretched or shrunk to fill `into` of `to`, each pixel taking the
// nearest one; what of `area` lies outside `from`, or of `into` outside `to`, is left alone.
void StretchArea(const Picture& from, PixelRect area, Picture& to, PixelRect into);

// Every pixel of `picture` becomes (blue, green, red).
void FillPicture(Picture& picture, std::uint8_t blue, std::uint8_t green, std::uint8_t red);

}  // namespace tsumugi
