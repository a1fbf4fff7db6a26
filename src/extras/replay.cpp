/*
 * Captures the running script's position and call stack, and later reloads that script and puts
 * them back.
 */
#include "extras/replay.h"

#include "engine/form.h"
#include "script/script_store.h"

namespace tsumugi {

ReplayReturn SaveReplayReturn(const TForm1& f) {
  const ScriptSaved& s = f.script.saved;
  ReplayReturn record;
  record.script = s.current_script_name;
  record.read_offset = s.read_offset;
  record.call_depth = s.call_depth;
  record.call_stack = s.call_stack;
  return record;
}

bool RestoreReplayReturn(TForm1& f, const ReplayReturn& record) {
  // Loading comes before any saved field is written, so a failed load returns with the name,
  // position and stack not yet overwritten here.
  if (!LoadScript(f, record.script, kTargetScript)) return false;
  ScriptSaved& s = f.script.saved;
  s.current_script_name = record.script;
  s.read_offset = record.read_offset;
  s.call_depth = record.call_depth;
  s.call_stack = record.call_stack;
  s.fetch = true;
  return true;
}

}  // namespace tsumugi
