#pragma once
// The pictures of a new game's source tree, drawn here so that `new` needs no files of its own:
// two backgrounds and the system pictures the engine looks for.

#include <string>
#include <vector>

#include "image/png_io.h"

namespace tsumugi::tool {

struct TemplatePicture {
  std::string path;  // under art/: opaque/NAME.png, or stacked/NAME.png (alpha as a mask below)
  PngPicture png;
};

std::vector<TemplatePicture> DrawTemplatePictures();

}  // namespace tsumugi::tool
