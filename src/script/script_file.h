#pragma once
// A loose script file as an author keeps it: UTF-8 or Shift-JIS, CR LF or LF line ends. The
// editor shows its lines in UTF-8 and writes them back in the form the file had.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

enum class TextEncoding : std::uint8_t { kUtf8, kShiftJis };

struct ScriptFileForm {
  TextEncoding encoding = TextEncoding::kUtf8;
  bool crlf = false;           // the first line end was CR LF
  bool bom = false;            // UTF-8 with a byte-order mark
  bool final_line_end = true;  // the last line ends with a line end

  bool operator==(const ScriptFileForm&) const = default;
};

struct ScriptFileText {
  ScriptFileForm form;
  std::vector<std::string> lines;  // UTF-8, without line ends
};

// Valid UTF-8 is read as UTF-8, anything else as Shift-JIS.
ScriptFileText DecodeScriptFile(std::string_view bytes);

// The file's lines as the script buffer holds them: Shift-JIS, each ended by a NUL. Nothing
// when a UTF-8 line has a character without a Shift-JIS form.
std::optional<std::string> ScriptBufferFromFile(std::string_view bytes);

struct ScriptEncodeError {
  int line = 0;  // 1-based
};

// The bytes of the file for `lines` in `form`. Every character must have a Shift-JIS form,
// since the runner reads Shift-JIS whatever the file holds; the first line with one that has
// none fails.
std::optional<std::string> EncodeScriptFile(const std::vector<std::string>& lines,
                                            const ScriptFileForm& form,
                                            ScriptEncodeError* error = nullptr);

}  // namespace tsumugi
