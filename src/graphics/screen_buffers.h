#pragma once
// The off-screen pictures the scene is built in. The first six keep the size of the game
// screen; the others take the size of whatever picture was last loaded into them.

#include "image/picture.h"

namespace tsumugi {

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

struct ScreenBuffers {
  Picture background{kScreenWidth, kScreenHeight};
  Picture scene{kScreenWidth, kScreenHeight};          // background, overlay, sprites and filter
  Picture display{kScreenWidth, kScreenHeight};        // the scene with the message window over it
  Picture saved_display{kScreenWidth, kScreenHeight};  // the "from" picture of transitions
  Picture blend{kScreenWidth, kScreenHeight};
  Picture novel_backdrop{kScreenWidth, kScreenHeight};
  Picture choice{kScreenWidth, kScreenHeight};  // scratch of the choice screens

  Picture wipe_mask{kScreenWidth, kScreenHeight};       // @wipeset
  Picture overlay{kScreenWidth, kScreenHeight};         // @ovr, colour and mask side by side
  Picture sprite_loading{kScreenWidth, kScreenHeight};  // splits side-by-side sprites
  Picture parts;                                        // @partsload and @direct
};

}  // namespace tsumugi
