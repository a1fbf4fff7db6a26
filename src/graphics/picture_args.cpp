/*
 * Cuts raw argument text into names, numbers and field lists; loading and drawing are left to the
 * command handlers. The scanners with optional numbers start from their struct's defaults and
 * overwrite what they find, so a short line gives a usable result instead of an error. The object
 * scanner alone can report that nothing matched. The comma forms share NumberAfterComma, which
 * moves its start offset forward, so their fields must be read in order. PartsArgs holds views
 * into the caller's text, which must outlive it, while the other results own their strings.
 */
#include "graphics/picture_args.h"

#include <algorithm>

#include "archive/archive_index.h"
#include "core/lenient_number.h"
#include "core/script_text.h"
#include "core/text_compare.h"
#include "graphics/command_fields.h"

namespace tsumugi {
namespace {

constexpr std::size_t kScanWindow = 64;
constexpr std::size_t kOverlayFieldReach = 16;
constexpr std::size_t kDirectNameLength = 31;

struct ObjectWordEntry {
  const char* word;
  ObjectWord kind;
};

// Matched in this order at the start of the text after "obj_".
constexpr ObjectWordEntry kObjectWords[] = {
    {"load ", ObjectWord::kLoad},    {"del ", ObjectWord::kDel},
    {"set ", ObjectWord::kSet},      {"era ", ObjectWord::kEra},
    {"b_make", ObjectWord::kMake},   {"b_end", ObjectWord::kEnd},
    {"b_reset", ObjectWord::kReset}, {"b_set ", ObjectWord::kBackSet},
    {"b_show", ObjectWord::kShow},   {"fix", ObjectWord::kFix},
};

// Starts with one field, so empty text gives a single empty field, and "1,,3" gives three with the
// middle one empty.
std::vector<std::string> CommaFields(std::string_view text) {
  std::vector<std::string> fields(1);
  for (const char c : text) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits, saturating so that a long run cannot wrap into a negative number.
int ReadDigits(std::string_view text, std::size_t& i) {
  long long value = 0;
  while (i < text.size() && IsDigit(text[i])) {
    // The value is at most 0x7FFFFFFF before it is multiplied by 10, so the 64-bit product cannot
    // overflow.
    value = std::min<long long>(value * 10 + (text[i++] - '0'), 0x7FFFFFFF);
  }
  return static_cast<int>(value);
}

// The number after the next "," that lies within `reach` bytes of `from`; advances `from`.
std::optional<int> NumberAfterComma(std::string_view text, std::size_t& from, std::size_t reach) {
  // `from` moves just when a comma is found; a failed search leaves it where it was.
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
    // ReadDigits moves `i` past the run itself, hence the continue. A later run replaces an
    // earlier one and a minus sign is skipped as an ordinary character: "B01,3 L" gives transition
    // 3 on the left, and "A01,-3" gives 3.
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
  // A name without a separator keeps the default transition of 1 and leaves both coordinates
  // unset.
  if (i >= text.size()) return args;
  std::size_t consumed = 0;
  args.transition = ReadLenientNumber(text.substr(i + 1), &consumed);
  std::size_t from = i + 1 + consumed;
  // With "M01,5,10,20" the search starts at the comma after the 5 and gives x 10, then y 20. y is
  // looked for after an x was found, so it cannot be set alone.
  args.x = NumberAfterComma(text, from, kOverlayFieldReach);
  if (args.x) args.y = NumberAfterComma(text, from, kOverlayFieldReach);
  return args;
}

DirectArgs ScanDirectArgs(std::string_view text) {
  DirectArgs args;
  const std::size_t comma = text.find(',');
  args.name = std::string(text.substr(0, std::min({comma, text.size(), kDirectNameLength})));
  // Without a comma this is the end of the text, so the loop below finds nothing and the three
  // numbers stay 0.
  std::size_t from = std::min(comma, text.size());
  int* fields[] = {&args.ms, &args.x, &args.y};
  for (int* field : fields) {
    const std::optional<int> value = NumberAfterComma(text, from, text.size());
    if (!value) break;
    *field = *value;
  }
  return args;
}

ScrollArgs ScanScrollArgs(std::string_view text) {
  const std::vector<std::string_view> words = SplitWords(text, 4);
  ScrollArgs args;
  if (!words.empty()) args.name = std::string(words[0]);
  if (words.size() > 1) args.direction = ReadLenientNumber(words[1]);
  if (words.size() > 2) args.period = ReadLenientNumber(words[2]);
  if (words.size() > 3) args.transition = ReadLenientNumber(words[3]);
  return args;
}

PartsArgs ScanPartsArgs(std::string_view text) {
  text = TrimBlanks(text);
  // A trailing comma still counts: "P01," gives a second name that is present but empty.
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return {text, std::nullopt};
  return {text.substr(0, comma), TrimBlanks(text.substr(comma + 1))};
}

// Returns at most six fields, which lets CmdPtset index its six-element array without a check.
// "1,2," gives three fields, the last one empty.
std::vector<std::string> ScanPtsetFields(std::string_view args) {
  std::string text = UpperCaseSjis(args);
  std::replace(text.begin(), text.end(), '\t', ' ');
  std::vector<std::string> fields;
  for (std::size_t start = 0; fields.size() < 6 && start <= text.size();) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    fields.emplace_back(TrimBlanks(std::string_view(text).substr(start, end - start)));
    start = end + 1;
  }
  return fields;
}

std::optional<ObjectCommand> ScanObjectCommand(std::string_view after_obj) {
  // Words listed with a trailing blank need that blank in the script, while "b_make" or "fix"
  // match as bare prefixes. "set 3,10,20" gives kSet with the fields 3, 10 and 20.
  for (const ObjectWordEntry& entry : kObjectWords) {
    if (!StartsWithNoCase(after_obj, entry.word)) continue;
    std::string_view rest = after_obj.substr(std::string_view(entry.word).size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
    return ObjectCommand{entry.kind, CommaFields(rest)};
  }
  return std::nullopt;
}

}  // namespace tsumugi
