#pragma once
// The recollection's catalogue, read once from the data script `sys_flashbak`: the chapters
// with their section labels, and the ordered list of section labels, headings and scenes whose
// positions are the recollection bits' numbers. Text stays Shift-JIS, upper-cased.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/variables.h"

namespace tsumugi {

inline constexpr int kMaxChapters = 8;
inline constexpr int kMaxSections = 8;
inline constexpr int kRecollectionBits = 2000;
inline constexpr int kGridCells = 150;
inline constexpr int kSectionLines = 149;  // lines of a section after its label
inline constexpr int kGridColumns = 3;

using RecollectionBits = BitArray<kRecollectionBits>;

struct CatalogueLine {
  std::string text;    // a section label (":NAME"), a heading ("*TEXT") or a scene's name
  std::string script;  // the scene's script; empty for labels and headings
};

struct RecollectionCatalogue {
  std::vector<CatalogueLine> lines;  // number n is lines[n]; at most kRecollectionBits
  // ":" + label of each section of each chapter. The strings start empty without braces, and
  // clang 14 crashes compiling the fuzzing build with them.
  std::array<std::array<std::string, kMaxSections>, kMaxChapters> sections;
  std::array<int, kMaxChapters> section_counts{};
  int chapter_count = 0;

  // Whether number n is a scene (only scenes go into record slots and replays).
  bool IsScene(std::int64_t n) const;
};

// Reads the data script's NUL-separated lines. More than 8 chapters or 8 labels on a chapter
// line, and lines past the last recollection bit, are left out.
RecollectionCatalogue ParseFlashbackScript(std::span<const std::uint8_t> data);

// A script of that (upper-cased) name was loaded: sets the bit of its scene and of the nearest
// heading above it. False when the catalogue does not list it.
bool NoteRecollectionScene(const RecollectionCatalogue& catalogue, std::string_view script,
                           RecollectionBits& bits);

enum class GridTextKind : std::uint8_t { kHeading, kScene, kLocked };

struct GridText {
  int position = 0;  // 0-based: column position % 3, row position / 3
  GridTextKind kind = GridTextKind::kScene;
  std::string text;
};

struct SectionGrid {
  std::array<int, kGridCells> cells{};  // the scene's number at each position, 0 for none
  std::vector<GridText> texts;
};

// What the grid shows of the section with that label: headings take a whole row whether
// shown or not, scenes one cell each, locked ones as "？？？". Nothing lands past the last
// cell; an unknown label gives an empty grid.
SectionGrid LayOutSection(const RecollectionCatalogue& catalogue, std::string_view label,
                          const RecollectionBits& bits);

}  // namespace tsumugi
