#pragma once
// The expression language as the runner and the commands use it on the engine's variables.

#include <cstdint>
#include <string_view>

namespace tsumugi {

class TForm1;

// A malformed variable index shows the conversion error box naming the line and sets
// `*failed`: the caller drops the rest of the line.
std::int32_t EvaluateScriptExpression(TForm1& f, std::string_view text, bool* failed = nullptr);
bool EvaluateScriptCondition(TForm1& f, std::string_view text, bool* failed = nullptr);
// Runs an assignment list; a malformed variable index shows the conversion error box and
// stops the list there.
void RunAssignments(TForm1& f, std::string_view text);

}  // namespace tsumugi
