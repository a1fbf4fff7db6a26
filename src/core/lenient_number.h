#pragma once
// Numbers in script arguments are read leniently: leading blanks skipped, an optional sign,
// digits up to the first other character; no digits read as 0.

#include <cstdint>
#include <string_view>

namespace tsumugi {

// Parses at the start of `text`; `consumed` (when given) receives the bytes read.
std::int32_t ReadLenientNumber(std::string_view text, std::size_t* consumed = nullptr);

}  // namespace tsumugi
