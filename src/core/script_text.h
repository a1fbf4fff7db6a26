#pragma once
// Reading the text of a loaded script: its lines are NUL-terminated Shift-JIS, and its
// arguments and data lines carry blanks around them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tsumugi {

// A script converted with CR-LF line ends may keep the CR, so it counts as a blank.
inline std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Calls `visit(line_number, line)` for each line from 1, without its NUL or a trailing CR;
// stops early when `visit` returns false.
template <typename Visit>
void ForEachScriptLine(const std::uint8_t* data, std::size_t size, Visit visit) {
  const char* text = reinterpret_cast<const char*>(data);
  std::size_t offset = 0;
  for (int line_number = 1; offset < size; ++line_number) {
    const void* nul = std::memchr(text + offset, 0, size - offset);
    const std::size_t end =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
    std::string_view line(text + offset, end - offset);
    offset = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!visit(line_number, line)) return;
  }
}

}  // namespace tsumugi
