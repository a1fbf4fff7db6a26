#pragma once
// The off-screen pictures the scene is built in; all are the size of the game screen.

#include "image/picture.h"

namespace tsumugi {

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

struct ScreenBuffers {
  Picture background{kScreenWidth, kScreenHeight};
  Picture scene{kScreenWidth, kScreenHeight};
  Picture display{kScreenWidth, kScreenHeight};
  Picture saved_display{kScreenWidth, kScreenHeight};
  Picture blend{kScreenWidth, kScreenHeight};
  Picture novel_backdrop{kScreenWidth, kScreenHeight};
};

}  // namespace tsumugi
