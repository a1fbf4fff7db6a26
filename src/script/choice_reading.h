#pragma once
// Reading the alternatives of `@select` and `@clickmap`, the areas of a click map and the case
// that `@switch` takes, from NUL-terminated Shift-JIS lines. Pure over the buffers: conditions
// and string variables come from the caller.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "script/choice_state.h"

namespace tsumugi {

struct ChoiceLineContext {
  // A condition as `@if` takes it, starting at its `(`.
  std::function<bool(std::string_view)> condition;
  std::function<std::string(int)> string_variable;
};

// Reads up to 32 `{` lines from `from` until the first `}` line: entries 1..count get their
// text and body, entry 0 the offset of the `}` line (the buffer's size when there is none).
// Returns the count.
int ReadSelectAlternatives(const std::uint8_t* buffer, int size, int from,
                           const ChoiceLineContext& context, ChoiceState& choice);

// Fills the areas of section `name` of the `map` data script into entries 1..count. False when
// the data has no such section; the table is then left alone.
bool ReadClickMapAreas(const std::uint8_t* data, int size, std::string_view name,
                       ChoiceState& choice);

// Gives the areas read by ReadClickMapAreas their `{` lines: bodies, label texts, conditions
// and the timed choice. Areas without a `{` line cannot be chosen.
void ReadClickMapAlternatives(const std::uint8_t* buffer, int size, int from,
                              const ChoiceLineContext& context, ChoiceState& choice);

// The read offset `@switch` continues at: after the first case that holds, else the end line.
// An empty name takes the plain `{` and `}` lines, another the `{:name` and `}:name` lines.
int SwitchTarget(const std::uint8_t* buffer, int size, int from, std::string_view name,
                 const std::function<bool(std::string_view)>& condition);

}  // namespace tsumugi
