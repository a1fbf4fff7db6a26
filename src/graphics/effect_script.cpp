// `@effect`: flashes, tints, negatives and window shakes defined in the data script "effect".

#include <algorithm>

#include "archive/archive_index.h"
#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/lenient_number.h"
#include "engine/form.h"
#include "graphics/blend.h"
#include "graphics/command_fields.h"
#include "graphics/effect_loop.h"
#include "graphics/screen_effects.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "script/command_table.h"
#include "script/script_store.h"
#include "script/system_commands.h"

namespace tsumugi {
namespace {

constexpr std::size_t kMaxFields = 201;
constexpr std::size_t kMaxPairs = 100;
constexpr std::size_t kMaxDurations = 99;

// A duration is at least 1 ms, so a zero or negative field still gives a step with a positive
// wait.
int Duration(std::string_view field) { return std::max(1, ReadLenientNumber(field)); }

// Three colour characters as a picture name's colour fill reads them.
std::uint32_t ColourOf(std::string_view characters) {
  return SolidColourOf("S" + std::string(characters)).value_or(0);
}

// Reads code and duration pairs, and stops at the first code that is empty or lacks the F.
// "F00F,100,F00F8,50" gives a fill for 100 ms, then a tint for 50 ms whose weight comes from the
// fifth character.
void AddFlashSteps(const std::vector<std::string>& fields, std::vector<EffectStep>& steps) {
  for (std::size_t pair = 0; pair < kMaxPairs; ++pair) {
    const std::string_view code = FieldAt(fields, 2 * pair);
    if (code.empty() || code[0] != 'F') return;
    EffectStep step;
    step.duration_ms = Duration(FieldAt(fields, 2 * pair + 1));
    // Codes of other lengths show the display as it is.
    if (code.size() == 4 || code.size() == 5) {
      step.kind = code.size() == 4 ? kEffectFill : kEffectTint;
      step.colour = ColourOf(code.substr(1, 3));
      // Only the low byte is kept, so the weight stays within 0..255 and a tint lets at least
      // 1/256 of the display into the blend.
      if (code.size() == 5) step.weight = static_cast<int>(ColourOf(code.substr(4, 1)) & 0xFF);
    }
    steps.push_back(step);
  }
}

// Field 0 is the N code, so durations start at field 1: odd ones show the negative, even ones the
// plain display. "N,80,40,80" gives negative, display, negative.
void AddNegativeSteps(const std::vector<std::string>& fields, std::vector<EffectStep>& steps) {
  for (std::size_t i = 1; i <= kMaxDurations; ++i) {
    const std::string_view field = FieldAt(fields, i);
    if (field.empty()) return;
    EffectStep step;
    step.kind = i % 2 == 1 ? kEffectNegative : kEffectShowDisplay;
    step.duration_ms = Duration(field);
    steps.push_back(step);
  }
}

// One duration serves the whole line, followed by dx and dy pairs up to the first empty dx.
// "S,30,8,0,-8,0" gives two 30 ms steps, 8 to the right and then 8 to the left of the starting
// position, not of each other.
void AddShakeSteps(const std::vector<std::string>& fields, std::vector<EffectStep>& steps) {
  const int duration = Duration(FieldAt(fields, 1));
  for (std::size_t i = 2; !FieldAt(fields, i).empty(); i += 2) {
    EffectStep step;
    step.kind = kEffectMoveWindow;
    step.duration_ms = duration;
    step.dx = ReadLenientNumber(FieldAt(fields, i));
    step.dy = ReadLenientNumber(FieldAt(fields, i + 1));
    steps.push_back(step);
  }
}

std::vector<std::string> DataScriptLines(TForm1& f) {
  std::vector<std::string> lines;
  // The loop has no increment of its own: it relies on ReadDataLine to move the offset past each
  // line.
  for (int offset = 0; offset < f.script.data_size;) {
    lines.emplace_back(ReadDataLine(f, offset));
  }
  return lines;
}

// The inverted copy is made on first use and kept by the caller for the rest of the run, so
// repeated flashes cost one pass over the pixels. This holds because the steps do not draw into
// the display buffer.
void ShowNegative(TForm1& f, Picture& negative, bool& made) {
  if (!made) {
    const Picture& display = f.screens.display;
    negative = display;
    for (std::uint8_t& b : negative.pixels) b = static_cast<std::uint8_t>(255 - b);
    made = true;
  }
  ShowPicture(f, negative);
}

void RunSteps(TForm1& f, const std::vector<EffectStep>& steps) {
  int left = 0;
  int top = 0;
  // The position is read before any step moves the window. Shake offsets are added to it, so they
  // do not accumulate, and the last line puts the window back there.
  f.platform.GetWindowPosition(left, top);
  Picture negative;
  bool negative_made = false;
  Picture fill(kScreenWidth, kScreenHeight);
  RestartFrameClock(f);
  for (const EffectStep& step : steps) {
    // The packed colour holds blue in bits 16 to 23, green in 8 to 15 and red in the low byte;
    // FillPicture takes them in that order.
    const auto b = static_cast<std::uint8_t>(step.colour >> 16);
    const auto g = static_cast<std::uint8_t>(step.colour >> 8);
    const auto r = static_cast<std::uint8_t>(step.colour);
    switch (step.kind) {
      case kEffectMoveWindow:
        f.platform.SetWindowPosition(left + step.dx, top + step.dy);
        break;
      case kEffectShowDisplay:
        ShowPicture(f, f.screens.display);
        break;
      case kEffectFill:
        FillPicture(fill, b, g, r);
        ShowPicture(f, fill);
        break;
      case kEffectTint:
        FillPicture(fill, b, g, r);
        BlendConstant(fill, f.screens.display, f.screens.blend, step.weight);
        ShowPicture(f, f.screens.blend);
        break;
      case kEffectNegative:
        ShowNegative(f, negative, negative_made);
        break;
    }
    WaitFrameSlot(f, step.duration_ms);
  }
  ShowPicture(f, f.screens.display);
  f.platform.SetWindowPosition(left, top);
}

}  // namespace

std::optional<std::vector<std::string>> FindEffectDefinition(const std::vector<std::string>& lines,
                                                             std::string_view name) {
  // The label must equal the whole line apart from case, and the first match wins. A label with
  // nothing under it returns an empty definition, which is different from nullopt for a name that
  // is not there.
  const std::string label = ":" + UpperCaseSjis(name);
  std::size_t i = 0;
  while (i < lines.size() && UpperCaseSjis(lines[i]) != label) ++i;
  if (i == lines.size()) return std::nullopt;
  std::vector<std::string> definition;
  // The definition runs to the next line starting with ":" or the end of the script. Upper-casing
  // here lets the step parser test for capital F, N and S only.
  for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] != ':'); ++i) {
    if (!lines[i].empty()) definition.push_back(UpperCaseSjis(lines[i]));
  }
  return definition;
}

std::vector<EffectStep> ParseEffectSteps(const std::vector<std::string>& definition) {
  std::vector<EffectStep> steps;
  for (const std::string& line : definition) {
    const std::vector<std::string> fields = SplitFields(line, kMaxFields);
    switch (line[0]) {
      case 'F':
        AddFlashSteps(fields, steps);
        break;
      case 'N':
        AddNegativeSteps(fields, steps);
        break;
      case 'S':
        AddShakeSteps(fields, steps);
        break;
      default:
        break;
    }
  }
  // The limit applies to the steps of all lines together, so what is cut is the end of the effect.
  if (steps.size() > kMaxEffectSteps) steps.resize(kMaxEffectSteps);
  return steps;
}

// The effect is skipped only when skip mode and EFX_CUT are both set. Loading must come before the
// search, which reads the script data just loaded. The guards go up after both lookups succeed, so
// the early returns have none to lower. EndEffectLoop leaves abort_request as it is, so a request
// made during the steps is still there when AnswerEffectAbort runs.
int CmdEffect(TForm1& f, char* args) {
  if (f.script.skip_mode != 0 && f.settings.EFX_CUT != 0) return kYield;
  if (!LoadScript(f, "effect", kTargetData)) {
    ReportMissing(f, "script", "effect");
    return kYield;
  }
  const auto definition = FindEffectDefinition(DataScriptLines(f), args);
  if (!definition) {
    ReportMissing(f, "effect", args);
    return kYield;
  }
  BeginEffectLoop(f);
  RunSteps(f, ParseEffectSteps(*definition));
  EndEffectLoop(f);
  AnswerEffectAbort(f);
  return kYield;
}

}  // namespace tsumugi
