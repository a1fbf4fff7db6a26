#pragma once
// What the screen effects keep between commands: the emotion mark of `@manpu` and the picture
// objects of `@obj_`.

#include <array>
#include <optional>
#include <string>

#include "image/picture.h"

namespace tsumugi {

inline constexpr int kObjectSlots = 32;

struct MarkState {
  Picture picture;  // colour and mask side by side
  Picture under;    // the screen area under the mark, put back by RemoveMark
  Picture marked;   // that area with the mark blended on
  Picture plain;    // a plain copy of the area
  int mode = 0;     // 0 shown once, 1 also in the display buffer, 2 blinking
  bool active = false;
};

struct PictureObject {
  Picture picture;  // colour over mask
  Picture work;     // the picture's width, half its height
  std::string name;
  int x = 0;  // where it was last drawn
  int y = 0;
  bool used = false;
};

struct ScreenEffects {
  MarkState mark;
  std::array<PictureObject, kObjectSlots> objects;
  std::optional<Picture> object_back;  // from b_make to b_end
};

}  // namespace tsumugi
