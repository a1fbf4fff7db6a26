#pragma once
// The registry's stand-in: one INI file per registry key path under the config folder, one
// section per subkey. Names and values are Shift-JIS here and UTF-8 in the file.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/ini_file.h"

namespace tsumugi {

struct NamedInteger {
  std::string_view name;
  int value = 0;
};

// A name from game data (Shift-JIS) as one file-name component that stays in its folder:
// letters, digits, '-', '_', ' ' and non-ASCII characters (as UTF-8) are kept, anything
// else, '.' included, becomes '_'.
std::string SafeComponent(std::string_view part);

// Maps a registry key path from game data to a file that stays inside `config_dir`:
// "Software\Maker" becomes config_dir/"Software/Maker.ini".
std::filesystem::path RegistryFilePath(const std::filesystem::path& config_dir,
                                       std::string_view key_path);

class RegistryStore {
 public:
  // An empty `config_dir` means UserConfigDir(). Reads the file once; a missing or damaged file
  // reads as empty.
  RegistryStore(std::filesystem::path config_dir, std::string_view key_path);

  const std::filesystem::path& config_dir() const { return config_dir_; }
  const std::filesystem::path& file() const { return file_; }

  // Missing, or not a decimal number with an optional sign that fits 32 bits: nothing / the
  // default.
  std::optional<int> FindInteger(std::string_view section, std::string_view name) const;
  int ReadInteger(std::string_view section, std::string_view name, int default_value) const;
  // Missing, or without a Shift-JIS form: the default.
  std::string ReadString(std::string_view section, std::string_view name,
                         std::string_view default_value) const;
  bool HasValue(std::string_view section, std::string_view name) const;

  // Each write merges into the file as it is on disk now and replaces it atomically, so two
  // stores on one key do not undo each other. False when the file could not be written.
  bool WriteInteger(std::string_view section, std::string_view name, int value);
  bool WriteString(std::string_view section, std::string_view name, std::string_view value);
  bool WriteIntegers(std::string_view section, std::span<const NamedInteger> values);

 private:
  bool Modify(const std::function<void(IniFile&)>& change);

  std::filesystem::path config_dir_;
  std::filesystem::path file_;
  IniFile ini_;
};

}  // namespace tsumugi
