#pragma once
// The story: the screen of the script runner, with the message window, choices, auto and skip
// mode and the quick buttons.

#include <memory>

#include "engine/screen.h"

namespace tsumugi {

std::unique_ptr<Screen> MakeStoryScreen();

}  // namespace tsumugi
