#pragma once
// Whether the parts read from a slot file make a state the engine can run from.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "save/slot_image.h"

namespace tsumugi {

class TForm1;

// Empty when every checked field is in range for a script of `script_size` bytes (the script
// named in the file, as it loads now); otherwise what is wrong, for the error box and the tool.
std::string SlotPartsProblem(const SlotParts& parts, int script_size);

// A slot file read whole and checked, with the script it resumes in.
struct CheckedSlot {
  SlotParts parts;
  std::vector<std::uint8_t> script;
};

// Reads the whole file and checks it against the script it names; nothing, with `problem`
// set, when it is unreadable, not a slot file, names a script that does not load or fails a
// check.
std::optional<CheckedSlot> ReadCheckedSlot(const TForm1& f, const std::filesystem::path& path,
                                           std::string& problem);

}  // namespace tsumugi
