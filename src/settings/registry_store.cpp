/*
 * Keeps registry-like values in an INI file whose path is derived from a key path. The constructor
 * fixes the folder and file and loads the contents into ini_, which later reads consult without
 * touching the disk. Writes go through Modify, which reloads the file, applies the change, saves
 * it and makes the result the new ini_. Sections, names and values are converted between Shift-JIS
 * and UTF-8 at this boundary.
 */
#include "settings/registry_store.h"

#include <utility>
#include <vector>

#include "core/decimal_text.h"
#include "core/shift_jis.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace tsumugi {
namespace {

constexpr std::size_t kMaxComponentBytes = 200;  // well inside a file-name limit of 255
constexpr const char* kEmptyKeyFile = "default";

bool IsSafeAscii(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == ' ';
}

// Splits at '\' and '/', never at the trail byte of a two-byte character (which may be 0x5C).
std::vector<std::string> SplitKeyPath(std::string_view key_path) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < key_path.size(); ++i) {
    const char c = key_path[i];
    // The width test must come first: in the pair 0x95 0x5C the second byte equals a backslash,
    // and testing for separators first would split the character in two.
    if (SjisCharacterWidth(key_path, i) == 2) {
      parts.back() += key_path.substr(i, 2);
      ++i;
    } else if (c == '\\' || c == '/') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// Converts the pending run of Shift-JIS bytes, appends it to the output and empties it. Converted
// text can contain ASCII too, so it passes the same filter as plain characters.
void AppendConverted(std::string& out, std::string& sjis) {
  if (sjis.empty()) return;
  for (char c : SjisToUtf8(sjis)) {
    out += (static_cast<unsigned char>(c) >= 0x80 || IsSafeAscii(c)) ? c : '_';
  }
  sjis.clear();
}

}  // namespace

std::string SafeComponent(std::string_view part) {
  std::string out;
  std::string sjis;
  for (std::size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      sjis += c;
      // A pair is taken whole, since its trail byte may lie in the ASCII range and would otherwise
      // be filtered as a character of its own.
      if (SjisCharacterWidth(part, i) == 2) sjis += part[++i];
      continue;
    }
    AppendConverted(out, sjis);
    out += IsSafeAscii(c) ? c : '_';
  }
  // Flushes a run that reaches the end of the name, which no ASCII character has flushed.
  AppendConverted(out, sjis);
  if (out.size() > kMaxComponentBytes) {
    // Steps back to the start of a UTF-8 character so that none is cut in half. With 70 three-byte
    // characters (210 bytes), byte 200 is a continuation byte, and the cut moves to 198, leaving
    // 66 whole characters.
    std::size_t cut = kMaxComponentBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

std::filesystem::path RegistryFilePath(const std::filesystem::path& config_dir,
                                       std::string_view key_path) {
  std::vector<std::string> components;
  for (const std::string& part : SplitKeyPath(key_path)) {
    // Dropping these parts keeps the path from climbing out of the folder and makes doubled or
    // trailing separators harmless: "A\..\B\" gives A/B.ini.
    if (part.empty() || part == "." || part == "..") continue;
    components.push_back(SafeComponent(part));
  }
  if (components.empty()) components.emplace_back(kEmptyKeyFile);
  std::filesystem::path path = config_dir;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) path /= components[i];
  return path / (components.back() + ".ini");
}

// The initialisers depend on each other in member order: config_dir_ feeds file_, and file_ feeds
// ini_. Reordering the members in the class would read them before they are set.
RegistryStore::RegistryStore(std::filesystem::path config_dir, std::string_view key_path)
    : config_dir_(config_dir.empty() ? UserConfigDir() : std::move(config_dir)),
      file_(RegistryFilePath(config_dir_, key_path)),
      ini_(LoadIniFile(file_).value_or(IniFile::Parse({}))) {}

std::optional<int> RegistryStore::FindInteger(std::string_view section,
                                              std::string_view name) const {
  const auto text = ini_.Find(SjisToUtf8(section), SjisToUtf8(name));
  int value = 0;
  if (!text || ParseDecimal(*text, value) != DecimalStatus::kOk) return std::nullopt;
  return value;
}

int RegistryStore::ReadInteger(std::string_view section, std::string_view name,
                               int default_value) const {
  return FindInteger(section, name).value_or(default_value);
}

std::string RegistryStore::ReadString(std::string_view section, std::string_view name,
                                      std::string_view default_value) const {
  const auto text = ini_.Find(SjisToUtf8(section), SjisToUtf8(name));
  if (!text) return std::string(default_value);
  auto sjis = Utf8ToSjis(*text);
  return sjis ? std::move(*sjis) : std::string(default_value);
}

bool RegistryStore::HasValue(std::string_view section, std::string_view name) const {
  return ini_.Find(SjisToUtf8(section), SjisToUtf8(name)).has_value();
}

bool RegistryStore::WriteInteger(std::string_view section, std::string_view name, int value) {
  const NamedInteger one{name, value};
  return WriteIntegers(section, std::span(&one, 1));
}

bool RegistryStore::WriteIntegers(std::string_view section, std::span<const NamedInteger> values) {
  const std::string utf8_section = SjisToUtf8(section);
  return Modify([&](IniFile& ini) {
    for (const NamedInteger& v : values) {
      ini.Set(utf8_section, SjisToUtf8(v.name), std::to_string(v.value));
    }
  });
}

bool RegistryStore::WriteString(std::string_view section, std::string_view name,
                                std::string_view value) {
  return Modify(
      [&](IniFile& ini) { ini.Set(SjisToUtf8(section), SjisToUtf8(name), SjisToUtf8(value)); });
}

// Applies the change to a fresh copy of the file, so values another store has saved since this one
// loaded survive. The change runs once on either path, and ini_ shows its effect even when the
// result is false.
bool RegistryStore::Modify(const std::function<void(IniFile&)>& change) {
  auto current = LoadIniFile(file_);
  if (!current) {
    // The file is there but unreadable: keep it rather than replace it with our values alone.
    change(ini_);
    return false;
  }
  change(*current);
  const bool saved = SaveIniFile(file_, *current);
  ini_ = std::move(*current);
  return saved;
}

}  // namespace tsumugi
