/*
 * Parses the text side of choices: which alternatives exist, where their bodies start and which
 * areas of a picture they belong to. A click map takes two passes over the same table:
 * ReadClickMapAreas sets count and shapes from the data script, then ReadClickMapAlternatives
 * matches the `{` lines of the running script to them by position. Selects need one pass, and
 * SwitchTarget keeps no table and returns just an offset. Lines are views into the caller's
 * buffer, and offsets count from its start.
 */
#include "script/choice_reading.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "core/lenient_number.h"
#include "core/text_compare.h"
#include "script/script_state.h"

namespace tsumugi {
namespace {

constexpr int kTimedTicksPerUnit = 20;
constexpr std::size_t kAreaNameLimit = 64;

std::string_view LineAt(const std::uint8_t* buffer, int size, int at) {
  const auto* start = reinterpret_cast<const char*>(buffer + at);
  const auto room = static_cast<std::size_t>(size - at);
  const void* nul = std::memchr(start, 0, room);
  return std::string_view(
      start,
      nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : room);
}

// A last line without a NUL gives size + 1, which ends the callers' loops since they run while at
// < size.
int NextLine(const std::uint8_t* buffer, int size, int at) {
  return at + static_cast<int>(LineAt(buffer, size, at).size()) + 1;
}

// The first line at or after `from` (a line start) that begins with `lead`, or kNotFound.
int FindLineStartingWith(const std::uint8_t* buffer, int size, int from, char lead) {
  for (int at = std::max(from, 0); at < size; at = NextLine(buffer, size, at)) {
    if (buffer[at] == static_cast<std::uint8_t>(lead)) return at;
  }
  return kNotFound;
}

// The text after the condition `(...)` of a line, or nothing when there is no `)`.
std::optional<std::string_view> AfterCondition(std::string_view text) {
  const std::size_t close = text.find(')');
  if (close == std::string_view::npos) return std::nullopt;
  return text.substr(close + 1);
}

// Reads a number field and moves past its comma.
int TakeNumber(std::string_view& fields) {
  // Without a comma the whole rest is the field and the view becomes empty, so later calls read
  // from an empty text instead of running past the line.
  const std::size_t comma = fields.find(',');
  const int value = ReadLenientNumber(fields.substr(0, comma));
  fields.remove_prefix(comma == std::string_view::npos ? fields.size() : comma + 1);
  return value;
}

// A character that is no hex digit counts as 0.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

ChoiceEntry ParseArea(std::string_view line) {
  ChoiceEntry area;
  area.defined = true;
  if (!line.empty() && line[0] == '$') {
    area.kind = AreaKind::kColour;
    std::string_view rgb = line.substr(1);
    // Each channel is one hex digit times 16, so `$F80` becomes 0xF08000. PartsColourAt masks
    // picture pixels to the same high four bits, which lets the two be compared for equality.
    // Missing digits count as 0.
    const auto channel = [&](std::size_t i) { return i < rgb.size() ? HexDigit(rgb[i]) * 16 : 0; };
    area.colour = static_cast<std::uint32_t>(channel(0) << 16 | channel(1) << 8 | channel(2));
    const std::size_t comma = line.find(',');
    area.cursor = comma == std::string_view::npos ? 0 : ReadLenientNumber(line.substr(comma + 1));
    return area;
  }
  area.second_source = !line.empty() && line[0] == '#';
  std::string_view fields = line.substr(area.second_source ? 1 : 0);
  const std::size_t comma = fields.find(',');
  area.text = std::string(fields.substr(0, std::min(comma, kAreaNameLimit)));
  fields.remove_prefix(comma == std::string_view::npos ? fields.size() : comma + 1);
  area.left = TakeNumber(fields);
  area.top = TakeNumber(fields);
  area.right = TakeNumber(fields);
  area.bottom = TakeNumber(fields);
  // Corners may come in either order: 120,40,20,90 is stored as left 20, top 40, right 120, bottom
  // 90. The hit tests need left < right and top < bottom.
  if (area.left > area.right) std::swap(area.left, area.right);
  if (area.top > area.bottom) std::swap(area.top, area.bottom);
  if (area.second_source) {
    area.sx1 = TakeNumber(fields);
    area.sy1 = TakeNumber(fields);
    area.sx2 = TakeNumber(fields);
    area.sy2 = TakeNumber(fields);
    // The destination is optional. Left out, the second source is copied to the place it has in
    // the parts picture.
    area.dx = fields.empty() ? area.sx1 : TakeNumber(fields);
    area.dy = fields.empty() ? area.sy1 : TakeNumber(fields);
  }
  // The area's name is not a label; the `{` lines give those.
  area.text.clear();
  return area;
}

}  // namespace

int ReadSelectAlternatives(const std::uint8_t* buffer, int size, int from,
                           const ChoiceLineContext& context, ChoiceState& choice) {
  int count = 0;
  int search = from;
  const int end = FindLineStartingWith(buffer, size, from, '}');
  choice.entries[0] = ChoiceEntry{};
  choice.entries[0].body = end == kNotFound ? size : end;
  while (count < kMaxChoices) {
    const int open = FindLineStartingWith(buffer, size, search, '{');
    if (open == kNotFound || open >= end) break;
    // Moving the search on before any `continue` keeps a dropped alternative from being found
    // again. The same offset, the line after the `{` line, is the body.
    search = NextLine(buffer, size, open);
    std::string_view text = LineAt(buffer, size, open).substr(1);
    ChoiceEntry entry;
    entry.defined = true;
    entry.body = search;
    if (!text.empty() && text[0] == '(') {
      const std::optional<std::string_view> rest = AfterCondition(text);
      // A dropped alternative takes no number: if the second of three fails its condition, the
      // third becomes entry 2. Click maps differ, since their numbers are tied to areas.
      if (!rest || !context.condition(text)) continue;
      text = *rest;
    }
    // The text comes from a string variable, number 0 when no digit follows the `$`. For `{$3`
    // with the brace at offset 100, the text view starts at 101 and the body at 103.
    if (!text.empty() && text[0] == '$') {
      const char digit = text.size() > 1 ? text[1] : '\0';
      entry.text = context.string_variable(digit >= '0' && digit <= '9' ? digit - '0' : 0);
      // The body starts right after `$n`, inside the `{` line; never past its end.
      entry.body = static_cast<int>(text.data() - reinterpret_cast<const char*>(buffer)) +
                   static_cast<int>(std::min<std::size_t>(2, text.size()));
    } else {
      // A literal text of 64 bytes or more drops its alternative, while a text from a string
      // variable is cut to 63 bytes below.
      if (text.size() >= kChoiceTextLimit) continue;
      entry.text = std::string(text);
    }
    if (entry.text.size() >= kChoiceTextLimit) entry.text.resize(kChoiceTextLimit - 1);
    choice.entries[++count] = std::move(entry);
  }
  choice.count = count;
  return count;
}

bool ReadClickMapAreas(const std::uint8_t* data, int size, std::string_view name,
                       ChoiceState& choice) {
  int at = -1;
  const std::string_view all(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
  for (std::size_t colon = all.find(':'); colon != std::string_view::npos;
       colon = all.find(':', colon + 1)) {
    // The first colon followed by the name, without regard to case, opens the section. The name
    // only has to be a prefix, so `room` also meets `:room2` if that comes first.
    if (StartsWithNoCase(all.substr(colon + 1), name)) {
      at = static_cast<int>(colon);
      break;
    }
  }
  if (at < 0) return false;
  at += static_cast<int>(LineAt(data, size, at).size()) + 1;
  if (at >= size) return false;
  // The line below the section name holds the number of areas, held to 0..32 so that entry numbers
  // stay inside the table.
  const int areas = std::clamp(ReadLenientNumber(LineAt(data, size, at)), 0, kMaxChoices);
  at = NextLine(data, size, at);
  int count = 0;
  // Data that ends early leaves count at the number of areas really read.
  while (count < areas && at < size) {
    // The whole entry is replaced, so nothing of an earlier choice's text or body remains.
    choice.entries[++count] = ParseArea(LineAt(data, size, at));
    at = NextLine(data, size, at);
  }
  choice.count = count;
  return true;
}

void ReadClickMapAlternatives(const std::uint8_t* buffer, int size, int from,
                              const ChoiceLineContext& context, ChoiceState& choice) {
  const int end = FindLineStartingWith(buffer, size, from, '}');
  choice.entries[0].body = end == kNotFound ? size : end;
  choice.timed_ticks = 0;
  choice.timed_entry = 0;
  int search = from;
  int i = 0;
  for (; i < kMaxChoices; ++i) {
    const int open = FindLineStartingWith(buffer, size, search, '{');
    if (open == kNotFound || open >= end) break;
    search = NextLine(buffer, size, open);
    // Surplus `{` lines have no area to fill, but the position still advances with them.
    if (i + 1 > choice.count) continue;
    ChoiceEntry& area = choice.entries[i + 1];
    area.body = search;
    std::string_view text = LineAt(buffer, size, open).substr(1);
    if (!text.empty() && text[0] == '(') {
      const std::optional<std::string_view> rest = AfterCondition(text);
      if (!rest || !context.condition(text)) {
        // The area keeps its number although it is closed, so the following `{` lines still meet
        // their own areas.
        area.defined = false;
        continue;
      }
      text = *rest;
    }
    if (!text.empty() && text[0] == '@') {
      // `{@15` gives 15 * 20 = 300 ticks. The entry cannot be clicked, but its body is where the
      // script goes on when the time runs out. If several lines have an `@`, the last one counts.
      choice.timed_ticks = ReadLenientNumber(text.substr(1)) * kTimedTicksPerUnit;
      choice.timed_entry = i + 1;
      area.defined = false;
      continue;
    }
    area.text = std::string(text.substr(0, kChoiceTextLimit - 1));
  }
  // Areas past the last `{` line have no alternative to run.
  for (int n = i + 1; n <= choice.count; ++n) choice.entries[n].defined = false;
}

int SwitchTarget(const std::uint8_t* buffer, int size, int from, std::string_view name,
                 const std::function<bool(std::string_view)>& condition) {
  int end = kNotFound;
  for (int at = std::max(from, 0); at < size; at = NextLine(buffer, size, at)) {
    const std::string_view line = LineAt(buffer, size, at);
    if (line.empty() || line[0] != '}') continue;
    // With an empty name any line that begins with `}` ends the construct, a named one included.
    // With a name, the text after `}:` must equal it in full.
    if (name.empty() || (line.size() > 1 && line[1] == ':' && EqualsNoCase(line.substr(2), name))) {
      end = at;
      break;
    }
  }
  for (int at = std::max(from, 0); at < size && at < end; at = NextLine(buffer, size, at)) {
    std::string_view line = LineAt(buffer, size, at);
    if (line.empty() || line[0] != '{') continue;
    line.remove_prefix(1);
    if (!name.empty()) {
      // The length check comes first because the prefix removed below must lie inside the line.
      if (line.size() < 1 + name.size() || line[0] != ':' ||
          !StartsWithNoCase(line.substr(1), name)) {
        continue;
      }
      line.remove_prefix(1 + name.size());
    }
    // After the name only a condition or the end of the line counts as a case: for the name `a`,
    // `{:ab` leaves `b` and is passed over, though its start matches. A case without a condition
    // is taken at once, so cases after it are never tested.
    if (line.empty() || (line[0] == '(' && condition(line))) return NextLine(buffer, size, at);
  }
  return end;
}

}  // namespace tsumugi
