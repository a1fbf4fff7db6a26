/*
 * Reads a decimal number from the start of a text and reports how far it got, without ever
 * failing.
 */
#include "core/lenient_number.h"

namespace tsumugi {

std::int32_t ReadLenientNumber(std::string_view text, std::size_t* consumed) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::uint32_t value = 0;
  const std::size_t digits_start = i;
  // Unsigned arithmetic makes overflow well defined: 4294967297 reads as 1.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10u + static_cast<std::uint32_t>(text[i++] - '0');
  }
  // Blanks or a sign without digits consume nothing, so "-x" reports 0 bytes, not 1.
  if (i == digits_start) {
    if (consumed != nullptr) *consumed = 0;
    return 0;
  }
  if (consumed != nullptr) *consumed = i;
  // Wrap-around like the 32-bit arithmetic the scripts were written for.
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

}  // namespace tsumugi
