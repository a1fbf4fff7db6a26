#pragma once
// Script members hold Shift-JIS lines each ended by one NUL; authors write UTF-8 text files.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tsumugi {

struct ScriptTextError {
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in characters
  std::string reason;
};

// Converts UTF-8 text to script lines: a leading BOM is dropped, LF, CRLF and lone CR end
// lines, every line (the last one too) ends with a NUL. Fails on malformed UTF-8, a NUL
// character, or a character without a Shift-JIS form, telling where.
std::optional<std::string> ScriptFromUtf8(std::string_view utf8, ScriptTextError* error = nullptr);

// Converts script lines back to UTF-8 text with LF line ends. Bytes that form no Shift-JIS
// character become U+FFFD; `unreadable`, when given, receives how many did.
std::string ScriptToUtf8(std::string_view script, std::size_t* unreadable = nullptr);

}  // namespace tsumugi
