/*
 * Moves execution between and within scripts, and holds or releases the runner. A call saves the
 * script name and read offset on the call stack, and ReturnFromCall pops them to resume the
 * caller; a chain empties that stack instead. Jumps inside a script change read_offset and set
 * fetch so that reading continues from the new place. When `end` finds no caller left, it ends a
 * running replay, as `exit` does directly.
 */
#include "script/flow_commands.h"

#include <cstring>
#include <string>

#include "core/diagnostics.h"
#include "core/lenient_number.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "script/block_skip.h"
#include "script/command_table.h"
#include "script/runner.h"
#include "script/script_store.h"
#include "script/script_values.h"
#include "sound/sound_engine.h"

namespace tsumugi {

// `intro:start` gives the name `intro` and the label `start`, while in `intro start` the blank
// ends the name and the rest is dropped. The search begins at the second byte, so the first always
// belongs to the name. At most `limit` bytes are read.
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

namespace {

// Offset just after the line that starts at `at`.
int AfterLine(const std::uint8_t* buffer, int size, int at) {
  while (at < size && buffer[at] != 0) ++at;
  // A last line without a NUL gives size + 1, so callers that walk the buffer must test against
  // size before reading.
  return at + 1;
}

}  // namespace

int CmdGo(TForm1& f, char* args) {
  GotoLabel(f, args);
  return kGoOn;
}

// Returns true only once the new script is loaded. The depth rises last, so a failed load leaves
// the stack as it was.
bool CallScript(TForm1& f, std::string name) {
  ScriptSaved& s = f.script.saved;
  // The stack has nine entries: a deeper call is refused and the caller goes on.
  if (s.call_depth >= kCallStackDepth) {
    ReportFault(f,
                "call refused: " + std::to_string(kCallStackDepth) + " calls are running already");
    return false;
  }
  CallStackEntry& entry = s.call_stack[s.call_depth];
  // The slot is filled before the load is tried, so its old content is kept for putting back on
  // failure.
  const CallStackEntry saved = entry;
  entry.script = s.current_script_name;
  entry.offset = s.read_offset;
  if (!name.empty() && name[0] == '$') {
    // `$3` takes the script name from string 3; a `$` without a digit after it uses string 0.
    const int n = name.size() > 1 && name[1] >= '0' && name[1] <= '9' ? name[1] - '0' : 0;
    name = std::string(f.vars.String(n));
  }
  if (!LoadScript(f, name, kTargetScript)) {
    entry = saved;
    return false;
  }
  s.current_script_name = ScriptNameField(name);
  ResetRunner(f);
  ++s.call_depth;
  return true;
}

int CmdCall(TForm1& f, char* args) {
  const CallTarget target = SplitCallTarget(args, kCallArgumentLimit);
  CallScript(f, target.name);
  if (target.has_label) GotoLabel(f, target.label);
  return kYield;
}

// False means only that no caller was on the stack. A failed reload still returns true with the
// entry already popped. With keep_name the caller's code resumes under the current script name.
bool ReturnFromCall(TForm1& f, bool keep_name) {
  ScriptSaved& s = f.script.saved;
  if (s.call_depth <= 0) return false;
  --s.call_depth;
  const CallStackEntry entry = s.call_stack[s.call_depth];
  // A caller that cannot be loaded again leaves the running script where it is.
  if (!LoadScript(f, entry.script, kTargetScript)) return true;
  if (!keep_name) s.current_script_name = entry.script;
  s.read_offset = entry.offset;
  s.fetch = true;
  return true;
}

int CmdEnd(TForm1& f, char*) {
  if (!ReturnFromCall(f, false)) EndReplay(f, ReplayEnd::kScriptEnd);
  return kYield;
}

int CmdChain(TForm1& f, char* args) {
  const CallTarget target = SplitCallTarget(args, kChainArgumentLimit);
  // With the callers forgotten, a later `end` in the chained script goes to EndReplay instead of
  // returning.
  f.script.saved.call_depth = 0;
  f.script.saved.current_script_name = ScriptNameField(target.name);
  ResetRunner(f);
  LoadScript(f, target.name, kTargetScript);
  if (target.has_label) GotoLabel(f, target.label);
  return kYield;
}

int CmdCalc(TForm1& f, char* args) {
  RunAssignments(f, args);
  return kGoOn;
}

// In `@if (V001=1) @go x` a true condition moves `@go x` to the start of the line and asks the
// runner to run it again. A rest without a command marker is taken as a label. A false condition
// just yields.
int CmdIf(TForm1& f, char* args) {
  if (!EvaluateScriptCondition(f, args)) return kYield;
  char* line = f.script.saved.line.data();
  const char* close =
      static_cast<const char*>(std::memchr(line, ')', strnlen(line, kIfSearchLimit)));
  if (close == nullptr) return kYield;
  const char* rest = close + 1;
  while (*rest == ' ' || *rest == '\t') ++rest;
  if (*rest == '@' || *rest == '*' || *rest == '!') {
    const std::size_t length = std::strlen(rest);
    // Only a rest that fits the 199 bytes is run; a longer one is dropped.
    if (length > kIfSearchLimit - 1) return kYield;
    // Source and target overlap in the same buffer, which memmove allows and memcpy does not; the
    // extra byte carries the NUL.
    std::memmove(line, rest, length + 1);
    return kRerun;
  }
  GotoLabel(f, rest);
  return kYield;
}

// Counts lines that begin with `{` from zero and returns the offset after the chosen one. With v =
// 1 the first such line raises seen to 1 and the second matches. A v beyond the last block lands
// after the block end, and a negative v leaves the offset unchanged.
int ComputedJumpTarget(const std::uint8_t* buffer, int size, int from, int v) {
  if (v < 0) return from;
  const int end_line = SkipToBlockEnd(buffer, size, from);
  // Without a block end, the search runs to the end of the script.
  const int end = end_line == kNotFound ? size : AfterLine(buffer, size, end_line);
  int seen = 0;
  for (int at = from; at < size && at < end; at = AfterLine(buffer, size, at)) {
    if (buffer[at] != '{') continue;
    if (seen++ == v) return AfterLine(buffer, size, at);
  }
  return end;
}

int CmdCjmp(TForm1& f, char* args) {
  // Without an argument, the selector is the system variable instead of an expression.
  const int v = *args != '\0' ? EvaluateScriptExpression(f, args) : f.vars.S[sys::kNameChanged];
  f.script.saved.read_offset = ComputedJumpTarget(
      f.script.script_buffer.data(), f.script.saved.script_size, f.script.saved.read_offset, v);
  f.script.saved.fetch = true;
  return kGoOn;
}

int CmdSleep(TForm1& f, char* args) {
  if (f.script.skip_mode != 0 || AutoSpeed(f) != 0) return kGoOn;
  // Integer division: 300 gives 10 passes, 29 gives 0.
  const int passes = ReadLenientNumber(args) / 30;
  // A pause too short to count holds the runner until the next click.
  f.script.runner_hold = passes == 0 ? -1 : passes;
  return kYield;
}

int CmdWaitVoiceEnd(TForm1& f, char*) {
  // Without a sound device no wait is set, though the command still yields.
  if (f.sound.device_present) f.script.voice_wait = true;
  return kYield;
}

void StopSkip(TForm1& f) {
  f.vars.S[sys::kSkipIndicator] = 0;
  f.vars.S[sys::kAutoIndicator] = 0;
  f.script.skip_mode = 0;
}

// When not forced, this does nothing unless BreakonSelect is on. Unlike StopSkip alone, it also
// clears the auto speed.
void BreakSkipAndAuto(TForm1& f, bool forced) {
  if (!f.settings.BreakonSelect && !forced) return;
  StopSkip(f);
  f.vars.S[sys::kAutoSpeed] = 0;
}

int CmdBreak(TForm1& f, char*) {
  StopSkip(f);
  BreakSkipAndAuto(f, true);
  return kYield;
}

// Any other origin does nothing, so `exit` outside a replay merely yields.
void EndReplay(TForm1& f, ReplayEnd how) {
  if (f.replay.origin == kReplayFromViewer) {
    f.screen_table.ForMode(kScreenViewer).EndReplay(f, how);
  } else if (f.replay.origin == kReplayFromRecollection) {
    f.screen_table.ForMode(kScreenRecollection).EndReplay(f, how);
  }
}

int CmdExit(TForm1& f, char*) {
  EndReplay(f, ReplayEnd::kScriptEnd);
  return kYield;
}

}  // namespace tsumugi
