#include "shell/scenario_steps.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_compare.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "platform/encoding.h"
#include "script/choices.h"
#include "script/expression.h"

namespace tsumugi {
namespace {

using Status = ScenarioVerdict::Status;

ScenarioVerdict Pending(std::string reason) { return {Status::kPending, std::move(reason)}; }
ScenarioVerdict Failed(std::string reason) { return {Status::kFailed, std::move(reason)}; }

// A choice the player could click now: drawn, nothing in front of it, and the last click
// done with.
bool ChoiceWaits(TForm1& f) {
  return f.choice.kind != kChoiceNone && !f.guards.modal_lock && !f.guards.effect_loop &&
         f.guards.click_guard == 0 && f.saved.screen_mode == kScreenStory &&
         OpenOverlay(f, {Overlay::kQuestion, Overlay::kConfigScreen, Overlay::kBacklog}) == nullptr;
}

// Click-map areas that light up are named with a leading `*` or `#`; authors write the name.
std::string Caption(const ChoiceEntry& entry) {
  std::string_view text = entry.text;
  if (!text.empty() && (text[0] == '*' || text[0] == '#')) text.remove_prefix(1);
  return SjisToUtf8(text);
}

std::string Captions(const TForm1& f) {
  std::string list;
  for (int i = 1; i <= f.choice.count; ++i) {
    if (!list.empty()) list += ", ";
    list += "'" + Caption(f.choice.entries[i]) + "'";
  }
  return list;
}

// What the game is doing, for a wait that has not ended.
std::string GameNow(TForm1& f) {
  std::string now = "the game is in script " + SjisToUtf8(f.script.saved.current_script_name);
  if (ChoiceWaits(f)) return now + " and shows a choice of " + Captions(f);
  if (f.ui.question_state != 0) return now + " and asks a yes/no question";
  if (IsPageWait(f.script.saved.wait_state)) {
    return now + " and waits for a click at the end of a page";
  }
  if (f.script.saved.wait_state == kWaitLine) {
    return now + " and waits for a click at the end of a line";
  }
  return now;
}

ScenarioVerdict WaitPage(TForm1& f, ScenarioStep& step) {
  // A page already waiting when the line is reached does not count: the wait is for the next.
  if (!step.mark) step.mark = f.script.page_ends;
  if (f.script.page_ends > *step.mark && IsPageWait(f.script.saved.wait_state)) return {};
  return Pending("no new page has stopped for a click; " + GameNow(f));
}

ScenarioVerdict Choose(TForm1& f, const ScenarioStep& step) {
  if (!ChoiceWaits(f)) return Pending("no choice is shown; " + GameNow(f));
  for (int i = 1; i <= f.choice.count; ++i) {
    if (Caption(f.choice.entries[i]) != step.text) continue;
    const std::optional<PlatePosition> point = ChoiceEntryPoint(f, i);
    if (!point) {
      return Failed("the entry '" + step.text +
                    "' has no plate or area the pointer can reach (are the choice plates "
                    "missing?)");
    }
    return {Status::kDone, {}, point->left, point->top};
  }
  return Pending("the choice shown offers " + Captions(f) + ", not '" + step.text + "'");
}

// Shift-JIS, upper case, blanks dropped: as the runner reads conditions.
std::string Normalised(std::string_view sjis) {
  std::string out = UpperCaseSjis(sjis);
  std::erase_if(out, [](char c) { return c == ' ' || c == '\t'; });
  return out;
}

// Whether a `script=NAME` or `script!=NAME` term holds; nothing for any other term.
std::optional<bool> ScriptTerm(std::string_view term, std::string_view script) {
  for (const std::string_view op : {"SCRIPT!=", "SCRIPT==", "SCRIPT="}) {
    if (term.starts_with(op)) {
      return EqualsNoCase(term.substr(op.size()), script) != (op == "SCRIPT!=");
    }
  }
  return std::nullopt;
}

// The script terms become `1=1` or `1=0`, so that the rest is the script's own condition.
std::string ReplaceScriptTerms(std::string_view condition, std::string_view script) {
  std::string out;
  while (true) {
    const std::size_t end = condition.find_first_of("&|");
    const std::string_view term = condition.substr(0, end);
    const std::size_t first = std::min(term.find_first_not_of('('), term.size());
    const std::size_t last = std::max(term.find_last_not_of(')') + 1, first);
    if (const std::optional<bool> holds = ScriptTerm(term.substr(first, last - first), script)) {
      out.append(term.substr(0, first)).append(*holds ? "1=1" : "1=0").append(term.substr(last));
    } else {
      out.append(term);
    }
    if (end == std::string_view::npos) return out;
    out += condition[end];
    condition.remove_prefix(end + 1);
  }
}

// "V001 is 2, F010 is 0" for the variables a condition names.
std::string VariableValues(std::string_view condition, Variables& variables) {
  std::string values;
  ExpressionContext ctx{variables, {}, {}, std::nullopt};
  for (std::size_t i = 0; i < condition.size(); ++i) {
    if (std::string_view("VSGFETP").find(condition[i]) == std::string_view::npos) continue;
    if (i > 0 && std::isalpha(static_cast<unsigned char>(condition[i - 1]))) continue;
    std::size_t end = i + 1;
    while (end < condition.size() && std::isdigit(static_cast<unsigned char>(condition[end])))
      ++end;
    if (end == i + 1) continue;
    const std::string_view term = condition.substr(i, end - i);
    const std::int32_t value = EvaluateExpression(term, ctx);
    if (ctx.error) continue;
    if (!values.empty()) values += ", ";
    values += std::string(term) + " is " + std::to_string(value);
    i = end - 1;
  }
  return values;
}

ScenarioVerdict Expect(TForm1& f, const ScenarioStep& step) {
  const std::optional<std::string> sjis = Utf8ToSjis(step.text);
  if (!sjis) return Failed("the condition has a character with no Shift-JIS form");
  const std::string condition = Normalised(*sjis);
  const std::string script = f.script.saved.current_script_name;
  // Random terms read 0 here: checking must not move the game's random numbers.
  ExpressionContext ctx{f.vars, {}, {}, std::nullopt};
  const bool holds = EvaluateCondition(ReplaceScriptTerms(condition, script), ctx);
  if (ctx.error) return Failed(ConversionErrorMessage(*ctx.error));
  if (holds) return {};
  std::string values = VariableValues(condition, f.vars);
  if (condition.find("SCRIPT") != std::string::npos) {
    values += (values.empty() ? "" : ", ") + std::string("script is ") + SjisToUtf8(script);
  }
  return Failed(values.empty() ? "false" : "false: " + values);
}

}  // namespace

ScenarioVerdict CheckScenarioStep(TForm1& f, ScenarioStep& step) {
  switch (step.kind) {
    case ScenarioStep::Kind::kWaitPage:
      return WaitPage(f, step);
    case ScenarioStep::Kind::kWaitChoice:
      return ChoiceWaits(f) ? ScenarioVerdict{} : Pending("no choice is shown; " + GameNow(f));
    case ScenarioStep::Kind::kChoose:
      return Choose(f, step);
    case ScenarioStep::Kind::kExpect:
      return Expect(f, step);
  }
  return {};
}

}  // namespace tsumugi
