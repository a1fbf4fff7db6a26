#pragma once
// The colour filters of the scene (system variable S011).

#include "image/picture.h"

namespace tsumugi {

enum SceneFilter : int {
  kFilterNone = 0,
  kFilterDarken = 1,  // by `level` sixteenths
  kFilterSepia = 2,
  kFilterGrey = 3,
  kFilterRotate = 4,  // by 180 degrees
};

// Applies filter `filter` in place; unknown filters change nothing.
void ApplyColourFilter(Picture& picture, int filter, int level);

}  // namespace tsumugi
