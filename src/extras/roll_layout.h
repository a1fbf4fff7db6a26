#pragma once
// The staff roll's script words and the placement of its text blocks, apart from drawing.

#include <string>
#include <string_view>
#include <vector>

#include "image/picture.h"

namespace tsumugi {

inline constexpr int kRollLineHeight = 32;

enum class RollAlign { kLeft, kCentre, kRight };

struct RollAlignment {
  RollAlign horizontal = RollAlign::kCentre;
  bool centre_vertically = true;
};

// A line of a roll script: a command (`*` or `@` first) with its upper-cased word and the rest
// of the line, or a line of text.
struct RollLine {
  bool command = false;
  std::string word;
  std::string_view argument;
};
RollLine ParseRollLine(std::string_view line);

// `CENTER`'s letters: left and top unless X (centre), R (right) or Y (centre vertically).
RollAlignment ParseCenterLetters(std::string_view letters);

// The text window of `WIN x1,y1,x2,y2`: corners in either order, kept on the screen.
PixelRect RollWindowOf(std::string_view argument);

// Where the white text of each line of a block starts inside the window (its shadow lies 2 px
// right and down), for lines of the given widths in pixels.
struct RollLinePlace {
  int x = 0;
  int y = 0;
};
std::vector<RollLinePlace> PlaceRollBlock(const std::vector<int>& widths, int window_width,
                                          int window_height, RollAlignment alignment);

}  // namespace tsumugi
