#pragma once
// Whether the parts read from a slot file make a state the engine can run from.

#include <string>

#include "save/slot_image.h"

namespace tsumugi {

// Empty when every checked field is in range for a script of `script_size` bytes (the script
// named in the file, as it loads now); otherwise what is wrong, for the error box and the tool.
std::string SlotPartsProblem(const SlotParts& parts, int script_size);

}  // namespace tsumugi
