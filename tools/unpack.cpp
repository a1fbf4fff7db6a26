// tsumugi-tool unpack: writes the members of an archive as files.

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>

#include "archive/script_text.h"
#include "archive_opening.h"
#include "command_line.h"
#include "commands.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "progress.h"
#include "unpack_conversions.h"

namespace tsumugi::tool {

const char kUnpackHelp[] =
    "usage: tsumugi-tool unpack ARCHIVE.kvl -o FOLDER [--layout a|b] [--scripts | --raw]\n"
    "                           [--force] [NAME...]\n"
    "\n"
    "Writes the members named (any letter case), or all of them, as files into FOLDER,\n"
    "which is created when missing. Files are named after their members. Every file name\n"
    "is checked before anything is written: a member whose name is no file name (a '/',\n"
    "a control character), two members that make the same file, or a file or folder\n"
    "that is already there (without --force) stop the run with nothing written.\n"
    "\n"
    "  -o, --output FOLDER  where the files go\n"
    "  --force              replace files that are already in FOLDER (a folder stays a\n"
    "                       folder and a file a file; a link is never written through)\n"
    "  --layout a|b         the index layout: a for script archives, b for all others;\n"
    "                       without it the index is read in whichever layout reads\n"
    "                       cleanly, and when both do, kv_data*.kvl is layout a\n"
    "  --scripts            treat the archive as a script archive (layout a unless\n"
    "                       --layout says otherwise); this is the default for layout a:\n"
    "                       scripts are written as UTF-8 .txt files with LF line ends\n"
    "  --raw                write every member exactly as stored, with no extension\n"
    "  --wav                decode WADY and Ogg Vorbis members to 16-bit PCM .wav files\n"
    "  --png                decode packed pictures to 24-bit .png files (a mask stays\n"
    "                       where it is stored: beside, below or in its own M picture);\n"
    "                       an animation becomes a folder of its frames as the player\n"
    "                       shows them (0000.png, 0001.png, ...), sound.wav and anim.txt\n"
    "\n"
    "Members of other archives are written as they are; JPEG and Ogg Vorbis members get\n"
    ".jpg and .ogg. pack drops the extensions again, so unpack and pack round-trip.\n"
    "A member that appears twice is written once, from its first entry (the one the\n"
    "engine finds).\n"
    "\n"
    "examples:\n"
    "  tsumugi-tool unpack game/kv_data.kvl -o scripts\n"
    "  tsumugi-tool unpack game/kv_bgm.kvl -o music M00 M01\n"
    "  tsumugi-tool unpack --png game/kv_gra.kvl -o art\n";

namespace {

constexpr const char kCommand[] = "unpack";

// Builds the accepted options from the fixed ones and the conversion table, so a new row with a
// flag is accepted here without another edit.
std::vector<OptionSpec> Options() {
  std::vector<OptionSpec> specs = {
      {"--output", "-o", true},  {"--layout", nullptr, true}, {"--scripts", nullptr, false},
      {"--raw", nullptr, false}, {"--force", nullptr, false},
  };
  for (const UnpackConversion& row : UnpackConversions()) {
    const auto same = [&row](const OptionSpec& spec) {
      return std::string_view(spec.name) == row.option;
    };
    // Several rows may share a flag: --png stands in both the animation and the picture row but is
    // added once. Rows without a flag always apply and add no option.
    if (row.option != nullptr && std::none_of(specs.begin(), specs.end(), same)) {
      specs.push_back({row.option, nullptr, false});
    }
  }
  return specs;
}

// The cast matters where char is signed: the bytes of a UTF-8 character above 0x7F would otherwise
// be negative and count as control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// A member name must stay one file inside the output folder, and one a terminal shows as it
// is.
bool IsSafeFileName(const std::string& name) {
  // An empty name or "." would point at the output folder itself, and ".." at its parent. A '/'
  // would lead into another folder.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         std::none_of(name.begin(), name.end(), IsControl);
}

// The members to write: the ones named, or every first entry of a name.
bool SelectMembers(const ArchiveIndex& index, const std::vector<std::string>& names,
                   std::vector<int>& positions, std::string& error) {
  // With no names given, the members are taken in index order. Names are compared as stored, byte
  // for byte.
  if (names.empty()) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < index.count(); ++i) {
      if (seen.insert(index.names[i]).second) {
        positions.push_back(static_cast<int>(i));
      } else {
        Warn(kCommand, "member " + std::to_string(i + 1) + " (" + SjisToUtf8(index.names[i]) +
                           ") repeats an earlier name; only the first is written");
      }
    }
    return true;
  }
  // Names from the command line are UTF-8 while the index holds Shift-JIS. A name that cannot be
  // converted is in no archive, so it ends in the same error as one that is not found.
  for (const std::string& name : names) {
    const std::optional<std::string> sjis = Utf8ToSjis(name);
    const int position = sjis ? FindMember(index, *sjis) : -1;
    if (position < 0) {
      error = index.path.string() + ": no member named " + name;
      return false;
    }
    // Naming a member twice writes it once.
    if (std::find(positions.begin(), positions.end(), position) == positions.end()) {
      positions.push_back(position);
    }
  }
  return true;
}

// What the options and the layout found ask for. `scripts` and `raw` are never both set; with
// neither, `conversions` decides which flagged rows of the table may claim a member.
struct UnpackMode {
  bool scripts = false;
  bool raw = false;
  std::set<std::string> conversions;  // options given
};

// The media conversion a member gets; nothing when it is written as stored.
const UnpackConversion* ConversionFor(const std::vector<std::uint8_t>& bytes,
                                      const UnpackMode& mode) {
  // Both modes bypass the table: raw bytes stay as stored, and scripts have their own conversion
  // in Convert.
  if (mode.raw || mode.scripts) return nullptr;
  for (const UnpackConversion& row : UnpackConversions()) {
    // A row whose flag was not given is passed over, so an Ogg Vorbis member becomes .wav with
    // --wav and otherwise falls to the later .ogg row.
    if (row.option != nullptr && mode.conversions.count(row.option) == 0) continue;
    if (row.claims(bytes)) return &row;
  }
  return nullptr;
}

// Accepts nullptr, so the result of ConversionFor can be passed in unchecked.
bool IsFolderRow(const UnpackConversion* row) {
  return row != nullptr && row->folder_names != nullptr;
}

// The bytes of each file the member makes, in the order PlanTargets lists them.
bool Convert(const ArchiveMember& member, const UnpackMode& mode,
             std::vector<std::vector<std::uint8_t>>& files, std::string& error) {
  // Chosen from the same bytes and mode as in PlanTargets, so the row here is the one that named
  // the files.
  const UnpackConversion* row = ConversionFor(member.bytes, mode);
  if (IsFolderRow(row)) return row->convert_folder(member, files, error);
  // Anything but a folder makes exactly one file, which starts as a copy of the stored bytes and
  // is then changed in place.
  files.assign(1, member.bytes);
  std::vector<std::uint8_t>& bytes = files[0];
  if (mode.scripts) {
    // Scripts are stored with their bytes negated; this must be undone before the text can be read
    // as Shift-JIS.
    NegateBytes(bytes.data(), bytes.size());
    std::size_t unreadable = 0;
    const std::string text = ScriptToUtf8(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &unreadable);
    // Unreadable characters only give a warning, so one bad character does not keep the rest of
    // the script from being written.
    if (unreadable > 0) {
      Warn(kCommand, SjisToUtf8(member.name) + ": " + std::to_string(unreadable) +
                         " characters are not Shift-JIS and were written as U+FFFD");
    }
    bytes.assign(text.begin(), text.end());
    return true;
  }
  // No row, or a row without a converter such as .jpg, leaves the stored bytes and succeeds. Only
  // a converter can fail here.
  return row == nullptr || row->convert == nullptr || row->convert(member, bytes, error);
}

std::string MemberLabel(const ArchiveIndex& index, int position) {
  // Positions count from 0 in the code but from 1 in messages: position 0 is shown as member 1.
  return index.path.string() + ": member " + std::to_string(position + 1) + " (" +
         SjisToUtf8(index.names[static_cast<std::size_t>(position)]) + ")";
}

// Takes `path` for the member at `position`: no other member may make it, and what is there
// already stays only with --force and only when it is of the kind written: a folder, not a
// link that would lead the files elsewhere, or anything but a folder for a file.
bool TakePath(const ArchiveIndex& index, int position, const std::filesystem::path& path,
              bool is_folder, bool force, std::map<std::filesystem::path, int>& taken,
              std::string& error) {
  // Two names can meet only after the extension is added: a JPEG member COVER and a plain member
  // COVER.jpg, which no row claims, both make COVER.jpg. The stored position lets the message name
  // the earlier member.
  const auto [it, inserted] = taken.emplace(path, position);
  if (!inserted) {
    error = MemberLabel(index, position) + " and member " + std::to_string(it->second + 1) +
            " would both be written as " + path.string();
    return false;
  }
  std::error_code ec;
  // symlink_status looks at the link itself. With status, a link to a folder would pass for a
  // folder and the files would land where it points.
  const std::filesystem::file_type type = std::filesystem::symlink_status(path, ec).type();
  if (type == std::filesystem::file_type::not_found) return true;
  if (!force) {
    error = path.string() + " is already there (--force replaces it)";
    return false;
  }
  // Even with --force the kinds must agree. For a folder, a link or a file gives false != true and
  // is refused; for a file, only a real folder is refused.
  if ((type == std::filesystem::file_type::directory) != is_folder) {
    error = path.string() + (is_folder ? " is already there and is not a folder" : " is a folder");
    return false;
  }
  return true;
}

// The files each member makes, all checked before the first is written. Media members are
// read here for their format, which names the extension or the files of a folder.
bool PlanTargets(const ArchiveIndex& index, const std::vector<int>& positions,
                 const UnpackMode& mode, const std::filesystem::path& folder, bool force,
                 std::vector<std::vector<std::filesystem::path>>& targets, std::string& error) {
  // Shared by all members, so it catches clashes between them as well as between the files inside
  // one folder.
  std::map<std::filesystem::path, int> taken;
  for (int position : positions) {
    const std::string name = SjisToUtf8(index.names[static_cast<std::size_t>(position)]);
    if (!IsSafeFileName(name)) {
      error = MemberLabel(index, position) + " cannot be a file name";
      return false;
    }
    std::string extension = mode.scripts ? ".txt" : "";
    std::vector<std::string> inside;  // the files of a member that becomes a folder
    bool is_folder = false;
    // Scripts and raw members get their extension from the mode alone, so their contents need not
    // be read at this stage.
    if (!mode.scripts && !mode.raw) {
      const std::optional<std::vector<std::uint8_t>> bytes = ReadMember(index, position);
      if (!bytes) {
        error = MemberLabel(index, position) + " cannot be read";
        return false;
      }
      if (const UnpackConversion* row = ConversionFor(*bytes, mode)) {
        // The extension is added to the member's name and replaces nothing, so a claimed name that
        // already has a dot keeps it. For a folder row it is empty.
        extension = row->extension;
        is_folder = IsFolderRow(row);
        if (is_folder) inside = row->folder_names(*bytes);
      }
    }
    const std::filesystem::path target = folder / (name + extension);
    // The folder's own path is taken before the files in it. This also stops another member from
    // making a plain file of that name.
    if (!TakePath(index, position, target, is_folder, force, taken, error)) return false;
    std::vector<std::filesystem::path> files;
    // A folder is not listed as a target itself; only the files inside it get bytes.
    if (!is_folder) files.push_back(target);
    for (const std::string& file : inside) {
      // These names come from a converter, not from the index, but they are held to the same rule
      // as member names.
      if (!IsSafeFileName(file)) {
        error =
            MemberLabel(index, position) + " would make " + file + ", which cannot be a file name";
        return false;
      }
      files.push_back(target / file);
      if (!TakePath(index, position, files.back(), false, force, taken, error)) return false;
    }
    // One entry per position, in the same order, so that targets[k] belongs to positions[k] in the
    // write loop.
    targets.push_back(std::move(files));
  }
  return true;
}

}  // namespace

// Works in three stages: settle the mode from the options and the opened archive, plan every path,
// then read, convert and write one member at a time. A failure in the last stage stops the run but
// leaves the files already written in place.
int RunUnpack(const CommandArgs& args) {
  const std::vector<OptionSpec> specs = Options();
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, specs, parsed, error)) return UsageError(kCommand, error);
  if (parsed.operands.empty()) return UsageError(kCommand, "no archive given");
  if (!parsed.Has("--output") || parsed.Value("--output").empty()) {
    return UsageError(kCommand, "no output folder given (-o FOLDER)");
  }
  UnpackMode mode;
  mode.raw = parsed.Has("--raw");
  if (mode.raw && parsed.Has("--scripts")) {
    return UsageError(kCommand, "--raw and --scripts cannot go together");
  }
  // Empty means that no layout was asked for and OpenArchive has to settle it.
  std::optional<IndexLayout> layout_option;
  if (parsed.Has("--layout")) {
    layout_option = ParseLayout(parsed.Value("--layout"));
    if (!layout_option) return UsageError(kCommand, "--layout takes a or b");
  } else if (parsed.Has("--scripts")) {
    layout_option = IndexLayout::kA;
  }
  for (const UnpackConversion& row : UnpackConversions()) {
    if (row.option != nullptr && parsed.Has(row.option)) mode.conversions.insert(row.option);
  }

  const std::filesystem::path archive = parsed.operands[0];
  const std::filesystem::path folder = parsed.Value("--output");
  ArchiveIndex index;
  IndexLayout layout;
  if (!OpenArchive(archive, layout_option, index, layout, error)) return Failure(kCommand, error);
  // Can only be set once the archive is open, because the layout found there may turn script mode
  // on without the flag. --raw turns it off for either layout.
  mode.scripts = !mode.raw && (parsed.Has("--scripts") || layout == IndexLayout::kA);

  std::vector<int> positions;
  // The first operand is the archive; whatever follows names members, and an empty list selects
  // them all.
  const std::vector<std::string> names(parsed.operands.begin() + 1, parsed.operands.end());
  if (!SelectMembers(index, names, positions, error)) return Failure(kCommand, error);
  std::vector<std::vector<std::filesystem::path>> targets;
  if (!PlanTargets(index, positions, mode, folder, parsed.Has("--force"), targets, error)) {
    return Failure(kCommand, error + "; nothing was written");
  }

  Progress progress("unpacked", positions.size());
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const int position = positions[k];
    ArchiveMember member;
    member.name = index.names[static_cast<std::size_t>(position)];
    // Media members were already read while planning but are read again here, so that the bytes of
    // only one member are held at a time.
    std::optional<std::vector<std::uint8_t>> bytes = ReadMember(index, position);
    if (!bytes) {
      // The progress display is finished before each early return, ahead of the error message.
      progress.Finish();
      return Failure(kCommand, MemberLabel(index, position) + " cannot be read");
    }
    member.bytes = std::move(*bytes);
    std::vector<std::vector<std::uint8_t>> files;
    if (!Convert(member, mode, files, error)) {
      progress.Finish();
      return Failure(kCommand, MemberLabel(index, position) + ": " + error);
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
      // Relies on the converter giving its files in the order of the planned names and never more
      // of them than were planned.
      const std::filesystem::path& target = targets[k][f];
      if (!WriteFileAtomically(
              target,
              std::string_view(reinterpret_cast<const char*>(files[f].data()), files[f].size()))) {
        progress.Finish();
        return Failure(kCommand, "cannot write " + target.string());
      }
    }
    progress.Advance();
  }
  progress.Finish();
  // Counts members, not files: an animation that became a folder of many frames adds one.
  std::printf("unpacked %zu members into %s\n", positions.size(), folder.string().c_str());
  return kExitOk;
}

}  // namespace tsumugi::tool
