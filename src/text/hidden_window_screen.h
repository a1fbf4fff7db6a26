#pragma once
// The message window hidden to show the picture under it: a click or `w` brings it back.

#include <memory>

#include "engine/screen.h"

namespace tsumugi {

std::unique_ptr<Screen> MakeHiddenWindowScreen();

}  // namespace tsumugi
