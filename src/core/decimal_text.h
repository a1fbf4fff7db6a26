#pragma once
// Decimal numbers as scripts and settings write them.

#include <string_view>

namespace tsumugi {

enum class DecimalStatus { kOk, kNotANumber, kOutOfRange };

// An optional sign and at least one digit, fitting 32 bits. Blanks (space, tab, CR) around
// the number are forgiven because they are invisible where people type them.
DecimalStatus ParseDecimal(std::string_view text, int& out);

}  // namespace tsumugi
