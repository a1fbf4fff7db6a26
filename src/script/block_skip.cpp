/*
 * Scans NUL-separated script lines for block marks and returns the offset of the brace itself, not
 * of the text after it. A negative start counts as 0.
 */
#include "script/block_skip.h"

#include <cstring>

#include "core/text_compare.h"
#include "script/script_state.h"

namespace tsumugi {
namespace {

std::string_view LineAt(const std::uint8_t* buffer, int size, int at) {
  const auto* start = reinterpret_cast<const char*>(buffer + at);
  const void* nul = std::memchr(start, 0, static_cast<std::size_t>(size - at));
  const std::size_t length =
      nul != nullptr ? static_cast<const char*>(nul) - start : static_cast<std::size_t>(size - at);
  return std::string_view(start, length);
}

}  // namespace

int SkipToBlockEnd(const std::uint8_t* buffer, int size, int from) {
  for (int p = from < 0 ? 0 : from; p < size; ++p) {
    // Looks at the byte before p, even one before `from`, so a start in mid-line is not taken for
    // a line start.
    if (buffer[p] == '}' && (p == 0 || buffer[p - 1] == 0)) return p;
  }
  return kNotFound;
}

int SkipNamedBlock(const std::uint8_t* buffer, int size, int from, std::string_view name) {
  // The bound p + 1 < size keeps p + 2 at most at size, where LineAt yields an empty view.
  for (int p = from < 0 ? 0 : from; p + 1 < size; ++p) {
    if (buffer[p] == '}' && buffer[p + 1] == ':' &&
        EqualsNoCase(LineAt(buffer, size, p + 2), name)) {
      return p;
    }
  }
  return kNotFound;
}

int FindNextBlockStart(const std::uint8_t* buffer, int size, int from, std::string_view name) {
  for (int p = from < 0 ? 0 : from; p + 1 < size; ++p) {
    if (buffer[p] == '{' && buffer[p + 1] == ':' &&
        StartsWithNoCase(LineAt(buffer, size, p + 2), name)) {
      return p;
    }
  }
  return kNotFound;
}

}  // namespace tsumugi
