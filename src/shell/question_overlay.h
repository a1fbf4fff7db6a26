#pragma once
// The yes/no question over the game: the pointer lights an answer, any click answers it, and
// the story underneath stands still.

#include <memory>

#include "engine/screen.h"

namespace tsumugi {

std::unique_ptr<Screen> MakeQuestionOverlay();

}  // namespace tsumugi
