#pragma once
// INI text kept line by line, so that rewriting a file keeps the sections, values, comments,
// damaged lines and line ends this program does not know. Text here is UTF-8 (or whatever
// bytes the file held); section and value names compare without regard to ASCII case.

#include <cstdint>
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
  // Lines are kept as read, a carriage return before the line feed included; a value line is
  // rebuilt from its name and value when the value changes.
  struct Line {
    std::string text;
    bool is_value = false;  // false: a comment, a blank or an unreadable line
  };
  struct Section {
    std::string name;
    std::string header;  // the header line as read; empty for the lines before the first
    std::vector<Line> lines;
  };

  const Section* FindSection(std::string_view name) const;
  Section* FindSection(std::string_view name);

  std::vector<Section> sections_;
  std::string carriage_return_;  // "\r" when the file's lines end in CR LF, for the lines added
};

// Settings files are small; a larger one is not ours to read or rewrite.
inline constexpr std::uintmax_t kMaxIniFileSize = 1 << 20;

// A missing file reads as empty; nothing when the file exists but cannot be read or is larger
// than kMaxIniFileSize (which is reported on standard error), so that a rewrite never replaces
// what could not be read.
std::optional<IniFile> LoadIniFile(const std::filesystem::path& path);
// Replaces the file atomically; a link is followed, so the file it points to is rewritten, and
// the file keeps its permissions.
bool SaveIniFile(const std::filesystem::path& path, const IniFile& ini);

// Removes the temporary files of settings writes a crash interrupted, in `config_dir` and the
// folders below it (registry keys with several parts are folders).
void RemoveStaleIniTemporaries(const std::filesystem::path& config_dir);

}  // namespace tsumugi
