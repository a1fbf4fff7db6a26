#pragma once
// The developer tools the engine object keeps while the game runs.

#include "devtools/script_selector.h"

namespace tsumugi {

struct DevTools {
  ScriptSelector selector;
};

}  // namespace tsumugi
