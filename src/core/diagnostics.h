#pragma once
// Script faults that players never see (an unknown command, a missing picture, sound, label or
// script, a refused call, a choice with nothing to choose) told to authors on standard error,
// each once, with the script and line where it happened.

#include <set>
#include <string>
#include <string_view>

namespace tsumugi {

class EngineCore;

struct Diagnostics {
  bool enabled = false;  // --verbose, and always in the headless runner
  std::set<std::string> told;
};

// "tsumugi: SCRIPT:LINE: message" on standard error, once per place and message; nothing
// unless diagnostics are on. `message` is UTF-8.
void ReportFault(EngineCore& f, std::string_view message);

// "no KIND 'NAME'" for a name (Shift-JIS, as the script wrote it) that nothing holds.
void ReportMissing(EngineCore& f, std::string_view kind, std::string_view name_sjis);

}  // namespace tsumugi
