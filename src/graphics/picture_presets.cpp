/*
 * Keeps the presets of a data script as one flat list of upper-cased lines and searches that list
 * on demand. KeepPresetLine builds it line by line; FindPreset then reads the lines between a
 * label and the next one as parts, and ExportedPresets collects the labels behind the switch line.
 * The closing ":END" is stored like a label, so the last definition ends there without a test of
 * its own.
 */
#include "graphics/picture_presets.h"

#include <algorithm>

#include "core/lenient_number.h"
#include "core/script_text.h"
#include "core/text_compare.h"

namespace tsumugi {
namespace {

bool IsLabel(std::string_view line) { return !line.empty() && line.front() == ':'; }

// "BG01,-10,20" gives picture BG01, dx -10 and dy 20, while "BG01,5" leaves dy at 0. Without a
// comma the whole line is the picture and the part stays unplaced.
PresetPart ParsePart(std::string_view line) {
  PresetPart part;
  const std::size_t comma = line.find(',');
  part.picture = std::string(TrimBlanks(line.substr(0, comma)));
  if (comma == std::string_view::npos) return part;
  part.placed = true;
  std::string_view rest = line.substr(comma + 1);
  part.dx = ReadLenientNumber(rest);
  const std::size_t second = rest.find(',');
  if (second != std::string_view::npos) part.dy = ReadLenientNumber(rest.substr(second + 1));
  return part;
}

}  // namespace

bool KeepPresetLine(std::vector<std::string>& list, std::string_view line) {
  if (!list.empty() && list.back() == ":END") return false;
  line = TrimBlanks(line);
  if (line.empty() || line.front() == ';') return true;
  list.push_back(UpperCaseSjis(line));
  return list.back() != ":END";
}

std::optional<std::vector<PresetPart>> FindPreset(const std::vector<std::string>& list,
                                                  std::string_view name) {
  // Exactly: the list is upper case, so a name written in lower case finds nothing.
  const auto label = std::find_if(list.begin(), list.end(), [&](const std::string& line) {
    return IsLabel(line) && std::string_view(line).substr(1) == name;
  });
  if (label == list.end()) return std::nullopt;
  std::vector<PresetPart> parts;
  for (auto line = label + 1; line != list.end() && !IsLabel(*line); ++line) {
    // The switch may stand among part lines and must not be taken for a picture.
    if (*line == kExportSwitch) continue;
    if (static_cast<int>(parts.size()) == kPresetParts) break;
    parts.push_back(ParsePart(*line));
  }
  return parts;
}

std::vector<std::string> ExportedPresets(const std::vector<std::string>& list) {
  std::vector<std::string> labels;
  // A label above the switch is left out, even if the switch stands among its parts.
  const auto on = std::find(list.begin(), list.end(), kExportSwitch);
  if (on == list.end()) return labels;
  for (auto line = on + 1; line != list.end(); ++line) {
    if (IsLabel(*line) && *line != ":END") labels.push_back(line->substr(1));
  }
  return labels;
}

}  // namespace tsumugi
