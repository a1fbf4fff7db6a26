/*
 * Evaluates script text on the engine's variables by building a new context for each call, running
 * the text with it and then showing any error left in it, so no error carries over to the next
 * call.
 */
#include "script/script_values.h"

#include "engine/form.h"
#include "platform/encoding.h"
#include "script/expression.h"

namespace tsumugi {
namespace {

ExpressionContext ContextOf(TForm1& f) {
  // The lambdas hold the form by reference, so a context must not outlive it.
  return ExpressionContext{f.vars, [&f] { return NextRandom(f); },
                           [&f](int) { NotifyMenuStateChanged(f); }, std::nullopt};
}

// A malformed variable index stops the line; the player sees the conversion error with the
// line it came from, and the engine keeps running.
void ReportConversionError(TForm1& f, const ExpressionContext& ctx, bool* failed = nullptr) {
  // Written on success too, so a caller can reuse one flag for several calls.
  if (failed != nullptr) *failed = ctx.error.has_value();
  if (!ctx.error) return;
  const std::string line = SjisToUtf8(f.script.saved.line.data());
  f.platform.ShowMessageBox(ConversionErrorMessage(*ctx.error) + "\n\n" + line,
                            SjisToUtf8(f.config.TITLE), MessageBoxKind::kError);
}

}  // namespace

// A value comes back even after an error, so only the flag tells the caller whether to use it.
std::int32_t EvaluateScriptExpression(TForm1& f, std::string_view text, bool* failed) {
  ExpressionContext ctx = ContextOf(f);
  const std::int32_t value = EvaluateExpression(text, ctx);
  ReportConversionError(f, ctx, failed);
  return value;
}

bool EvaluateScriptCondition(TForm1& f, std::string_view text, bool* failed) {
  ExpressionContext ctx = ContextOf(f);
  const bool result = EvaluateCondition(text, ctx);
  ReportConversionError(f, ctx, failed);
  return result;
}

void RunAssignments(TForm1& f, std::string_view text) {
  ExpressionContext ctx = ContextOf(f);
  ExecuteAssignments(text, ctx);
  ReportConversionError(f, ctx);
}

}  // namespace tsumugi
