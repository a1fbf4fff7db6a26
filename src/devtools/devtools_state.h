#pragma once
// The developer tools the engine object keeps while the game runs.

#include "devtools/script_editor.h"
#include "devtools/script_selector.h"
#include "devtools/trace_window.h"
#include "devtools/variable_editor.h"

namespace tsumugi {

struct DevTools {
  ScriptEditor editor;
  ScriptSelector selector;
  TraceWindow trace;
  VariableEditor var_editor;
};

}  // namespace tsumugi
