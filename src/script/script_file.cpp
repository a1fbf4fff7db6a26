/*
 * Converts scripts between file bytes, UTF-8 lines for editing and the NUL-ended Shift-JIS lines
 * the runner reads. Both readers start with SplitFile, which settles the encoding, the byte-order
 * mark and the line ends. The form it records must travel with the decoded lines, because
 * EncodeScriptFile rebuilds the file from the two together.
 */
#include "script/script_file.h"

#include <cstdint>

#include "platform/encoding.h"

namespace tsumugi {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    std::uint32_t code = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // Leads C0 and C1 could only begin overlong forms of ASCII, so they fail along with stray
    // continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, code = lead & 0x1Fu, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, code = lead & 0x0Fu, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, code = lead & 0x07u, minimum = 0x10000;
    } else {
      return false;
    }
    // Checked before the loop, so a sequence cut off by the end of the text is never read past it.
    if (text.size() - i - 1 < static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3Fu);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. F4 90 80 80 gives
    // 0x110000 and fails the upper bound.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// The lines are views into the bytes given to SplitFile and are valid only as long as those are.
struct RawLines {
  ScriptFileForm form;
  std::vector<std::string_view> lines;  // in the file's encoding
};

RawLines SplitFile(std::string_view bytes) {
  RawLines raw;
  raw.form.encoding = IsValidUtf8(bytes) ? TextEncoding::kUtf8 : TextEncoding::kShiftJis;
  if (raw.form.encoding == TextEncoding::kUtf8 && bytes.starts_with(kBom)) {
    raw.form.bom = true;
    bytes.remove_prefix(kBom.size());
  }
  const std::size_t first_end = bytes.find('\n');
  // The first line end decides for the whole file, so one with mixed line ends is written back
  // with a single kind.
  raw.form.crlf =
      first_end != std::string_view::npos && first_end > 0 && bytes[first_end - 1] == '\r';
  raw.form.final_line_end = bytes.empty() || bytes.back() == '\n';
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    raw.lines.push_back(line);
    // "a\nb" leaves here after b, while "a\nb\n" empties bytes and ends the loop. Both give two
    // lines, and final_line_end alone tells them apart.
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return raw;
}

}  // namespace

ScriptFileText DecodeScriptFile(std::string_view bytes) {
  const RawLines raw = SplitFile(bytes);
  ScriptFileText text{raw.form, {}};
  text.lines.reserve(raw.lines.size());
  for (std::string_view line : raw.lines) {
    text.lines.push_back(raw.form.encoding == TextEncoding::kUtf8 ? std::string(line)
                                                                  : SjisToUtf8(line));
  }
  return text;
}

std::optional<std::string> ScriptBufferFromFile(std::string_view bytes) {
  const RawLines raw = SplitFile(bytes);
  std::string buffer;
  // The extra byte is for the NUL of a last line that had no line end.
  buffer.reserve(bytes.size() + 1);
  for (std::string_view line : raw.lines) {
    if (raw.form.encoding == TextEncoding::kUtf8) {
      std::optional<std::string> sjis = Utf8ToSjis(line);
      if (!sjis) return std::nullopt;
      buffer += *sjis;
    } else {
      buffer += line;
    }
    buffer += '\0';
  }
  return buffer;
}

std::optional<std::string> EncodeScriptFile(const std::vector<std::string>& lines,
                                            const ScriptFileForm& form, ScriptEncodeError* error) {
  std::string out;
  if (form.encoding == TextEncoding::kUtf8 && form.bom) out += kBom;
  const std::string_view line_end = form.crlf ? "\r\n" : "\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::optional<std::string> sjis = Utf8ToSjis(lines[i]);
    if (!sjis) {
      if (error != nullptr) error->line = static_cast<int>(i) + 1;
      return std::nullopt;
    }
    out += form.encoding == TextEncoding::kUtf8 ? lines[i] : *sjis;
    // Without final_line_end the last line is written bare, so "a\nb" does not grow by a line end.
    if (i + 1 < lines.size() || form.final_line_end) out += line_end;
  }
  return out;
}

}  // namespace tsumugi
