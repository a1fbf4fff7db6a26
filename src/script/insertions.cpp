/*
 * Produces the texts that references in a text line are replaced with, and measures the full-width
 * dollar reference so the caller can step over it.
 */
#include "script/insertions.h"

#include <charconv>

#include "core/shift_jis.h"

namespace tsumugi {

std::string DecimalText(std::int32_t value) {
  // The longest value, -2147483648, takes 11 characters, so to_chars has room.
  char text[12];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string_view StringVariableText(const Variables& variables, std::int64_t n) {
  if (n < 0 || n >= static_cast<std::int64_t>(variables.strings.size())) return {};
  return variables.String(static_cast<int>(n));
}

FullWidthDollar ReadFullWidthDollar(std::string_view bytes) {
  FullWidthDollar result;
  if (bytes.size() < 2 || bytes[0] != '\x81' || bytes[1] != '\x90') return result;
  std::string_view next = bytes.substr(2);
  next = next.substr(0, next.find('\0'));
  if (next.empty()) {
    result.length = 2;
    return result;
  }
  result.length = 2 + TextCharacterWidth(next, 0);
  // Bytes 82 51, for example, give 0x51 - 0x4F = 2.
  if (next.size() >= 2 && next[0] == '\x82' && next[1] >= '\x4F' && next[1] <= '\x58') {
    result.digit = next[1] - '\x4F';
  }
  return result;
}

}  // namespace tsumugi
