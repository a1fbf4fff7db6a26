#pragma once
// The backlog view as an overlay over the screen mode: it takes the mouse, the wheel and
// Backspace until a right click or Backspace closes it, and runs the held buttons' repeat.

#include <memory>

#include "engine/screen.h"

namespace tsumugi {

std::unique_ptr<Screen> MakeBacklogScreen();

}  // namespace tsumugi
