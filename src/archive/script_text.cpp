/*
 * Converts scripts between UTF-8 text with ordinary line ends and the stored form, Shift-JIS lines
 * that each end in a NUL. ScriptFromUtf8 drops a byte order mark, unifies line ends, rejects bad
 * characters, encodes, and then swaps line feeds for NULs; errors are placed by line and column in
 * the unified text. ScriptToUtf8 goes the other way and counts replacement characters instead of
 * failing.
 */
#include "archive/script_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/encoding.h"

namespace tsumugi {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Decodes the character at `i` and moves past it; -1 for a malformed, overlong or surrogate
// sequence (then `i` moves one byte).
std::int32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  std::int32_t code = 0;
  std::int32_t minimum = 0;
  // 0xC0 and 0xC1 could only start overlong forms, and a stray continuation byte is no lead, so
  // both end in the -1 branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, code = lead & 0x07, minimum = 0x10000;
  } else {
    return -1;
  }
  // A separate cursor leaves `i` one byte past the lead when the sequence is broken, so a caller
  // can go on from there.
  std::size_t at = i;
  for (int k = 0; k < extra; ++k, ++at) {
    if (at >= text.size()) return -1;
    const auto next = static_cast<unsigned char>(text[at]);
    if ((next & 0xC0) != 0x80) return -1;
    code = code << 6 | (next & 0x3F);
  }
  // The minimum catches overlong forms: E0 80 80 decodes to 0, below 0x800. ED A0 80 gives 0xD800,
  // a surrogate.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  i = at;
  return code;
}

// Where byte `offset` of `text` lies, as 1-based line and character column.
void Locate(std::string_view text, std::size_t offset, ScriptTextError& where) {
  where.line = 1;
  where.column = 1;
  // A character counts as one column whatever its length, so offset 3 after one three-byte
  // character is column 2.
  for (std::size_t i = 0; i < offset && i < text.size();) {
    if (text[i] == '\n') {
      ++where.line, where.column = 1, ++i;
    } else {
      DecodeUtf8(text, i);
      ++where.column;
    }
  }
}

bool Fail(ScriptTextError* error, std::string_view text, std::size_t offset, std::string reason) {
  if (error != nullptr) {
    Locate(text, offset, *error);
    error->reason = std::move(reason);
  }
  return false;
}

// One '\n' for every LF, CRLF or lone CR.
std::string UnifyLineEnds(std::string_view text) {
  std::string unified;
  unified.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      unified += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      unified += text[i];
    }
  }
  return unified;
}

bool CheckCharacters(std::string_view text, ScriptTextError* error) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const std::int32_t code = DecodeUtf8(text, i);
    if (code < 0) return Fail(error, text, start, "malformed UTF-8");
    // A NUL marks a line end in the stored form, so one in the text would split a line.
    if (code == 0) return Fail(error, text, start, "a NUL character cannot be part of a script");
  }
  return true;
}

std::string DescribeCharacter(std::string_view text, std::size_t offset) {
  std::size_t end = offset;
  const std::int32_t code = DecodeUtf8(text, end);
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
  std::string description = "'";
  description.append(text.substr(offset, end - offset));
  description.append("' (").append(number).append(")");
  return description;
}

}  // namespace

std::optional<std::string> ScriptFromUtf8(std::string_view utf8, ScriptTextError* error) {
  if (utf8.substr(0, kBom.size()) == kBom) utf8.remove_prefix(kBom.size());
  const std::string text = UnifyLineEnds(utf8);
  if (!CheckCharacters(text, error)) return std::nullopt;
  EncodingError encoding;
  std::optional<std::string> sjis = Utf8ToSjis(text, &encoding);
  if (!sjis) {
    Fail(error, text, encoding.offset,
         DescribeCharacter(text, encoding.offset) + " has no Shift-JIS form");
    return std::nullopt;
  }
  // 0x0A is never the trail byte of a two-byte character, so every one is a line end.
  for (char& c : *sjis) {
    if (c == '\n') c = '\0';
  }
  // Ends the last line as well: the text a, LF, b is stored as a, NUL, b, NUL. An empty script
  // stays empty.
  if (!sjis->empty() && sjis->back() != '\0') *sjis += '\0';
  return sjis;
}

std::string ScriptToUtf8(std::string_view script, std::size_t* unreadable) {
  std::string text;
  std::size_t replaced = 0;
  // Line by line, so that a broken two-byte character cannot swallow a line end.
  while (!script.empty()) {
    // Without a NUL the position is npos, so substr takes all that is left and the loop stops
    // after it; that line gains a line feed too.
    const std::size_t end = script.find('\0');
    const std::string line = SjisToUtf8(script.substr(0, end));
    for (std::size_t at = line.find(kReplacement); at != std::string::npos;
         at = line.find(kReplacement, at + kReplacement.size())) {
      ++replaced;
    }
    text += line;
    text += '\n';
    if (end == std::string_view::npos) break;
    script.remove_prefix(end + 1);
  }
  if (unreadable != nullptr) *unreadable = replaced;
  return text;
}

}  // namespace tsumugi
