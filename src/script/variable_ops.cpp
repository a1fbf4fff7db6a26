/*
 * Writes one read mark or string variable, with range checks that turn a bad number into no
 * change.
 */
#include "script/variable_ops.h"

#include <cstddef>
#include <cstdint>

#include "core/shift_jis.h"
#include "core/system_variables.h"
#include "core/text_compare.h"

namespace tsumugi {

void SetReadMark(Variables& variables, int n, bool seen_setting, ReadMarkResult& result) {
  // Clearing first means that an N out of range reports false in every field.
  result = ReadMarkResult{};
  if (n < 0 || n > kLastReadMark) return;
  result.in_range = true;
  result.read_before = variables.read_marks.Test(n);
  // A passage already read returns here, so it never stops skipping.
  if (result.read_before) return;
  variables.read_marks.Set(n);
  if (seen_setting) {
    result.stop_skip = true;
    variables.S[sys::kSkipIndicator] = 0;
  }
}

void SetStringVariable(Variables& variables, int n, std::string_view text) {
  if (n < 0 || n >= static_cast<int>(variables.strings.size())) return;
  text = text.substr(0, text.find('\0'));
  // Never keep half of a two-byte character: it would swallow the byte typed after it.
  std::size_t length = 0;
  while (length < text.size()) {
    const std::size_t width = IsSjisLead(static_cast<std::uint8_t>(text[length])) ? 2 : 1;
    // After 62 bytes a two-byte character would need 64, over the limit of 63, so the text stops
    // at 62. The second test drops a lone lead byte at the end.
    if (length + width > kStringVariableSize - 1 || length + width > text.size()) break;
    length += width;
  }
  variables.SetString(n, text.substr(0, length));
}

}  // namespace tsumugi
