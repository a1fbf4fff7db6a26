#pragma once
// INI text kept line by line, so that rewriting a file keeps the sections, values, comments
// and damaged lines this program does not know. Text here is UTF-8 (or whatever bytes the
// file held); section and value names compare without regard to ASCII case.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

class IniFile {
 public:
  static IniFile Parse(std::string_view text);
  std::string Serialize() const;

  // The value after its first '=', surrounding blanks removed and quoting undone.
  std::optional<std::string> Find(std::string_view section, std::string_view name) const;
  // Replaces the first value of that name or appends one (and the section when missing).
  // Values that would not read back as written (blanks at the ends, line breaks, a leading
  // quote) are quoted and escaped.
  void Set(std::string_view section, std::string_view name, std::string_view value);
  void Remove(std::string_view section, std::string_view name);

 private:
  struct Line {
    std::string text;  // as read; rebuilt from name and value when they change
    std::string name;  // empty: a comment, a blank or an unreadable line
  };
  struct Section {
    std::string name;
    bool has_header = true;  // false for the lines before the first header
    std::vector<Line> lines;
  };

  const Section* FindSection(std::string_view name) const;
  Section* FindSection(std::string_view name);

  std::vector<Section> sections_;
};

// A missing file reads as empty; nothing when the file exists but cannot be read, so that a
// rewrite never replaces what could not be read.
std::optional<IniFile> LoadIniFile(const std::filesystem::path& path);
bool SaveIniFile(const std::filesystem::path& path, const IniFile& ini);

}  // namespace tsumugi
