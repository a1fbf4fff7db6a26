#include "core/decimal_text.h"

#include <cstdint>
#include <limits>

namespace tsumugi {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

DecimalStatus ParseDecimal(std::string_view text, int& out) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return DecimalStatus::kNotANumber;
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
