#pragma once
// The picture presets of `_bgset` (composite backgrounds) and `_sprset` (composite sprites):
// a label line ":NAME" followed by up to eight part lines "PICTURE" or "PICTURE,dx,dy".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

inline constexpr int kPresetParts = 8;
inline constexpr std::string_view kExportSwitch = "$DEBUG_OUT";

struct PresetPart {
  std::string picture;
  bool placed = false;  // has offsets; drawn through its mask rather than replacing
  int dx = 0;
  int dy = 0;
};

// Adds one data-script line to a preset list: blank lines and ";" comments are dropped and
// the rest is kept upper-cased. False once the list has taken its ":END" line.
bool KeepPresetLine(std::vector<std::string>& list, std::string_view line);

// The parts of definition `name` (compared without regard to case), or nothing when the
// list has no such label.
std::optional<std::vector<PresetPart>> FindPreset(const std::vector<std::string>& list,
                                                  std::string_view name);

// The labels defined after the export switch line, in order.
std::vector<std::string> ExportedPresets(const std::vector<std::string>& list);

}  // namespace tsumugi
