#pragma once
// Rectangle copies between pictures, cut to both pictures.

#include "image/picture.h"

namespace tsumugi {

// Copies the w x h area at (sx, sy) of `source` to (dx, dy) of `target`; only the part that
// lies inside both pictures is copied.
void CopyPictureArea(const Picture& source, int sx, int sy, Picture& target, int dx, int dy, int w,
                     int h);

// The whole of `source` at (dx, dy) of `target`.
void PastePicture(const Picture& source, Picture& target, int dx, int dy);

}  // namespace tsumugi
