#pragma once
// Rectangle copies between pictures.

#include "image/picture.h"

namespace tsumugi {

// Copies `area` of `from` to (dx, dy) of `to`, cut to both pictures.
void CopyArea(const Picture& from, PixelRect area, Picture& to, int dx, int dy);

}  // namespace tsumugi
