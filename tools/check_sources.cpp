/*
 * Loads a game into memory for checking, either from its packed script archives or from a folder
 * of UTF-8 sources. Both loaders first fill the map of scripts and then call ReadConfigAndMedia,
 * which looks up the presets and `_CONFIG` in that map and uses the parsed counts to open the
 * media archives, so this order has to stay. A file or member that cannot be read ends the load
 * with `error`. Source lines and file names without a Shift-JIS form become findings instead, and
 * the load goes on.
 */
#include "check_sources.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "archive/archive_index.h"
#include "archive/script_text.h"
#include "graphics/picture_presets.h"
#include "pack_conversions.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "script/script_state.h"

namespace tsumugi::tool {
namespace {

// A file that pack --scripts would turn into a script.
bool IsScriptSource(const std::filesystem::path& path) {
  // Asks the packer's own lookup, with the layout of script archives, so the check and the packer
  // cannot disagree on which files are scripts.
  return FindPackConversion(IndexLayout::kA, path) == PackScript;
}

// The lines of a UTF-8 text as the converter ends them: LF, CR LF or a lone CR.
std::vector<std::string_view> SourceLines(std::string_view text) {
  // The byte order mark is not part of the script; left in, it would count as a character of the
  // first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF ends one line, not two: "a\r\nb" gives "a" and "b". Without the skip an empty line
    // would come between them and later line numbers would be too high.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last line end is still a line, but a final line end adds no empty one: "a\n"
  // gives one line, "a\nb" two.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Converts line by line so that every line without a Shift-JIS form is told; such a line is
// kept empty so the line numbers stay those of the file.
std::string ConvertEachLine(std::string_view text, const std::string& where, Findings& findings) {
  std::string script;
  const std::vector<std::string_view> lines = SourceLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ScriptTextError error;
    const std::optional<std::string> line = ScriptFromUtf8(lines[i], &error);
    if (line) {
      // An empty line converts to an empty string, so its NUL is added by hand; without it the
      // line would vanish and the lines after it would move up by one. Other lines are appended as
      // they come, which relies on the converter having put the NUL at their end.
      script += line->empty() ? std::string(1, '\0') : *line;
    } else {
      findings.Error(where, static_cast<int>(i) + 1,
                     "column " + std::to_string(error.column) + ": " + error.reason);
      script += '\0';
    }
  }
  return script;
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Hands the lines to KeepPresetLine in order and stops at the first one it refuses, so nothing
// after that line gets into the list. A game without the script gets an empty list.
std::vector<std::string> PresetList(const GameUnderCheck& game, const std::string& name) {
  std::vector<std::string> list;
  const auto found = game.scripts.find(name);
  if (found == game.scripts.end()) return list;
  for (const std::string& line : LinesOf(found->second)) {
    if (!KeepPresetLine(list, line)) break;
  }
  return list;
}

// What start-up reads before the scripts run: `_config`, the presets and the media archives.
void ReadConfigAndMedia(GameUnderCheck& game, const std::filesystem::path& media_dir) {
  game.bgset = PresetList(game, "_BGSET");
  const auto config = game.scripts.find("_CONFIG");
  if (config != game.scripts.end()) {
    // A _config that stops start-up is reported by the configuration check; the counts
    // then stay 0, as they would for a game that has none.
    LayoutConfig parsed;
    // Parsing goes into a local copy, so a configuration that fails halfway leaves game.config at
    // its defaults rather than partly filled.
    if (ParseLayoutConfiguration(config->second.bytes.data(), config->second.bytes.size(), parsed,
                                 nullptr)) {
      game.config = std::move(parsed);
    }
  }
  // Without a media folder has_media stays false, and CheckGame then skips its picture checks
  // instead of reporting each picture as missing.
  if (media_dir.empty()) return;
  game.game_dir = media_dir;
  game.has_media = true;
  LoadMediaArchiveIndexes(game.archives, media_dir, ArchiveCountsOf(game.config), "", false);
}

}  // namespace

std::vector<std::string> LinesOf(const CheckedScript& script) {
  std::vector<std::string> lines;
  const std::string_view text(reinterpret_cast<const char*>(script.bytes.data()),
                              script.bytes.size());
  for (std::size_t at = 0; at < text.size();) {
    // When the last line has no NUL, find returns npos and min brings it back to the end of the
    // text. The bytes "a", NUL, NUL, "b" give "a", an empty line and "b"; the empty line is kept
    // so that positions still match line numbers.
    const std::size_t end = std::min(text.find('\0', at), text.size());
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

bool IsGameFolder(const std::filesystem::path& folder) {
  ArchiveSet set;
  LoadScriptArchiveIndexes(set, folder);
  // Loads the indexes and looks at the same path as ReadGameFolder does, so a folder accepted here
  // passes the first test there too.
  return !set.data.path.empty();
}

std::optional<GameUnderCheck> ReadGameFolder(const std::filesystem::path& folder,
                                             std::string& error) {
  GameUnderCheck game;
  LoadScriptArchiveIndexes(game.archives, folder);
  if (game.archives.data.path.empty()) {
    error = folder.string() + ": kv_data.kvl is missing or damaged";
    return std::nullopt;
  }
  std::vector<std::uint8_t> buffer(kScriptBufferSize);
  // The order decides which copy is kept: a name found in data2 is already in the map when data is
  // read, and its second copy is skipped.
  for (const ArchiveIndex* index : {&game.archives.data2, &game.archives.data}) {
    for (const std::string& name : index->names) {
      if (game.scripts.count(name) != 0) continue;
      // The member name is converted to UTF-8 for messages only; the map key stays the name as the
      // archive holds it.
      CheckedScript script{SjisToUtf8(name), {}};
      const std::int64_t size = ReadScriptMember(game.archives, name, buffer.data(), buffer.size());
      if (size < 0) {
        error = folder.string() + ": script " + script.where + " cannot be read";
        return std::nullopt;
      }
      // One buffer serves all members, so just the first `size` bytes belong to this script; the
      // rest may be left over from a longer one.
      script.bytes.assign(buffer.begin(), buffer.begin() + size);
      game.scripts.emplace(name, std::move(script));
    }
  }
  ReadConfigAndMedia(game, folder);
  return game;
}

std::optional<GameUnderCheck> ReadSourceFolder(const std::filesystem::path& folder,
                                               const std::filesystem::path& media_dir,
                                               Findings& findings, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    error = folder.string() + ": not a folder";
    return std::nullopt;
  }
  std::vector<std::filesystem::path> files;
  // A folder that cannot be listed sets `ec` and ends the loop; the test after it then fails the
  // whole load rather than check half a game.
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->is_regular_file(ec) && IsScriptSource(it->path())) files.push_back(it->path());
  }
  if (ec) {
    error = folder.string() + ": " + ec.message();
    return std::nullopt;
  }
  // Directory iteration has no fixed order. Sorting makes findings come out the same in each run
  // and settles which of two files with the same script name is kept.
  std::sort(files.begin(), files.end());
  GameUnderCheck game;
  for (const std::filesystem::path& file : files) {
    const std::string where = file.string();
    const std::optional<std::string> name = Utf8ToSjis(file.stem().string());
    if (!name) {
      findings.Error(where, 0,
                     "the file name has no Shift-JIS form, so no script can be called by it");
      continue;
    }
    const std::optional<std::vector<std::uint8_t>> text = ReadWholeFile(file);
    if (!text) {
      error = where + ": cannot be read";
      return std::nullopt;
    }
    const std::string_view utf8(reinterpret_cast<const char*>(text->data()), text->size());
    std::optional<std::string> script = ScriptFromUtf8(utf8);
    // The whole text is converted in one go first. The slower pass by lines runs when that fails,
    // to report each bad line and still give a script that can be checked.
    if (!script) script = ConvertEachLine(utf8, where, findings);
    const std::string upper = UpperCaseSjis(*name);
    // Names are compared in upper case and without folder or extension, so a/Story.txt and
    // b/STORY.s collide. The path that sorts first keeps the name.
    if (game.scripts.count(upper) != 0) {
      findings.Warning(where, 0,
                       "makes the same script as " + game.scripts[upper].where +
                           ", which the engine would find instead");
      continue;
    }
    game.scripts.emplace(upper, CheckedScript{where, Bytes(*script)});
  }
  ReadConfigAndMedia(game, media_dir);
  return game;
}

}  // namespace tsumugi::tool
