#pragma once
// The `view` data script: the global view tabs of VIEW_0 and one section per view, with its
// header (kind, pictures, buttons, tabs, slot positions) and its page blocks. Pure parsing; the
// viewer decides from the unlock bits what each slot shows.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

inline constexpr int kViewPages = 18;
inline constexpr int kViewSlotPositions = 50;  // header slot keys 0..49
inline constexpr int kPageSlots = 51;          // page slot keys 0..50
inline constexpr int kPageTabs = 18;
inline constexpr int kViewTabs = 10;
inline constexpr int kGroupNames = 50;
inline constexpr int kNoSlotPosition = -999;

enum ViewKind : int {
  kViewPictures = 0,
  kViewScenes = 1,
  kViewNumberedMusic = 2,
  kViewMusicPlayer = 3,
};

// From x1,y1 inclusive to x2,y2 exclusive; -1 everywhere when not given.
struct ViewRect {
  int x1 = -1, y1 = -1, x2 = -1, y2 = -1;

  bool Contains(int x, int y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
  bool operator==(const ViewRect&) const = default;
};

struct ViewTab {
  ViewRect rect;
  int first = -1;  // active on pages first..last
  int last = -1;
  int target = -1;  // page tabs: the page shown

  bool ActiveOn(int page) const { return first <= page && page <= last; }
  bool operator==(const ViewTab&) const = default;
};

using ViewTabs = std::array<ViewTab, kViewTabs>;

struct SlotLine {
  int slot = 0;  // 0..50
  std::string value;

  bool operator==(const SlotLine&) const = default;
};

struct ViewPage {
  std::string picture_pair;          // normal,highlight
  std::vector<SlotLine> slot_lines;  // in the script's order, which numbers the pictures
};

struct ViewSection {
  int kind = kViewPictures;
  int page_count = 0;  // SET, within 0..18
  int music = 0;
  std::string plate;
  std::string plate2;
  std::string digits;  // PER_NUM
  int slot_w = 0, slot_h = 0;
  int percent_x = 0, percent_y = 0;
  ViewRect next, prev, exit, caption;
  std::array<ViewTab, kPageTabs> page_tabs{};
  ViewTabs view_tabs{};
  std::array<int, kViewSlotPositions> slot_x{};
  std::array<int, kViewSlotPositions> slot_y{};
  std::vector<ViewPage> pages;  // page_count entries
};

// The script's lines, upper case, as every comparison of the view script sees them.
std::vector<std::string> ViewScriptLines(std::span<const std::uint8_t> script);

// Field n of a value whose fields are cut at `,` and `:`; a missing field is empty.
std::string_view ValueField(std::string_view value, int n);
// A slot's picture group: its names in order, at most 50, up to the first empty one.
std::vector<std::string> PictureGroup(std::string_view value);

// VIEW_0's view tabs; nothing when the script has no VIEW_0.
std::optional<ViewTabs> ReadGlobalViewTabs(const std::vector<std::string>& lines);
// Section `name` (upper case), its view tabs starting from `tabs`; nothing when it is missing.
std::optional<ViewSection> ReadViewSection(const std::vector<std::string>& lines,
                                           std::string_view name, const ViewTabs& tabs);

}  // namespace tsumugi
