/*
 * Keeps the developer settings and the variable editor's watch lists in one INI file, each under
 * its own section. Reading loads the file afresh and falls back to defaults value by value.
 * Writing loads the file, changes the entries it knows and saves the whole, so the other sections
 * and unknown lines survive a write. Filters are Shift-JIS in memory and UTF-8 in the file.
 */
#include "settings/developer_settings.h"

#include <algorithm>

#include "core/decimal_text.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "settings/ini_file.h"

namespace tsumugi {
namespace {

constexpr const char* kSection = "DBG";
constexpr int kMinEditFontSize = 8;
constexpr int kMaxEditFontSize = 36;

// Two digits, as the names have always been written.
std::string FilterName(int i) {
  return "DBG_FILTER" + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

constexpr int kMaxWatches = 100;  // Watch00..Watch99

std::string WatchName(int i) {
  return "Watch" + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

// Text that is not a valid decimal number counts as missing, so callers have one fallback for both
// cases.
std::optional<int> FindInteger(const IniFile& ini, std::string_view name,
                               std::string_view section = kSection) {
  const auto text = ini.Find(section, name);
  int value = 0;
  if (!text || ParseDecimal(*text, value) != DecimalStatus::kOk) return std::nullopt;
  return value;
}

}  // namespace

std::filesystem::path DeveloperSettingsPath(const std::filesystem::path& config_dir) {
  return (config_dir.empty() ? UserConfigDir() : config_dir) / "developer.ini";
}

DeveloperSettings ReadDeveloperSettings(const std::filesystem::path& config_dir) {
  // A file that can't be read gives the defaults here, just as a missing one does; only the
  // writers tell the two apart.
  const IniFile ini = LoadIniFile(DeveloperSettingsPath(config_dir)).value_or(IniFile::Parse({}));
  DeveloperSettings s;
  s.DBG_SCRIPT_PATH = ini.Find(kSection, "DBG_SCRIPT_PATH").value_or("");
  // Any nonzero number becomes 1, so -1 or 5 in the file reads as enabled.
  s.DBG_EDIT_ENA = FindInteger(ini, "DBG_EDIT_ENA").value_or(0) != 0 ? 1 : 0;
  s.DBG_MODE = FindInteger(ini, "DBG_MODE").value_or(0) != 0 ? 1 : 0;
  for (int i = 0; i < kMaxDeveloperFilters; ++i) {
    const auto filter = ini.Find(kSection, FilterName(i));
    // The numbering has no count beside it, so a gap is the end of the list: with 00, 01 and 03
    // present, 03 is not read.
    if (!filter || filter->empty()) break;
    // A record with a character that has no Shift-JIS form cannot be matched; skip it.
    if (auto sjis = Utf8ToSjis(*filter)) s.DBG_FILTER.push_back(std::move(*sjis));
  }
  s.WinTop = FindInteger(ini, "WinTop");
  s.WinLeft = FindInteger(ini, "WinLeft");
  s.EDIT_FONTSIZE = std::clamp(FindInteger(ini, "EDIT_FONTSIZE").value_or(kDefaultEditFontSize),
                               kMinEditFontSize, kMaxEditFontSize);
  return s;
}

bool WriteDeveloperSettings(const std::filesystem::path& config_dir, const DeveloperSettings& s) {
  const std::filesystem::path path = DeveloperSettingsPath(config_dir);
  // A missing file loads as an empty one, so the first write creates it.
  auto ini = LoadIniFile(path);
  if (!ini) return false;  // unreadable: keep it rather than lose what it holds
  ini->Set(kSection, "DBG_SCRIPT_PATH", s.DBG_SCRIPT_PATH);
  ini->Set(kSection, "DBG_EDIT_ENA", std::to_string(s.DBG_EDIT_ENA));
  ini->Set(kSection, "DBG_MODE", std::to_string(s.DBG_MODE));
  // An empty record would end the list when read back, so only non-empty ones are written.
  int written = 0;
  for (const std::string& filter : s.DBG_FILTER) {
    // `written` numbers the records rather than the position in the list, so skipped ones leave no
    // gap: "a", "", "b" become 00 and 01. Records beyond the limit are dropped.
    if (filter.empty() || written == kMaxDeveloperFilters) continue;
    ini->Set(kSection, FilterName(written++), SjisToUtf8(filter));
  }
  // Leftovers of a longer list must go: when five records shrink to two, the old 02 would
  // otherwise follow 01 and be read as part of the list.
  for (int i = written; i < kMaxDeveloperFilters; ++i) ini->Remove(kSection, FilterName(i));
  // An unset position has no text form; removing the entry is what makes it read back as unset.
  const auto set_or_remove = [&](std::string_view name, const std::optional<int>& value) {
    if (value) {
      ini->Set(kSection, name, std::to_string(*value));
    } else {
      ini->Remove(kSection, name);
    }
  };
  set_or_remove("WinTop", s.WinTop);
  set_or_remove("WinLeft", s.WinLeft);
  ini->Set(kSection, "EDIT_FONTSIZE", std::to_string(s.EDIT_FONTSIZE));
  return SaveIniFile(path, *ini);
}

std::vector<std::string> ReadWatchList(const std::filesystem::path& config_dir,
                                       const std::string& section) {
  const IniFile ini = LoadIniFile(DeveloperSettingsPath(config_dir)).value_or(IniFile::Parse({}));
  // The count is clamped before the loop, so a negative number gives an empty list and a huge one
  // reads at most Watch00..Watch99.
  const int count = std::clamp(FindInteger(ini, "WatchCount", section).value_or(0), 0, kMaxWatches);
  std::vector<std::string> names;
  // An absent entry becomes an empty name instead of being skipped, so the later names keep their
  // positions.
  for (int i = 0; i < count; ++i) names.push_back(ini.Find(section, WatchName(i)).value_or(""));
  return names;
}

// Unlike the filters, empty names are written as they are, because WatchCount and not the first
// empty entry marks the end. Names beyond kMaxWatches are not kept.
bool WriteWatchList(const std::filesystem::path& config_dir, const std::string& section,
                    const std::vector<std::string>& names) {
  const std::filesystem::path path = DeveloperSettingsPath(config_dir);
  auto ini = LoadIniFile(path);
  if (!ini) return false;
  const int count = std::min(static_cast<int>(names.size()), kMaxWatches);
  ini->Set(section, "WatchCount", std::to_string(count));
  // The loop runs over all possible entries, not just the current ones, so a shortened list leaves
  // no old names behind.
  for (int i = 0; i < kMaxWatches; ++i) {
    if (i < count) {
      ini->Set(section, WatchName(i), names[static_cast<std::size_t>(i)]);
    } else {
      ini->Remove(section, WatchName(i));
    }
  }
  return SaveIniFile(path, *ini);
}

}  // namespace tsumugi
