// Arbitrary bytes as a settings file: parsing and rewriting must be stable, and a value set
// into any file must read back as written.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tsumugi::IniFile ini = tsumugi::IniFile::Parse(bytes);
  const std::string once = ini.Serialize();
  if (tsumugi::IniFile::Parse(once).Serialize() != once) std::abort();

  // The first bytes name the section and value, the rest is the value.
  const std::size_t cut = size / 3;
  const std::string section(bytes.substr(0, cut / 2));
  const std::string name(bytes.substr(cut / 2, cut - cut / 2));
  const std::string value(bytes.substr(cut));
  const bool named = !name.empty() && name.find_first_not_of(" \t") != std::string::npos;
  ini.Set(section, name, value);
  const auto back = tsumugi::IniFile::Parse(ini.Serialize()).Find(section, name);
  if (named && back != value) std::abort();
  return 0;
}
