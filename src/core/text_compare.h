#pragma once
// Case-insensitive comparisons of script text: only ASCII letters fold, and the trail byte of a
// two-byte Shift-JIS character is never folded.

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/archive_index.h"  // UpperCaseSjis

namespace tsumugi {

inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// `text` starts with `prefix`, compared without regard to ASCII case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace tsumugi
