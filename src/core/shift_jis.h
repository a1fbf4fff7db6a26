#pragma once
// Shift-JIS characters in the engine's byte strings. Two rules say where a two-byte character
// starts, and both are needed:
// - IsSjisLead, the encoding's lead bytes 0x81-0x9F and 0xE0-0xFC, for names, keys, paths and
//   the expression language, so that a trail byte ('\', '/', a letter) is never taken for a
//   character of its own while a half-width katakana (0xA1-0xDF) still is one;
// - StartsTwoByteCharacter, the text engine's rule: every byte of 0x80 or more and the control
//   bytes are read in pairs. Typing, redrawing and measuring text follow it, and the cells of
//   the text page and the backlog (and so the save files) depend on it byte for byte.
// A two-byte character needs its trail byte: a lead byte that ends the text stands alone.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tsumugi {

inline bool IsSjisLead(std::uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

inline bool StartsTwoByteCharacter(std::uint8_t b) { return b >= 0x80 || b < 0x20 || b == 0x7F; }

// Bytes of the character at `at` (inside `text`) by the lead bytes of the encoding.
inline std::size_t SjisCharacterWidth(std::string_view text, std::size_t at) {
  return IsSjisLead(static_cast<std::uint8_t>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Bytes of the character at `at` (inside `text`) by the text engine's rule.
inline std::size_t TextCharacterWidth(std::string_view text, std::size_t at) {
  return StartsTwoByteCharacter(static_cast<std::uint8_t>(text[at])) && at + 1 < text.size() ? 2
                                                                                             : 1;
}

// The longest start of `text` that fits in `limit` bytes without splitting a character.
inline std::string_view WholeSjisCharacters(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + SjisCharacterWidth(text, end);
    if (next > limit) break;
    end = next;
  }
  return text.substr(0, end);
}

// Code of a 1- or 2-byte character: lead byte times 256 plus trail byte, or the single byte.
inline int CharacterCode(const char* bytes, std::size_t width) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  return width == 2 ? lead * 256 + static_cast<std::uint8_t>(bytes[1]) : lead;
}

}  // namespace tsumugi
