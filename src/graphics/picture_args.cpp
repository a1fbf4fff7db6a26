#include "graphics/picture_args.h"

#include <algorithm>

#include "core/lenient_number.h"

namespace tsumugi {
namespace {

constexpr std::size_t kScanWindow = 64;
constexpr std::size_t kOverlayFieldReach = 16;
constexpr std::size_t kDirectNameLength = 31;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits, saturating so that a long run cannot wrap into a negative number.
int ReadDigits(std::string_view text, std::size_t& i) {
  long long value = 0;
  while (i < text.size() && IsDigit(text[i])) {
    value = std::min<long long>(value * 10 + (text[i++] - '0'), 0x7FFFFFFF);
  }
  return static_cast<int>(value);
}

// The number after the next "," that lies within `reach` bytes of `from`; advances `from`.
std::optional<int> NumberAfterComma(std::string_view text, std::size_t& from, std::size_t reach) {
  const std::size_t end = std::min(text.size(), from + reach);
  for (std::size_t i = from; i < end; ++i) {
    if (text[i] != ',') continue;
    std::size_t consumed = 0;
    const int value = ReadLenientNumber(text.substr(i + 1), &consumed);
    from = i + 1 + consumed;
    return value;
  }
  return std::nullopt;
}

}  // namespace

PictureArgs ScanPictureArgs(std::string_view text, bool with_sides) {
  PictureArgs args;
  text = text.substr(0, std::min(text.size(), kScanWindow));
  std::size_t i = 0;
  while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != ']') ++i;
  args.name = std::string(text.substr(0, i));
  while (i < text.size() && text[i] != ']') {
    const char c = text[i];
    if (IsDigit(c)) {
      args.transition = ReadDigits(text, i);
      continue;
    }
    if (with_sides && (c == 'L' || c == 'l')) args.side = SpriteSide::kLeft;
    if (with_sides && (c == 'R' || c == 'r')) args.side = SpriteSide::kRight;
    ++i;
  }
  return args;
}

OverlayArgs ScanOverlayArgs(std::string_view text) {
  OverlayArgs args;
  std::size_t i = 0;
  while (i < text.size() && i < kScanWindow && text[i] != ',' && text[i] != ' ') ++i;
  args.name = std::string(text.substr(0, i));
  if (i >= text.size()) return args;
  std::size_t consumed = 0;
  args.transition = ReadLenientNumber(text.substr(i + 1), &consumed);
  std::size_t from = i + 1 + consumed;
  args.x = NumberAfterComma(text, from, kOverlayFieldReach);
  if (args.x) args.y = NumberAfterComma(text, from, kOverlayFieldReach);
  return args;
}

DirectArgs ScanDirectArgs(std::string_view text) {
  DirectArgs args;
  const std::size_t comma = text.find(',');
  args.name = std::string(text.substr(0, std::min({comma, text.size(), kDirectNameLength})));
  std::size_t from = std::min(comma, text.size());
  int* fields[] = {&args.ms, &args.x, &args.y};
  for (int* field : fields) {
    const std::optional<int> value = NumberAfterComma(text, from, text.size());
    if (!value) break;
    *field = *value;
  }
  return args;
}

}  // namespace tsumugi
