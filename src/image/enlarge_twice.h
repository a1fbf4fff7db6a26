#pragma once
// The interpolating enlargement of doubled animations.

#include "image/picture.h"

namespace tsumugi {

// `large` becomes 2W x 2H. Even rows hold each source pixel at an even column and the
// per-byte average ((a >> 1) + (b >> 1)) of it and its right neighbour at the odd column after
// it; the last two columns repeat column 2W - 3. Odd rows average the even rows around them;
// the last two rows repeat rows 2H - 4 and 2H - 3. A source less than two pixels wide or high
// has no neighbour to average with along that side and is doubled by repeating pixels there.
void EnlargeTwice(const Picture& small, Picture& large);

}  // namespace tsumugi
