#pragma once
// Shift-JIS (Windows code page 932) is the engine's own text; UTF-8 lives only at the edges.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tsumugi {

// Converts Shift-JIS bytes to UTF-8. Bytes that form no character become U+FFFD.
std::string SjisToUtf8(std::string_view sjis);

struct EncodingError {
  std::size_t offset = 0;  // byte offset of the first character that has no Shift-JIS form
};

// Converts UTF-8 to Shift-JIS; fails on the first character without a Shift-JIS form
// (or on malformed UTF-8), telling where it is.
std::optional<std::string> Utf8ToSjis(std::string_view utf8, EncodingError* error = nullptr);

}  // namespace tsumugi
