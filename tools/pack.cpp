// tsumugi-tool pack: builds an archive from files and folders.

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "archive/archive_writer.h"
#include "command_line.h"
#include "commands.h"
#include "pack_conversions.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "progress.h"
#include "script/script_state.h"
#include "sound_options.h"

namespace tsumugi::tool {

// The usage text states promises that the code below keeps: sorted folder walks, skipped dot
// names, upper-case member names and the warning on duplicates. Change it together with kOptions
// and the parsing in RunPack.
const char kPackHelp[] =
    "usage: tsumugi-tool pack [--scripts] [--sound-kind KIND [--quality Q]]\n"
    "                         [--mask side|stacked|separate] [--follow-links]\n"
    "                         -o OUT.kvl FILE|FOLDER...\n"
    "\n"
    "Builds an archive from the files named and from every file inside the folders named\n"
    "(walked in sorted order, so the same input always gives the same archive; files and\n"
    "folders whose names begin with '.' are skipped). Each file becomes one member named\n"
    "after the file without its extension, in upper case: bg/A012.png becomes A012.\n"
    "Inside a folder, links and anything that is not a plain file are skipped with a\n"
    "warning.\n"
    "\n"
    "  -o, --output OUT.kvl  the archive to write; it is replaced only when all went well\n"
    "  --follow-links        pack what the links inside the folders point to\n"
    "  --scripts             build a script archive (kv_data.kvl, kv_data2.kvl) from UTF-8\n"
    "                        text files (.txt or .s): the text is stored in Shift-JIS with\n"
    "                        one NUL after every line; a byte-order mark is dropped\n"
    "  --sound-kind KIND     convert .wav files (8-bit or 16-bit PCM) into members of KIND:\n"
    "                        effect (WADY, for kv_se*), music (WADY stream looping from the\n"
    "                        WAV file's loop marker or its start, for kv_bgm) or voice\n"
    "                        (Ogg Vorbis, for kv_ogg*); see tsumugi-tool sound\n"
    "  --quality Q           voices: Vorbis quality from -1 to 10 (default 4)\n"
    "  --mask LAYOUT         where the alpha of .png files goes: side, stacked or separate\n"
    "                        (a second member named with M for the first character); see\n"
    "                        tsumugi-tool picture. Without it the alpha is dropped\n"
    "\n"
    "Without --scripts the archive holds pictures, sounds or animations, and files are\n"
    "stored as they are, except that .png files become packed pictures (for kv_gra*) and\n"
    ".jpg/.jpeg files (for kv_gjp) are stored once they are known to decode. Two files\n"
    "that give the same member name are both stored, with a warning; the engine finds\n"
    "the first.\n"
    "\n"
    "examples:\n"
    "  tsumugi-tool pack --scripts -o game/kv_data.kvl scripts/\n"
    "  tsumugi-tool pack -o game/kv_bgm.kvl music/M00.ogg music/M01.ogg\n"
    "  tsumugi-tool pack --mask separate -o game/kv_gra.kvl art/\n";

namespace {

constexpr const char kCommand[] = "pack";
// The last field is true for the options whose text RunPack reads with Value; the two switches are
// only tested with Has.
constexpr OptionSpec kOptions[] = {
    {"--output", "-o", true},     {"--scripts", nullptr, false}, {"--sound-kind", nullptr, true},
    {"--quality", nullptr, true}, {"--mask", nullptr, true},     {"--follow-links", nullptr, false},
};

// Looks at the last path component only. WalkFolder asks this for entries it finds, while
// CollectInputs does not, so a dot file named on the command line is still packed.
bool IsHidden(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name[0] == '.';
}

// The error_code overload turns a failed lookup into false instead of an exception. It follows
// links, so a link named directly on the command line is packed even without --follow-links.
bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Compares the files themselves and not their spelling, so "out.kvl" and "./out.kvl" match. When
// the output does not exist yet the call fails and gives false, which leaves the input list as it
// was.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

// Why a folder entry is no file to pack, or nothing when it is one. A link is only taken
// when asked for, as it can point anywhere on the system.
std::optional<std::string> SkipReason(const std::filesystem::directory_entry& entry,
                                      bool follow_links) {
  std::error_code error;
  // Must come before the status check: status() follows links, so a link to a regular file would
  // otherwise pass as a plain file.
  if (entry.is_symlink(error) && !follow_links) return "a link (--follow-links packs its target)";
  const std::filesystem::file_status status = entry.status(error);
  if (status.type() == std::filesystem::file_type::regular) return std::nullopt;
  if (status.type() == std::filesystem::file_type::not_found) return "a link to nothing";
  // Also reached when the status could not be read, since the type is then neither regular nor
  // not_found.
  return "not a plain file";
}

// Every file of a folder that belongs in the archive, sorted by path inside the folder.
bool WalkFolder(const std::filesystem::path& folder, const PackOptions& options, bool follow_links,
                std::vector<std::filesystem::path>& files, std::string& error) {
  // Collected separately from `files` so that the sort below covers this folder alone and the
  // order of the command-line operands is kept.
  std::vector<std::filesystem::path> found;
  std::error_code walk_error;
  const auto walk_options = follow_links
                                ? std::filesystem::directory_options::follow_directory_symlink
                                : std::filesystem::directory_options::none;
  std::filesystem::recursive_directory_iterator it(folder, walk_options, walk_error), end;
  // An error while walking ends the loop and fails the whole folder, so an unreadable subfolder
  // never leads to an archive that silently lacks its files.
  for (; !walk_error && it != end; it.increment(walk_error)) {
    const std::filesystem::path& path = it->path();
    if (IsHidden(path)) {
      // Skipping the entry alone would not be enough: the iterator would still descend and pack
      // the contents of a hidden folder under their own names.
      if (it->is_directory(walk_error)) it.disable_recursion_pending();
      continue;
    }
    std::error_code status_error;
    // Real folders are passed over silently because the iterator visits their contents. Without
    // --follow-links, a link to a folder is not descended into, so it falls through to SkipReason
    // and gets a warning.
    if (it->is_directory(status_error) && (follow_links || !it->is_symlink(status_error))) {
      continue;
    }
    if (const std::optional<std::string> reason = SkipReason(*it, follow_links)) {
      Warn(kCommand, path.string() + ": " + *reason + ", skipped");
      continue;
    }
    // A script archive only takes the text files; anything else in the folder is not a script.
    if (options.layout == IndexLayout::kA && FindPackConversion(options.layout, path) == nullptr) {
      Warn(kCommand, path.string() + ": not a script text file (.txt or .s), skipped");
      continue;
    }
    found.push_back(path);
  }
  if (walk_error) {
    error = folder.string() + ": cannot be read (" + walk_error.message() + ")";
    return false;
  }
  // Directory iteration has no specified order, so the sort is what makes the archive repeatable.
  // generic_string() uses '/' on every platform, which keeps separators from changing the order.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.generic_string() < b.generic_string(); });
  files.insert(files.end(), found.begin(), found.end());
  return true;
}

// Expands the operands in the order given, each folder in place. Problems with a file named
// directly are errors, whereas WalkFolder only warns about the same file inside a folder. A file
// reached through two operands is listed twice and then shows up as a duplicate name.
bool CollectInputs(const std::vector<std::string>& operands, const std::filesystem::path& output,
                   const PackOptions& options, bool follow_links,
                   std::vector<std::filesystem::path>& files, std::string& error) {
  for (const std::string& operand : operands) {
    const std::filesystem::path path(operand);
    std::error_code status_error;
    if (std::filesystem::is_directory(path, status_error)) {
      if (!WalkFolder(path, options, follow_links, files, error)) return false;
    } else if (IsFile(path)) {
      if (options.layout == IndexLayout::kA &&
          FindPackConversion(options.layout, path) == nullptr) {
        error = operand + ": not a script text file (.txt or .s)";
        return false;
      }
      files.push_back(path);
    } else {
      error = operand + ": no such file or folder";
      return false;
    }
  }
  // Packing a folder into itself must not swallow the previous archive.
  std::erase_if(files, [&](const std::filesystem::path& file) { return SameFile(file, output); });
  return true;
}

// Builds one member from one file. Only the last extension is dropped, so a.b.png becomes A.B, and
// folders do not enter the name, so x/A.png and y/A.png collide.
bool MakeMember(const std::filesystem::path& file, const PackOptions& options,
                ArchiveMember& member, std::string& error) {
  const std::optional<std::string> name = Utf8ToSjis(file.stem().string());
  if (!name) {
    error = "the file name has no Shift-JIS form, so it cannot name a member";
    return false;
  }
  // Set before the converter runs, as PackConverter expects a member that already has its name.
  member.name = UpperCaseSjis(*name);
  if (PackConverter convert = FindPackConversion(options.layout, file)) {
    return convert(file, options, member, error);
  }
  // Only layout kB gets here: CollectInputs and WalkFolder have already turned away files without
  // a converter for kA.
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(file);
  if (!bytes) {
    error = "cannot be read";
    return false;
  }
  member.bytes = std::move(*bytes);
  return true;
}

void WarnAboutName(const std::filesystem::path& file, const ArchiveMember& member,
                   const PackOptions& options,
                   std::map<std::string, std::filesystem::path>& first_file) {
  // emplace keeps the first entry, so a third file with the same name is also reported against the
  // first one. Masks count too: with --mask separate, A012.png and B012.png both make M012.
  auto [it, inserted] = first_file.emplace(member.name, file);
  if (!inserted) {
    Warn(kCommand, file.string() + " and " + it->second.string() + " both make member " +
                       SjisToUtf8(member.name) + "; the engine finds the one from " +
                       it->second.string());
  }
  // The length is in Shift-JIS bytes, so a two-byte character counts twice. The member is packed
  // all the same.
  if (options.layout == IndexLayout::kA && member.name.size() > kScriptNameSize - 1) {
    Warn(kCommand, file.string() + ": the script name is " + std::to_string(member.name.size()) +
                       " bytes; scripts can only call names of up to " +
                       std::to_string(kScriptNameSize - 1));
  }
}

}  // namespace

// Checks every option before touching the inputs, then collects files, converts them all in memory
// and writes the archive in one call at the end. A file that fails to convert therefore stops the
// run before WriteArchive is reached.
int RunPack(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, kOptions, parsed, error)) return UsageError(kCommand, error);
  if (!parsed.Has("--output") || parsed.Value("--output").empty()) {
    return UsageError(kCommand, "no output archive given (-o OUT.kvl)");
  }
  if (parsed.operands.empty()) return UsageError(kCommand, "no files or folders to pack");
  const std::filesystem::path output = parsed.Value("--output");
  PackOptions options;
  // The layout steers everything after it: which converters apply, which files are accepted and
  // how the archive is written.
  options.layout = parsed.Has("--scripts") ? IndexLayout::kA : IndexLayout::kB;
  if (parsed.Has("--sound-kind")) {
    options.sound_kind = ParseSoundKind(parsed.Value("--sound-kind"));
    if (!options.sound_kind) {
      return UsageError(kCommand, "--sound-kind must be effect, music or voice");
    }
  }
  if (parsed.Has("--quality") &&
      !ParseVorbisQuality(parsed.Value("--quality"), options.sound_quality)) {
    return UsageError(kCommand, "--quality needs a number from -1 to 10");
  }
  if (parsed.Has("--mask")) {
    const std::optional<MaskLayout> mask = ParseMaskLayout(parsed.Value("--mask"));
    if (!mask) return UsageError(kCommand, "--mask must be side, stacked or separate");
    options.mask = *mask;
  }

  std::vector<std::filesystem::path> files;
  if (!CollectInputs(parsed.operands, output, options, parsed.Has("--follow-links"), files,
                     error)) {
    return Failure(kCommand, error);
  }
  // Can happen even with valid operands, when a folder holds only skipped entries or nothing but
  // the output archive itself.
  if (files.empty()) return Failure(kCommand, "no files to pack");

  std::vector<ArchiveMember> members;
  // Runs parallel to `members`, because one file can make two. If file 0 is a PNG with a separate
  // mask and file 1 is a sound, this holds 0, 0, 1, so an error in member 2 is traced to file 1.
  std::vector<std::size_t> member_file;  // the file each member was made from
  std::map<std::string, std::filesystem::path> first_file;
  std::uint64_t total_bytes = 0;
  Progress progress("packed", files.size());
  // The sole place that appends to `members` and `member_file`, which keeps their indexes in step.
  // The name and size are read before the move empties the member.
  auto add = [&](std::size_t file, ArchiveMember& member) {
    WarnAboutName(files[file], member, options, first_file);
    total_bytes += member.bytes.size();
    members.push_back(std::move(member));
    member_file.push_back(file);
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    ArchiveMember member;
    if (!MakeMember(files[i], options, member, error)) {
      progress.Finish();
      return Failure(kCommand, files[i].string() + ": " + error);
    }
    // Starts with a copy of the first member's name, from which the companion converter derives
    // its own. It has to be taken before add() moves `member` away.
    ArchiveMember companion{member.name, {}};
    PackConverter convert_companion = FindPackCompanion(options, files[i]);
    if (convert_companion != nullptr && !convert_companion(files[i], options, companion, error)) {
      progress.Finish();
      return Failure(kCommand, files[i].string() + ": " + error);
    }
    // Added only once both conversions have succeeded, with the picture ahead of its mask.
    add(i, member);
    if (convert_companion != nullptr) add(i, companion);
    progress.Advance();
  }
  progress.Finish();

  ArchiveWriteError write_error;
  if (!WriteArchive(output, members, options.layout, &write_error)) {
    // A negative index means the failure belongs to no single member, so there is no input file to
    // name.
    if (write_error.member >= 0) {
      const std::size_t file = member_file[static_cast<std::size_t>(write_error.member)];
      return Failure(kCommand, files[file].string() + ": " + write_error.message);
    }
    return Failure(kCommand, write_error.message);
  }
  // The byte count is the sum of the converted members' data, without whatever the archive format
  // adds.
  std::printf("packed %zu members (%llu bytes) into %s\n", members.size(),
              static_cast<unsigned long long>(total_bytes), output.string().c_str());
  return kExitOk;
}

}  // namespace tsumugi::tool
