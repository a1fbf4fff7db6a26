// Arbitrary script text through the expression language: no input may crash, trap on a
// division or touch memory outside the variables.

#include "script/expression.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/insertions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tsumugi::Variables vars;
  std::uint32_t seed = 7;
  tsumugi::ExpressionContext ctx{vars, [&seed] { return seed = seed * 1103515245u + 12345u; },
                                 nullptr, std::nullopt};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tsumugi::EvaluateExpression(text, ctx);
  tsumugi::EvaluateCondition(text, ctx);
  // Assignments feed later evaluations, so indirect indexes take every kind of value.
  tsumugi::ExecuteAssignments(text, ctx);
  if (ctx.error) tsumugi::ConversionErrorMessage(*ctx.error);
  tsumugi::ReadFullWidthDollar(text);
  return 0;
}
