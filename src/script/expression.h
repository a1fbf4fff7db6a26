#pragma once
// The scripts' integer expressions (`@calc`, `!` lines, `@cjmp`, `@select`, `[?...]`), the
// conditions of `@if` and the assignment lists. Evaluation runs strictly left to right with no
// precedence; 32-bit arithmetic wraps around.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "script/variables.h"

namespace tsumugi {

// A variable index whose fixed-width digits are not a decimal number (`V0x1`, `Tab12`). The
// runner shows it in an error box and drops the rest of the line.
struct ConversionError {
  std::string text;  // the index as written (Shift-JIS, at most four bytes)
};

// "'<text>' is not a valid integer value", in UTF-8 for the error box.
std::string ConversionErrorMessage(const ConversionError& error);

struct ExpressionContext {
  Variables& variables;
  // The engine's random generator; `Rn` terms take NextRandom() mod n. Unset: `Rn` reads 0.
  std::function<std::uint32_t()> next_random;
  // Called with 0 or 28 after S000 or S028 is assigned, so the menus follow the new value.
  std::function<void(int index)> menu_variable_assigned;
  // Set by the last call when it stopped at a malformed index, cleared by every call.
  std::optional<ConversionError> error;
};

// The value of `text`, which ends at NUL, `!`, `&`, `,`, `;`, `<`, `=`, `>`, `]`, `|` or the end
// of the view. Any other unknown character makes the value 0. A malformed index gives 0 and
// sets ctx.error.
std::int32_t EvaluateExpression(std::string_view text, ExpressionContext& ctx);

// The condition of `@if`: `(expr op expr & expr op expr | ...)`, with op one of = == != < <= >
// >=, joined left to right without precedence. Blanks are dropped and letters upper-cased. A
// malformed index gives false and sets ctx.error.
bool EvaluateCondition(std::string_view text, ExpressionContext& ctx);

// Runs `X000=expr;X001=expr;...` where X is V, S, G (one digit), P (into V[V[n]]), F, E or T
// (four digits); flags take only 0 and 1. Blanks, tabs and full-width blanks are ignored and
// letters upper-cased. A malformed index stops the list at that statement and sets ctx.error.
void ExecuteAssignments(std::string_view text, ExpressionContext& ctx);

}  // namespace tsumugi
