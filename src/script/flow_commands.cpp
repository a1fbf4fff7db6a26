#include "script/flow_commands.h"

#include <cstring>
#include <string>

#include "script/command_table.h"
#include "script/runner.h"
#include "script/script_store.h"
#include "script/script_values.h"
#include "shell/form.h"

namespace tsumugi {
namespace {

struct CallTarget {
  std::string name;
  std::string label;
  bool has_label = false;
};

// Cuts a call argument at the first blank or `:` from its second character on, looking no
// further than `limit` bytes; the text after a `:` is the label.
CallTarget SplitCallTarget(const char* args, std::size_t limit) {
  const std::string text(args, strnlen(args, limit));
  CallTarget target;
  const std::size_t cut = text.size() > 1 ? text.find_first_of(" :", 1) : std::string::npos;
  target.name = text.substr(0, cut);
  if (cut != std::string::npos && text[cut] == ':') {
    target.label = text.substr(cut + 1);
    target.has_label = true;
  }
  return target;
}

void EndReplay(TForm1&) {
  // Replays of the viewer and the recollection end here; neither screen exists yet, so a
  // return at depth 0 does nothing, as it does outside a replay.
}

}  // namespace

int CmdGo(TForm1& f, char* args) {
  GotoLabel(f, args);
  return kGoOn;
}

int CmdCall(TForm1& f, char* args) {
  const CallTarget target = SplitCallTarget(args, 100);
  ScriptState& s = f.script;
  // The stack has nine entries: a deeper call is refused and the caller goes on.
  if (s.call_depth < kCallStackDepth) {
    CallStackEntry& entry = s.call_stack[s.call_depth];
    const CallStackEntry saved = entry;
    entry.script = s.current_script_name;
    entry.offset = s.read_offset;
    std::string name = target.name;
    if (!name.empty() && name[0] == '$') {
      const int n = name.size() > 1 && name[1] >= '0' && name[1] <= '9' ? name[1] - '0' : 0;
      name = std::string(f.vars.String(n));
    }
    if (LoadScript(f, name, kTargetScript)) {
      s.current_script_name = ScriptNameField(name);
      ResetRunner(f);
      ++s.call_depth;
    } else {
      entry = saved;
    }
  }
  if (target.has_label) GotoLabel(f, target.label);
  return kYield;
}

bool ReturnFromCall(TForm1& f, bool keep_name) {
  ScriptState& s = f.script;
  if (s.call_depth <= 0) return false;
  --s.call_depth;
  const CallStackEntry entry = s.call_stack[s.call_depth];
  LoadScript(f, entry.script, kTargetScript);
  if (!keep_name) s.current_script_name = entry.script;
  s.read_offset = entry.offset;
  s.fetch = true;
  return true;
}

int CmdEnd(TForm1& f, char*) {
  if (!ReturnFromCall(f, false)) EndReplay(f);
  return kYield;
}

int CmdChain(TForm1& f, char* args) {
  const CallTarget target = SplitCallTarget(args, 128);
  f.script.call_depth = 0;
  f.script.current_script_name = ScriptNameField(target.name);
  ResetRunner(f);
  LoadScript(f, target.name, kTargetScript);
  if (target.has_label) GotoLabel(f, target.label);
  return kYield;
}

int CmdCalc(TForm1& f, char* args) {
  RunAssignments(f, args);
  return kGoOn;
}

}  // namespace tsumugi
