/*
 * Parses sign and digits in 64 bits and checks the range at the end, writing `out` only on
 * success, so callers keep their old value after a failure.
 */
#include "core/decimal_text.h"

#include <cstdint>
#include <limits>

#include "core/script_text.h"

namespace tsumugi {

DecimalStatus ParseDecimal(std::string_view text, int& out) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return DecimalStatus::kNotANumber;
  // One above the largest int, since `-2147483648` is valid; past it `value` stops growing, which
  // keeps the 64-bit sum from overflowing.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return DecimalStatus::kNotANumber;
    // Saturate instead of overflowing; the digits after the limit still have to be digits.
    value = value > kLimit ? value : value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return DecimalStatus::kOutOfRange;
  }
  out = static_cast<int>(value);
  return DecimalStatus::kOk;
}

}  // namespace tsumugi
