#pragma once
// The argument fields of the animation and effect commands: the text split at "," and ":".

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

// The field at `i`, or an empty one past the end.
inline std::string_view FieldAt(const std::vector<std::string>& fields, std::size_t i) {
  return i < fields.size() ? std::string_view(fields[i]) : std::string_view();
}

}  // namespace tsumugi
