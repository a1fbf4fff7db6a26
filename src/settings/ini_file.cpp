/*
 * Parses INI text into sections of raw lines, looks values up in them and writes them back.
 * Parsing decides once which lines are values; lookups and changes touch only those, and the rest
 * go out again as they were read. Names pass through one normalisation and values through one
 * quoting scheme, so what Set writes is what Find returns. Loading reports a file it can't read as
 * nothing, which callers must check before saving over it.
 */
#include "settings/ini_file.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/files.h"

namespace tsumugi {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
// count as control characters. Tab is both a blank and a control character.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A line without the carriage returns before its line feed.
std::string_view Content(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The part Content cuts off, so that a rebuilt line can get back the line end it had.
std::string_view CarriageReturns(std::string_view line) {
  return line.substr(Content(line).size());
}

// The name of a value line as written, before its first '='.
std::string_view RawName(std::string_view line) {
  // The carriage returns must go first, since Trim stops at them and would leave the blanks before
  // them.
  const std::string_view content = Trim(Content(line));
  return Trim(content.substr(0, content.find('=')));
}

char UpperAsciiChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Only ASCII letters are folded; other bytes, such as those of UTF-8 characters, must match
// exactly.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAsciiChar(x) == UpperAsciiChar(y);
         });
}

// Section and value names are normalised the same way for lookups and writes, so a name that
// could not be written as given (a line break, an '=' in a value name, a leading '[' or
// comment mark) still finds what was written under it.
std::string NormaliseName(std::string_view name, bool is_section) {
  // Replacements are one character for one, so the length stays that of the trimmed name;
  // RawNameIs relies on this when it compares sizes. A value name "a=b" becomes "a_b", while a
  // section name may keep its '='.
  std::string out(Trim(name));
  for (char& c : out) {
    if (IsControl(c) || (!is_section && c == '=')) c = '_';
  }
  if (!is_section && !out.empty() && (out[0] == '[' || out[0] == ';' || out[0] == '#')) {
    out[0] = '_';
  }
  return out;
}

// Whether a value line's name, as written, normalises to `wanted` (already normalised). A
// name as read holds no '=' and starts with no comment mark, so only its control characters
// change.
bool RawNameIs(std::string_view raw, std::string_view wanted) {
  return raw.size() == wanted.size() &&
         std::equal(raw.begin(), raw.end(), wanted.begin(), [](char x, char y) {
           return UpperAsciiChar(IsControl(x) ? '_' : x) == UpperAsciiChar(y);
         });
}

bool NeedsQuotes(std::string_view value) {
  // An empty value needs no quotes, since "name=" already reads back as empty.
  if (value.empty()) return false;
  // A leading quote alone is enough: the value "x" with its quotes would otherwise lose them in
  // DecodeValue.
  if (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '"') return true;
  return std::any_of(value.begin(), value.end(), IsControl);
}

std::string EncodeValue(std::string_view value) {
  // Backslashes are escaped only inside quotes, as DecodeValue undoes escapes only there. A path
  // such as C:\new is therefore written plainly and its \n is not taken for a line break.
  if (!NeedsQuotes(value)) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The remaining control characters become two hex digits, high half first: byte 0x1B is
        // written as \x1B. Two digits are what DecodeValue expects, so text that follows can't be
        // drawn into the escape.
        if (IsControl(c)) {
          static constexpr char kHex[] = "0123456789ABCDEF";
          const auto b = static_cast<unsigned char>(c);
          out += "\\x";
          out += kHex[b >> 4];
          out += kHex[b & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes EncodeValue. Text that is not a complete quoted value is taken as written, and an
// escape this program does not write stays as it is.
std::string DecodeValue(std::string_view raw) {
  raw = Trim(raw);
  // The size test keeps a lone quote from serving as both the opening and the closing one.
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return std::string(raw);
  raw = raw.substr(1, raw.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      out += raw[i];
      continue;
    }
    const char e = raw[i + 1];
    // Both characters of the pair are consumed, so an escaped backslash followed by n gives a
    // backslash and the letter n, not a line break.
    if (e == '\\' || e == '"') {
      out += e;
    } else if (e == 'n') {
      out += '\n';
    } else if (e == 'r') {
      out += '\r';
    } else if (e == 't') {
      out += '\t';
    } else if (e == 'x' && i + 3 < raw.size() && HexValue(raw[i + 2]) >= 0 &&
               HexValue(raw[i + 3]) >= 0) {
      out += static_cast<char>(HexValue(raw[i + 2]) * 16 + HexValue(raw[i + 3]));
      // Skips the two hex digits; the shared step at the end of the loop skips the x.
      i += 2;
    } else {
      // Only the backslash is copied here; the next pass takes the character after it as ordinary
      // text.
      out += raw[i];
      continue;
    }
    ++i;
  }
  return out;
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  while (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // The first section has no header and takes the lines before any section, so sections_.back() is
  // valid from the first line on.
  ini.sections_.push_back(Section{.name = "", .header = "", .lines = {}});
  bool first_line = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a line feed has no end to skip, so the rest of the text is dropped and
    // the loop stops.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The first line alone sets the line end for added lines; existing lines keep their own, even
    // in a file that mixes both.
    if (first_line && line.ends_with('\r')) ini.carriage_return_ = "\r";
    first_line = false;

    const std::string_view trimmed = Trim(Content(line));
    const std::size_t close = trimmed.rfind(']');
    // The last ']' closes the name, so a section name that holds one, written by Set as "[a]b]",
    // reads back as "a]b".
    if (trimmed.starts_with('[') && close != std::string_view::npos) {
      ini.sections_.push_back(Section{.name = NormaliseName(trimmed.substr(1, close - 1), true),
                                      .header = std::string(line),
                                      .lines = {}});
      continue;
    }
    // A '[' line that reaches this point has no ']'. It is kept as text and is never a value, even
    // with an '=' in it.
    const bool comment =
        trimmed.starts_with(';') || trimmed.starts_with('#') || trimmed.starts_with('[');
    // Lines before the first header and lines with nothing before the '=' are not values either;
    // they are kept but can't be found or changed.
    const bool is_value = !comment && trimmed.find('=') != std::string_view::npos &&
                          !ini.sections_.back().header.empty() && !RawName(line).empty();
    ini.sections_.back().lines.push_back(Line{.text = std::string(line), .is_value = is_value});
  }
  return ini;
}

// Each line gets a line feed, so a file whose last line lacked one gains it. A byte order mark
// dropped by Parse is not written back.
std::string IniFile::Serialize() const {
  std::string out;
  for (const Section& section : sections_) {
    if (!section.header.empty()) out += section.header + "\n";
    for (const Line& line : section.lines) out += line.text + "\n";
  }
  return out;
}

// The first section of that name wins; a repeated one further down is neither searched nor
// changed. The headerless section is skipped, so an empty name can't match it.
const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  const std::string wanted = NormaliseName(name, true);
  for (const Section& section : sections_) {
    if (!section.header.empty() && SameName(section.name, wanted)) return &section;
  }
  return nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  // The cast is sound because this overload runs only on an IniFile that is not const.
  return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view name) const {
  const Section* found = FindSection(section);
  if (found == nullptr) return std::nullopt;
  const std::string wanted = NormaliseName(name, false);
  for (const Line& line : found->lines) {
    if (line.is_value && RawNameIs(RawName(line.text), wanted)) {
      const std::string_view content = Content(line.text);
      // Only the first '=' separates: "a=b=c" gives the value "b=c". Parse marks a line as a value
      // only if it has one, so find succeeds here.
      return DecodeValue(content.substr(content.find('=') + 1));
    }
  }
  return std::nullopt;
}

void IniFile::Set(std::string_view section, std::string_view name, std::string_view value) {
  const std::string key = NormaliseName(name, false);
  // A name that is blank after trimming is ignored without a report, since Parse would not take
  // such a line for a value.
  if (key.empty()) return;
  Section* target = FindSection(section);
  if (target == nullptr) {
    const std::string section_name = NormaliseName(section, true);
    // Adding a section may move the others in memory, so `target` is taken from the new element
    // and no earlier pointer may be used after it.
    target = &sections_.emplace_back(Section{
        .name = section_name, .header = "[" + section_name + "]" + carriage_return_, .lines = {}});
  }
  const std::string text = key + "=" + EncodeValue(value);
  for (Line& line : target->lines) {
    if (line.is_value && RawNameIs(RawName(line.text), key)) {
      // The whole line is rebuilt, so the caller's spelling of the name and the plain "name=value"
      // form replace what stood there; only the line end is kept.
      line.text = text + std::string(CarriageReturns(line.text));
      return;
    }
  }
  // New values go after the section's last value, before any blank lines that separate it
  // from the next section.
  auto at = target->lines.end();
  while (at != target->lines.begin() && Trim(Content((at - 1)->text)).empty()) --at;
  target->lines.insert(at, Line{.text = text + carriage_return_, .is_value = true});
}

// Erases every line of that name in the section, where Set replaces just the first. A duplicate
// left behind would be found by the next lookup and the value would seem to return.
void IniFile::Remove(std::string_view section, std::string_view name) {
  Section* target = FindSection(section);
  if (target == nullptr) return;
  const std::string key = NormaliseName(name, false);
  std::erase_if(target->lines, [&](const Line& line) {
    return line.is_value && RawNameIs(RawName(line.text), key);
  });
}

std::optional<IniFile> LoadIniFile(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // This must come before the test of `ec`, which may also be set for a missing file. The status
  // is that of a link's target, so a link to a regular file is read through.
  if (status.type() == std::filesystem::file_type::not_found) return IniFile::Parse({});
  // Only a regular file is read: a folder or device in its place is left alone.
  if (ec || status.type() != std::filesystem::file_type::regular) return std::nullopt;
  // The size is checked before reading, so an oversized file is never loaded into memory; one of
  // exactly kMaxIniFileSize bytes still passes.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxIniFileSize) {
    std::fprintf(stderr, "tsumugi: %s is larger than 1 MB; it is neither read nor rewritten\n",
                 path.c_str());
    return std::nullopt;
  }
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return IniFile::Parse(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool SaveIniFile(const std::filesystem::path& path, const IniFile& ini) {
  return WriteFileAtomically(path, ini.Serialize(), nullptr, AtLink::kWriteThrough);
}

void RemoveStaleIniTemporaries(const std::filesystem::path& config_dir) {
  const auto is_ini = [](std::string_view target) { return target.ends_with(".ini"); };
  // The walk below yields only what is inside the folder, so the folder itself is handled first.
  RemoveStaleTemporaries(config_dir, is_ini);
  std::error_code ec;
  // An error of the walk itself ends it quietly, and a missing folder gives no passes at all.
  // Errors on a single entry go to `entry_error`, so that they don't stop the walk.
  for (std::filesystem::recursive_directory_iterator it(config_dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code entry_error;
    // is_directory follows links, so the second test is needed to keep the cleanup out of folders
    // that are only linked here.
    if (it->is_directory(entry_error) && !it->is_symlink(entry_error)) {
      RemoveStaleTemporaries(it->path(), is_ini);
    }
  }
}

}  // namespace tsumugi
