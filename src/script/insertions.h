#pragma once
// The texts the runner types in place of `[?expr]`, `[$n]` and ＄ with a full-width digit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/variables.h"

namespace tsumugi {

// "-12" for -12: the text `[?expr]` types.
std::string DecimalText(std::int32_t value);

// String variable n, or an empty text when n is outside 0..9.
std::string_view StringVariableText(const Variables& variables, std::int64_t n);

struct FullWidthDollar {
  // Bytes the reference covers: ＄ and the character after it (a line's NUL is never taken);
  // 0 when `bytes` does not start with ＄.
  std::size_t length = 0;
  // 0..9 when that character is a full-width digit ０..９, else -1.
  int digit = -1;
};

// Reads ＄ (0x8190) and the character after it at the start of `bytes`.
FullWidthDollar ReadFullWidthDollar(std::string_view bytes);

}  // namespace tsumugi
