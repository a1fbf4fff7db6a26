#pragma once
// Jumps, calls, returns and chains, conditions, pauses and the assignment command.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tsumugi {

class TForm1;
enum class ReplayEnd;  // engine/form.h brings its values

// The script and label of `@call` and `@chain`.
struct CallTarget {
  std::string name;
  std::string label;
  bool has_label = false;
};
inline constexpr std::size_t kCallArgumentLimit = 100;
inline constexpr std::size_t kChainArgumentLimit = 128;
// `@if` looks this far into its line for the `)`, and runs only a command shorter than it.
inline constexpr std::size_t kIfSearchLimit = 200;

// Cuts a call argument at the first blank or `:` from its second character on, looking no
// further than `limit` bytes; the text after a `:` is the label.
CallTarget SplitCallTarget(const char* args, std::size_t limit);

int CmdGo(TForm1& f, char* args);
int CmdCall(TForm1& f, char* args);
int CmdEnd(TForm1& f, char* args);
int CmdChain(TForm1& f, char* args);
int CmdCalc(TForm1& f, char* args);
int CmdIf(TForm1& f, char* args);
int CmdCjmp(TForm1& f, char* args);
int CmdSleep(TForm1& f, char* args);
int CmdWaitVoiceEnd(TForm1& f, char* args);
int CmdBreak(TForm1& f, char* args);
// `@exit` and `@vend`: the end of a replay, whatever the call depth.
int CmdExit(TForm1& f, char* args);

// Ends the running replay the way its screen registered; nothing outside a replay.
void EndReplay(TForm1& f, ReplayEnd how);

// Turns skip mode off and clears the quick buttons' skip and auto marks.
void StopSkip(TForm1& f);
// Before choices (not forced) and on `@break` (forced): stops skip and auto mode when the
// BreakonSelect setting asks for it or when forced.
void BreakSkipAndAuto(TForm1& f, bool forced);

// Where `@cjmp` goes for case `v`: the offset after the v-th `{` line from `from`, or after the
// first `}` line when the cases run out first; `from` itself for a negative v.
int ComputedJumpTarget(const std::uint8_t* buffer, int size, int from, int v);

// Calls a script as `@call` does: the caller's name and read offset go on the call stack and
// the script (or string variable n for `$n`) is loaded. False when the stack is full or the
// script cannot be loaded; then nothing changed.
bool CallScript(TForm1& f, std::string name);

// Returns from a called script when the running one has ended; false when the call stack
// is empty. `keep_name` keeps the current script name (the end of a script does).
bool ReturnFromCall(TForm1& f, bool keep_name);

}  // namespace tsumugi
