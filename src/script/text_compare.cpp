/*
 * Upper-cases and compares script text, changing ASCII letters only.
 */
#include "script/text_compare.h"

namespace tsumugi {

std::string UpperSjis(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The second byte of a Shift-JIS character can have the value of an ASCII letter, so it is
    // skipped. A lead byte at the very end just ends the loop.
    if (IsSjisLead(static_cast<std::uint8_t>(out[i]))) {
      ++i;
    } else {
      out[i] = UpperAscii(out[i]);
    }
  }
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

}  // namespace tsumugi
