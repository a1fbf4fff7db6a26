/*
 * Keeps a copy of the running script's place and writes it back after a reload.
 */
#include "extras/replay_return.h"

#include "engine/form.h"
#include "script/script_store.h"

namespace tsumugi {

ReplayReturn SaveReplayReturn(const TForm1& f) {
  const ScriptSaved& s = f.script.saved;
  // Filled by position, so this order must match the fields of ReplayReturn; the two ints could be
  // swapped unnoticed.
  return {s.current_script_name, s.read_offset, s.call_depth, s.call_stack};
}

void RestoreReplayReturn(TForm1& f, const ReplayReturn& record) {
  LoadScript(f, record.script, kTargetScript);
  ScriptSaved& s = f.script.saved;
  s.current_script_name = record.script;
  s.read_offset = record.read_offset;
  s.call_depth = record.call_depth;
  s.call_stack = record.call_stack;
}

}  // namespace tsumugi
