/*
 * Turns the flashback script into numbered lines and works out what a section's grid shows.
 * ParseFlashbackScript reads the chapters after ":SETTING", then the list up to ":END"; a line's
 * index in that list is its number in the bits, the slots and the playlists alike.
 * NoteRecollectionScene sets bits by that number, and LayOutSection reads them back to decide
 * which names appear. Lines added or moved in the script therefore change what stored numbers
 * mean.
 */
#include "extras/recollection_catalogue.h"

#include <algorithm>

#include "extras/view_script.h"

namespace tsumugi {
namespace {

constexpr std::string_view kSettingLabel = ":SETTING";
constexpr std::string_view kEndLabel = ":END";
constexpr std::string_view kLockedText = "\x81\x48\x81\x48\x81\x48";  // ？？？

// "DAY1,DAY2" becomes the labels ":DAY1" and ":DAY2" with a count of 2. A line of commas alone
// adds no chapter, and the next line takes its place.
void AddChapter(RecollectionCatalogue& c, std::string_view line) {
  if (c.chapter_count >= kMaxChapters) return;
  auto& labels = c.sections[static_cast<std::size_t>(c.chapter_count)];
  int count = 0;
  std::size_t start = 0;
  while (start <= line.size() && count < kMaxSections) {
    std::size_t cut = line.find(',', start);
    if (cut == std::string_view::npos) cut = line.size();
    // "A,,B" and a trailing comma name no section.
    if (cut > start)
      labels[static_cast<std::size_t>(count++)] =
          ":" + std::string(line.substr(start, cut - start));
    start = cut + 1;
  }
  if (count == 0) return;
  c.section_counts[static_cast<std::size_t>(c.chapter_count)] = count;
  ++c.chapter_count;
}

// The line must not be empty, as its first character decides its kind. Labels and headings use up
// numbers too, with an empty script that marks them as no scene.
void AddListLine(RecollectionCatalogue& c, const std::string& line) {
  if (c.lines.size() >= static_cast<std::size_t>(kRecollectionBits)) return;
  if (line[0] == ':' || line[0] == '*') {
    c.lines.push_back({line, {}});
  } else {
    c.lines.push_back({std::string(ValueField(line, 0)), std::string(ValueField(line, 1))});
  }
}

}  // namespace

// 0 can stand for "no scene" elsewhere because the list opens with a section label, which takes
// that number.
bool RecollectionCatalogue::IsScene(std::int64_t n) const {
  return n > 0 && n < static_cast<std::int64_t>(lines.size()) &&
         !lines[static_cast<std::size_t>(n)].script.empty();
}

RecollectionCatalogue ParseFlashbackScript(std::span<const std::uint8_t> data) {
  RecollectionCatalogue c;
  bool in_settings = false;
  bool in_list = false;
  for (const std::string& line : ViewScriptLines(data)) {
    if (line.empty()) continue;
    if (in_list) {
      AddListLine(c, line);
      if (line == kEndLabel) break;
      continue;
    }
    if (line == kEndLabel) break;
    if (line == kSettingLabel) {
      in_settings = true;
    } else if (line[0] == ':') {
      // The first label other than ":SETTING" opens the list and is itself its first line; from
      // here on no chapter is read.
      in_list = true;
      AddListLine(c, line);
    } else if (in_settings) {
      AddChapter(c, line);
    }
  }
  return c;
}

bool NoteRecollectionScene(const RecollectionCatalogue& catalogue, std::string_view script,
                           RecollectionBits& bits) {
  const auto found = std::find_if(catalogue.lines.begin(), catalogue.lines.end(),
                                  [script](const CatalogueLine& line) {
                                    return !line.script.empty() && line.script == script;
                                  });
  if (found == catalogue.lines.end()) return false;
  const auto n = static_cast<int>(found - catalogue.lines.begin());
  bits.Set(n);
  // Walks up to the nearest heading: for scene 7 with headings at 2 and 5, bits 7 and 5 are set. A
  // bare "*" is passed over.
  for (int k = n - 1; k >= 1; --k) {
    const std::string& text = catalogue.lines[static_cast<std::size_t>(k)].text;
    if (text.size() > 1 && text[0] == '*') {
      bits.Set(k);
      break;
    }
  }
  return true;
}

SectionGrid LayOutSection(const RecollectionCatalogue& catalogue, std::string_view label,
                          const RecollectionBits& bits) {
  SectionGrid grid;
  const auto& lines = catalogue.lines;
  const auto found = std::find_if(lines.begin(), lines.end(), [label](const CatalogueLine& line) {
    return line.script.empty() && line.text == label;
  });
  if (found == lines.end()) return grid;
  const auto first = static_cast<std::size_t>(found - lines.begin()) + 1;
  const std::size_t last = std::min(lines.size(), first + kSectionLines);
  int p = 0;
  for (std::size_t n = first; n < last && p < kGridCells; ++n) {
    const CatalogueLine& line = lines[n];
    const bool unlocked = bits.Test(static_cast<std::int64_t>(n));
    if (line.text.starts_with(':') && line.script.empty()) break;
    if (line.script.empty() && line.text.starts_with('*')) {
      // Rounds up to the start of a row: with 3 columns, 4 becomes 6 and 3 stays 3.
      p = (p + kGridColumns - 1) / kGridColumns * kGridColumns;
      const std::string shown = unlocked ? line.text.substr(1) : line.text;
      if (unlocked && !shown.empty() && p < kGridCells) {
        grid.texts.push_back({p, GridTextKind::kHeading, shown});
      }
      // A locked heading takes its row as well, so the scenes below do not move when it unlocks.
      if (!shown.empty()) p += kGridColumns;
      continue;
    }
    if (unlocked) {
      // Set for unlocked scenes only; a locked cell keeps 0 and cannot be picked.
      grid.cells[static_cast<std::size_t>(p)] = static_cast<int>(n);
      grid.texts.push_back({p, GridTextKind::kScene, line.text});
    } else {
      grid.texts.push_back({p, GridTextKind::kLocked, std::string(kLockedText)});
    }
    ++p;
  }
  return grid;
}

}  // namespace tsumugi
