#pragma once
// The developer tools the engine object keeps while the game runs.

#include "devtools/script_selector.h"
#include "devtools/variable_editor.h"

namespace tsumugi {

struct DevTools {
  ScriptSelector selector;
  VariableEditor var_editor;
};

}  // namespace tsumugi
