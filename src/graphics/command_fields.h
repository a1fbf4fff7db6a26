#pragma once
// The argument fields of the animation and effect commands: the text split at "," and ":", or
// into words at "," and blanks.

#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

// Every field, empty ones included, at most `max_fields` (the rest is dropped).
inline std::vector<std::string> SplitFields(std::string_view text, std::size_t max_fields) {
  std::vector<std::string> fields(1);
  for (const char c : text) {
    if (c == ',' || c == ':') {
      if (fields.size() == max_fields) break;
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The words between "," and blanks (runs of them count as one), at most `max_words`.
inline std::vector<std::string_view> SplitWords(std::string_view text, std::size_t max_words) {
  std::vector<std::string_view> words;
  const auto separator = [&text](std::size_t at) { return text[at] == ',' || text[at] == ' '; };
  std::size_t i = 0;
  while (i < text.size() && words.size() < max_words) {
    while (i < text.size() && separator(i)) ++i;
    const std::size_t begin = i;
    while (i < text.size() && !separator(i)) ++i;
    if (i > begin) words.push_back(text.substr(begin, i - begin));
  }
  return words;
}

// The field at `i`, or an empty one past the end.
inline std::string_view FieldAt(const std::vector<std::string>& fields, std::size_t i) {
  return i < fields.size() ? std::string_view(fields[i]) : std::string_view();
}

}  // namespace tsumugi
