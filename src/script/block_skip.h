#pragma once
// Finding the ends and starts of `{ ... }` blocks in a script buffer.

#include <cstdint>
#include <string_view>

namespace tsumugi {

// Offset of the first line at or after `from` that begins with `}`, or kNotFound.
int SkipToBlockEnd(const std::uint8_t* buffer, int size, int from);

// First position at or after `from` where `}:` is followed by `name` up to the end of that
// line (without regard to case), or kNotFound.
int SkipNamedBlock(const std::uint8_t* buffer, int size, int from, std::string_view name);

// First position at or after `from` where `{:` is followed by a text that begins with `name`
// (without regard to case), or kNotFound.
int FindNextBlockStart(const std::uint8_t* buffer, int size, int from, std::string_view name);

}  // namespace tsumugi
