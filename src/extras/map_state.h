#pragma once
// The map screen (screen mode 4): the player picks a first and a second destination on the
// map, each from the choice list of an area, and confirms both.

#include <array>
#include <string>

#include "extras/map_control.h"
#include "image/picture.h"

namespace tsumugi {

enum MapStep : int { kMapHidden = 0, kMapFirst = 1, kMapSecond = 2, kMapConfirm = 3 };
enum MapButton : int { kMapNoButton = 0, kMapOk = 1, kMapReturn = 2 };

struct MapPictures {
  Picture normal;       // the map, with the rank drawn on it
  Picture highlighted;  // every area lit, drawn through one area's mask on hover
  Picture hit_map;
  std::array<Picture, kMapAreas> masks;
  std::array<Picture, kMapAreas> plates;  // area name plates
  Picture row;                            // a choice row, normal and highlighted
  Picture row_lit;
  Picture choice;  // the strip that shows the first choice
  Picture confirm;
  Picture ok;
  Picture ok_lit;
  Picture back;
  Picture back_lit;
};

struct MapState {
  int step = kMapHidden;
  bool list_shown = false;
  int area = 0;  // hovered area, 0 none
  int row = 0;   // hovered row of the list, from 1; 0 none
  PixelRect list;
  int button = kMapNoButton;  // hovered button of the confirmation
  std::string first;          // Shift-JIS texts of the two choices
  std::string second;
  int first_flag = -1;
  int second_flag = -1;
  int flag_base = 0;  // the hovered area's first flag
  bool busy = false;  // opening or blinking: input waits
  int passes = 0;     // frame-loop passes on the map
  MapChoices choices{};
  MapPictures pictures;
};

}  // namespace tsumugi
