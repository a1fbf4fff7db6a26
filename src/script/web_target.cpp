/*
 * Turns a target into an address or file path that may be opened, or into a refusal with its
 * reason in `why`. The scheme decides the way: a target that has one passes unchanged only when
 * the list holds that scheme, and a target without one is checked as a path and joined to the game
 * folder.
 */
#include "script/web_target.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace tsumugi {
namespace {

constexpr std::array<std::string_view, 3> kAllowedSchemes = {"http", "https", "mailto"};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool IsSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

// The scheme of an address ("https" of "https://..."), lower-cased; empty for a path.
std::string SchemeOf(std::string_view target) {
  const std::size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view scheme = target.substr(0, colon);
  const bool letter_first = LowerAscii(scheme[0]) >= 'a' && LowerAscii(scheme[0]) <= 'z';
  // A slash before the colon fails this test, so "docs/a:b.html" counts as a path.
  if (!letter_first || !std::all_of(scheme.begin(), scheme.end(), IsSchemeChar)) return {};
  std::string lower(scheme);
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  return lower;
}

}  // namespace

std::optional<std::string> WebTarget(std::string_view target_utf8,
                                     const std::filesystem::path& game_dir, std::string& why) {
  if (target_utf8.empty()) {
    why = "no target";
    return std::nullopt;
  }
  const std::string scheme = SchemeOf(target_utf8);
  // A drive letter reads as a scheme too: "C:\x" gives "c", which the list lacks, so it is refused
  // here.
  if (!scheme.empty()) {
    if (std::find(kAllowedSchemes.begin(), kAllowedSchemes.end(), scheme) !=
        kAllowedSchemes.end()) {
      return std::string(target_utf8);
    }
    why = "only http:, https: and mailto: addresses are opened";
    return std::nullopt;
  }
  std::string relative(target_utf8);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const std::filesystem::path path(relative);
  if (path.is_absolute()) {
    why = "a file must be given relative to the game folder";
    return std::nullopt;
  }
  // Whole components are compared: "a/../b" is refused, "a..b" passes. The backslashes must be
  // slashes by now, or "..\x" would be one component where only '/' separates.
  if (std::find(path.begin(), path.end(), "..") != path.end()) {
    why = "a file must stay inside the game folder";
    return std::nullopt;
  }
  std::error_code ec;
  return (std::filesystem::absolute(game_dir, ec) / path).lexically_normal().string();
}

}  // namespace tsumugi
