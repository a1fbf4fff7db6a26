/*
 * Turns the bytes of the `view` script into sections of pages, tabs and slot positions.
 * ViewScriptLines cuts and upper-cases the text once; the section readers then look for a `:NAME`
 * line and consume the blocks after it through one running index, the header first and then a
 * block for each page. Keys and values are views into those lines while a block is read, and text
 * that goes into the result is copied.
 */
#include "extras/view_script.h"

#include <algorithm>

#include "archive/archive_index.h"
#include "core/lenient_number.h"

namespace tsumugi {
namespace {

// Blank lines and braces count towards this limit as well. A longer block is cut there, and the
// next page reads on from the following line.
constexpr int kPageBlockLines = 51;
constexpr int kAllPagesLast = 99;

// Both parts point into the script's line and are valid only as long as it is.
struct KeyValue {
  std::string_view key;
  std::string_view value;
};

// Only the first colon cuts, so `1:A:B` gives key `1` and value `A:B`, which ValueField can split
// further. A line without a colon is all key.
KeyValue SplitLine(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {line, {}};
  return {line.substr(0, colon), line.substr(colon + 1)};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Number(std::string_view text) { return ReadLenientNumber(text); }

ViewRect RectOf(std::string_view value) {
  return ViewRect{Number(ValueField(value, 0)), Number(ValueField(value, 1)),
                  Number(ValueField(value, 2)), Number(ValueField(value, 3))};
}

ViewTab TabOf(std::string_view value, int index) {
  ViewTab tab;
  tab.rect = RectOf(value);
  // Fields 4 and 5 limit the tab to a range of pages; without field 4 it is active on pages 0 to
  // 99, more than a view can have.
  if (!ValueField(value, 4).empty()) {
    tab.first = Number(ValueField(value, 4));
    tab.last = Number(ValueField(value, 5));
  } else {
    tab.first = 0;
    tab.last = kAllPagesLast;
  }
  const std::string_view target = ValueField(value, 6);
  // Without field 6 a tab points at its own number: `P3:0,0,80,20` has target 3.
  tab.target = target.empty() ? index : Number(target);
  return tab;
}

// An `M` key's tab: its second character is the digit; other keys are not view tabs.
void ReadViewTab(const KeyValue& line, ViewTabs& tabs) {
  // This also turns away MUSIC, which ReadGlobalViewTabs passes in because it begins with M.
  if (line.key.size() < 2 || !IsDigit(line.key[1])) return;
  const int n = line.key[1] - '0';
  tabs[static_cast<std::size_t>(n)] = TabOf(line.value, n);
}

// A `P` key's tab: one digit, or two when the key has exactly three characters.
void ReadPageTab(const KeyValue& line, std::array<ViewTab, kPageTabs>& tabs) {
  if (line.key.size() < 2 || !IsDigit(line.key[1])) return;
  int n = line.key[1] - '0';
  // `P12` is tab 12, but `P123` is tab 1.
  if (line.key.size() == 3 && IsDigit(line.key[2])) n = n * 10 + (line.key[2] - '0');
  // Two digits can reach 99, past the end of the array.
  if (n >= kPageTabs) return;
  tabs[static_cast<std::size_t>(n)] = TabOf(line.value, n);
}

// The line after `:name`, searched from the top.
std::optional<std::size_t> FindSection(const std::vector<std::string>& lines,
                                       std::string_view name) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Comparing the lengths first keeps `:VIEW_10` from matching VIEW_1 and keeps line[0] off an
    // empty line.
    if (line.size() == name.size() + 1 && line[0] == ':' &&
        line.compare(1, name.size(), name) == 0) {
      return i + 1;
    }
  }
  return std::nullopt;
}

// An opening brace is only passed over, so a block reads the same without it.
bool Skipped(const std::string& line) { return line.empty() || line == "{"; }

// The key lines of the block from `at` up to its `}`, at most `limit` lines read.
std::vector<KeyValue> ReadBlock(const std::vector<std::string>& lines, std::size_t& at,
                                std::size_t limit) {
  std::vector<KeyValue> block;
  for (std::size_t read = 0; at < lines.size() && read < limit; ++read) {
    // The index is the caller's and ends up past the `}`, which is where the next block starts.
    // Without a `}` the block runs to the limit or the end of the script.
    const std::string& line = lines[at++];
    if (line == "}") break;
    if (!Skipped(line)) block.push_back(SplitLine(line));
  }
  return block;
}

// Lines are applied in order, so a repeated key overwrites the earlier value; unknown keys are
// ignored.
void ReadHeader(const std::vector<KeyValue>& block, ViewSection& view) {
  for (const KeyValue& line : block) {
    const std::string_view key = line.key;
    const std::string_view value = line.value;
    if (!key.empty() && IsDigit(key[0])) {
      const int n = Number(key);
      if (n < kViewSlotPositions) {
        // `12:40,200` puts slot 12 at x 40, y 200.
        view.slot_x[static_cast<std::size_t>(n)] = Number(ValueField(value, 0));
        view.slot_y[static_cast<std::size_t>(n)] = Number(ValueField(value, 1));
      }
    } else if (key == "TYPE") {
      // Kinds out of range move to the nearest one, so 7 becomes the music player.
      view.kind = std::clamp(Number(value), 0, static_cast<int>(kViewMusicPlayer));
    } else if (key == "GRA") {
      // GRA may come before SET, so its pair is parked in a temporary page until ReadViewSection
      // knows the page count.
      if (view.pages.empty()) view.pages.resize(1);
      view.pages[0].picture_pair = std::string(value);
    } else if (key == "PLATE2") {
      view.plate2 = std::string(value);
    } else if (key == "PLATE") {
      view.plate = std::string(value);
    } else if (key == "SET") {
      // The clamp bounds how many pages ReadViewSection creates and reads blocks for: 40 gives 18.
      view.page_count = std::clamp(Number(value), 0, kViewPages);
    } else if (key == "MUSIC") {
      view.music = Number(value);
    } else if (key == "THM_SIZE") {
      view.slot_w = Number(ValueField(value, 0));
      view.slot_h = Number(ValueField(value, 1));
    } else if (key == "NEXT") {
      view.next = RectOf(value);
    } else if (key == "PREV") {
      view.prev = RectOf(value);
    } else if (key == "EXIT") {
      view.exit = RectOf(value);
    } else if (key == "CAPTION") {
      view.caption = RectOf(value);
    } else if (key == "PER_NUM") {
      view.digits = std::string(value);
    } else if (key == "PER_POS") {
      view.percent_x = Number(ValueField(value, 0));
      view.percent_y = Number(ValueField(value, 1));
    } else if (!key.empty() && key[0] == 'P') {
      // The full names have to be tried before this branch, since PLATE, PREV and PER_POS begin
      // with P too and would be dropped here for lack of a digit.
      ReadPageTab(line, view.page_tabs);
    } else if (!key.empty() && key[0] == 'M') {
      ReadViewTab(line, view.view_tabs);
    }
  }
}

void ReadPage(const std::vector<KeyValue>& block, int kind, ViewPage& page) {
  // The music player's pages list every slot whatever they say.
  if (kind == kViewMusicPlayer) return;
  for (const KeyValue& line : block) {
    if (line.key.empty() || !IsDigit(line.key[0])) {
      if (line.key == "GRA") page.picture_pair = std::string(line.value);
      continue;
    }
    const int n = Number(line.key);
    // Slots are appended and not indexed, so a number given twice yields two entries.
    if (n < kPageSlots) page.slot_lines.push_back(SlotLine{n, std::string(line.value)});
  }
}

}  // namespace

// A zero byte ends a line, and the loop runs one step past the end to catch a last line without
// one. The bytes A, 0, 0, B give `A`, an empty line and `B`; a script that ends in a zero byte
// gets no extra empty line.
std::vector<std::string> ViewScriptLines(std::span<const std::uint8_t> script) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= script.size(); ++i) {
    if (i < script.size() && script[i] != 0) continue;
    if (i > start || i < script.size()) {
      const std::string_view line(reinterpret_cast<const char*>(script.data() + start), i - start);
      // In Shift-JIS the second byte of a character can lie in the ASCII letter range, so
      // upper-casing byte by byte would damage text.
      lines.push_back(UpperCaseSjis(line));
    }
    start = i + 1;
  }
  return lines;
}

// Skips n separators and takes what follows up to the next one: field 2 of `10,20:30` is `30`. The
// caller cannot tell an empty field from a missing one.
std::string_view ValueField(std::string_view value, int n) {
  std::size_t start = 0;
  for (int field = 0; field < n; ++field) {
    const std::size_t cut = value.find_first_of(",:", start);
    if (cut == std::string_view::npos) return {};
    start = cut + 1;
  }
  const std::size_t end = value.find_first_of(",:", start);
  return value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::vector<std::string> PictureGroup(std::string_view value) {
  std::vector<std::string> names;
  for (int n = 0; n < kGroupNames; ++n) {
    const std::string_view name = ValueField(value, n);
    // An empty name also marks the end of the value; `A,B,,C` gives A and B.
    if (name.empty()) break;
    names.emplace_back(name);
  }
  return names;
}

std::optional<ViewTabs> ReadGlobalViewTabs(const std::vector<std::string>& lines) {
  const std::optional<std::size_t> section = FindSection(lines, "VIEW_0");
  if (!section) return std::nullopt;
  std::size_t at = *section;
  ViewTabs tabs{};
  for (const KeyValue& line : ReadBlock(lines, at, lines.size())) {
    if (!line.key.empty() && line.key[0] == 'M') ReadViewTab(line, tabs);
  }
  return tabs;
}

std::optional<ViewSection> ReadViewSection(const std::vector<std::string>& lines,
                                           std::string_view name, const ViewTabs& tabs) {
  const std::optional<std::size_t> section = FindSection(lines, name);
  if (!section) return std::nullopt;
  std::size_t at = *section;
  ViewSection view;
  // Copied before the header is read, so the section's own `M` keys replace just the tabs they
  // name.
  view.view_tabs = tabs;
  // A slot without a position line keeps this x, by which the viewer leaves it out.
  view.slot_x.fill(kNoSlotPosition);
  view.slot_y.fill(0);
  ReadHeader(ReadBlock(lines, at, lines.size()), view);
  // A header GRA names page 0's pictures until page 0's block names its own.
  const std::string header_pair = view.pages.empty() ? std::string() : view.pages[0].picture_pair;
  // Drops the temporary page and makes exactly page_count new ones; with SET missing or 0 there
  // are none, and the header's pair is lost.
  view.pages.assign(static_cast<std::size_t>(view.page_count), ViewPage{});
  if (!view.pages.empty()) view.pages[0].picture_pair = header_pair;
  // Each page takes the block after the previous one. Once the lines run out, the remaining pages
  // stay without slots.
  for (ViewPage& page : view.pages)
    ReadPage(ReadBlock(lines, at, kPageBlockLines), view.kind, page);
  return view;
}

}  // namespace tsumugi
