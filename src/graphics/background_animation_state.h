#pragma once
// The background animation of `@bg_anim`: up to 32 full-screen frames cycled by the frame
// loop while the story goes on. Its bitmaps outlive the animation until a RELEASE in memory
// saving mode.

#include <array>
#include <string>
#include <vector>

#include "image/picture.h"

namespace tsumugi {

inline constexpr int kMaxBackgroundFrames = 32;
inline constexpr int kMaxSequenceLength = 128;

struct BackgroundFrame {
  Picture picture;       // 800x600; carries the message window while the animation runs
  Picture clean_window;  // the picture's own pixels under the window
  std::string name;      // the picture it was loaded from; empty for offset frames
};

struct BackgroundAnimation {
  std::vector<BackgroundFrame> frames;  // F: the frames whose bitmaps exist
  int active = 0;                       // A: the frames the running animation uses; 0 none
  std::array<int, kMaxSequenceLength> sequence{};
  int length = 0;  // L
  int step = 0;    // index into the sequence
  int current = 0;
  int period = 1;  // frame-loop passes per frame
  bool offset_mode = false;
};

}  // namespace tsumugi
