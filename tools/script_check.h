#pragma once
// Reads one script line by line as the runner would and reports what would go wrong silently:
// commands that match nothing, jumps to nothing, pictures and sounds no archive holds, blocks
// that never close, variables that do not exist.

#include <string>

#include "check_findings.h"
#include "check_sources.h"

namespace tsumugi::tool {

// What the scripts use that asks for the engine's own pictures.
struct FeatureUse {
  std::string select_script;  // where the first @select is; empty when there is none
  int select_line = 0;
  bool novel_mode = false;  // some script switches to novel mode
  bool config_screen = false;
  bool text = false;  // some script types text into the message window
};

void CheckScript(const GameUnderCheck& game, const CheckedScript& script, FeatureUse& use,
                 Findings& findings);

}  // namespace tsumugi::tool
