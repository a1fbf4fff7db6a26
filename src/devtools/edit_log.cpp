/*
 * Sorts script lines into edit categories and keeps an edit history inside the script's own lines,
 * between a start and an end marker. LogLine formats one entry, WithHistory puts an entry at the
 * head of the block, and FolderLogLine prefixes an entry with its script's name. The functions
 * touch no files: they take lines and return new ones.
 */
#include "devtools/edit_log.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

namespace tsumugi {
namespace {

constexpr std::pair<int, const char*> kTags[] = {
    {kEditPicture, "[絵]"}, {kEditCommand, "[コマンド]"}, {kEditVariable, "[変数]"},
    {kEditText, "[文章]"},  {kEditBranch, "[分岐等]"},    {kEditComment, "[その他]"},
};

bool At(std::string_view line, std::size_t at, std::string_view word) {
  // substr throws when its start lies past the end, hence the clamp.
  return line.substr(std::min(at, line.size())).starts_with(word);
}

struct Block {
  std::size_t start;
  std::size_t end;  // the end marker's line
};

std::optional<Block> FindBlock(const std::vector<std::string>& lines) {
  const auto start = std::find(lines.begin(), lines.end(), kHistoryStart);
  if (start == lines.end()) return std::nullopt;
  // The end marker is sought only after the start, so a stray one further up is ignored. Both must
  // match a whole line exactly.
  const auto end = std::find(start + 1, lines.end(), kHistoryEnd);
  if (end == lines.end()) return std::nullopt;
  return Block{static_cast<std::size_t>(start - lines.begin()),
               static_cast<std::size_t>(end - lines.begin())};
}

}  // namespace

int LineCategory(std::string_view line) {
  if (line.empty()) return 0;
  std::string upper(line);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const char first = upper[0];
  if (first == '*' || first == '@') {
    // Only the start of the command word is tested, so "@bgload" also counts as a picture line.
    if (At(upper, 1, "SPR") || At(upper, 1, "GR") || At(upper, 1, "BG")) return kEditPicture;
    if (At(upper, 1, "IF")) return kEditBranch;
    return kEditCommand;
  }
  if (first == '{' || first == '}') return kEditBranch;
  if (first == '!') return kEditVariable;
  if (first == ';') return kEditComment;
  return kEditText;
}

std::string LogLine(const DateTime& t, std::string_view user, int line, int categories,
                    std::string_view note) {
  char head[64];
  std::snprintf(head, sizeof head, ";%04d/%02d/%02d %02d:%02d:%02d ", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  std::string out = head;
  out.append(user.substr(0, 256));
  out += " [行:" + std::to_string(line) + "]";
  // Tags come out in the table's order: a mask of text and picture gives "[絵][文章]".
  for (const auto& [bit, tag] : kTags) {
    if ((categories & bit) != 0) out += tag;
  }
  // A note left at its placeholder counts as no note.
  if (!note.empty() && note != kNotePlaceholder) {
    out += ' ';
    out += note;
  }
  return out;
}

std::vector<std::string> HistoryEntries(const std::vector<std::string>& lines) {
  const std::optional<Block> block = FindBlock(lines);
  if (!block) return {};
  return {lines.begin() + static_cast<std::ptrdiff_t>(block->start + 1),
          lines.begin() + static_cast<std::ptrdiff_t>(block->end)};
}

std::vector<std::string> WithHistory(const std::vector<std::string>& lines,
                                     const std::string& entry) {
  std::vector<std::string> out = lines;
  std::vector<std::string> entries = {entry};
  // A start marker without its end is left as the author wrote it, with all that follows.
  if (const std::optional<Block> block = FindBlock(lines)) {
    // The new entry already takes one place, so the oldest drop off the end: with a limit of 3, it
    // is followed by the first two old ones.
    for (std::size_t i = block->start + 1; i < block->end && entries.size() < kEditHistoryEntries;
         ++i) {
      entries.push_back(lines[i]);
    }
    // The block's positions were found in `lines` but hold for `out`, still an unchanged copy.
    // Both markers go too, since the block is rebuilt at the end of the script.
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(block->start),
              out.begin() + static_cast<std::ptrdiff_t>(block->end + 1));
  }
  out.push_back(kHistoryStart);
  out.insert(out.end(), entries.begin(), entries.end());
  out.push_back(kHistoryEnd);
  return out;
}

std::string FolderLogLine(std::string_view script_name, std::string_view entry) {
  std::string out(script_name);
  // Pads short names so the entries line up: "a.txt" gets 7 spaces, while a longer name is kept
  // whole.
  if (out.size() < 12) out.append(12 - out.size(), ' ');
  out += ": ";
  out += entry;
  return out;
}

}  // namespace tsumugi
