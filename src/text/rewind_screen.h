#pragma once
// Screen mode 9, the scene rewind: the wheel, Left and Right and the clicks step through the
// recorded pages; a right click returns to the live page.

#include <memory>

#include "engine/screen.h"

namespace tsumugi {

std::unique_ptr<Screen> MakeRewindScreen();

}  // namespace tsumugi
