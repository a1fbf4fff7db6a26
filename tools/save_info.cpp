// tsumugi-tool save-info: what a slot file or save0.dat holds, for players' support and
// authors' debugging.

#include <cstdio>
#include <optional>

#include "command_line.h"
#include "commands.h"
#include "core/save_layout.h"
#include "image/png_io.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "save/persistent_data.h"
#include "save/slot_header.h"
#include "save/slot_image.h"

namespace tsumugi::tool {

const char kSaveInfoHelp[] =
    "usage: tsumugi-tool save-info FILE... [--thumbnail OUT.png]\n"
    "\n"
    "Prints what save files hold. For a slot file (save/saveNN.dat): the date and time of the\n"
    "save, the scene title, the player's comment, and the script and offset the game resumes\n"
    "at. For the persistent data (save0.dat): how many scene flags, seen pictures,\n"
    "recollection entries and read marks are set, the picture-change counter, and whether the\n"
    "checksum holds (the engine reads a file whose checksum fails as empty).\n"
    "\n"
    "  --thumbnail OUT.png  write the slot file's 160x120 thumbnail (one slot file only)\n"
    "\n"
    "The exit status is 1 when a file is neither kind or its checksum fails.\n"
    "\n"
    "examples:\n"
    "  tsumugi-tool save-info game/save/save01.dat game/save0.dat\n"
    "  tsumugi-tool save-info game/save/save99.dat --thumbnail quick.png\n";

namespace {

constexpr const char kCommand[] = "save-info";
constexpr OptionSpec kOptions[] = {{"--thumbnail", nullptr, true}};

// The script name is kept in Shift-JIS inside the slot and is converted for printing; the header's
// strings are printed as ReadSlotHeader gives them.
void PrintSlot(const std::string& name, const SlotHeader& header, const SlotParts& parts) {
  std::printf("%s: slot file\n", name.c_str());
  std::printf("  date     %s\n", header.date.c_str());
  std::printf("  title    %s\n", header.detail.c_str());
  std::printf("  comment  %s\n", header.comment.c_str());
  std::printf("  script   %s at offset %d\n", SjisToUtf8(parts.script.loaded_script_name).c_str(),
              parts.script.read_offset);
}

// Prints the counts whether or not the checksum holds and returns the result of the check, which
// RunSaveInfo turns into the exit status.
bool PrintPersistent(const std::string& name, std::span<const std::uint8_t> file) {
  const bool whole = PersistentFileIsWhole(file);
  const PersistentBits bits = ReadPersistentBits(file);
  std::printf("%s: persistent data, checksum %s\n", name.c_str(),
              whole ? "holds" : "fails (read as empty)");
  std::printf("  scene flags      %zu set\n", bits.scene_flags.CountSet());
  std::printf("  pictures seen    %zu set\n", bits.picture_seen.CountSet());
  std::printf("  picture changes  %u\n", bits.picture_changes);
  std::printf("  recollection     %zu set\n", bits.recollection.CountSet());
  std::printf("  read marks       %zu set\n", bits.read_marks.CountSet());
  return whole;
}

}  // namespace

// Goes through the files one at a time and carries on after a bad one. status starts as kExitOk
// and is only ever replaced by a failure, so one bad file decides the exit status even when good
// ones follow.
int RunSaveInfo(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, kOptions, parsed, error)) return UsageError(kCommand, error);
  if (parsed.operands.empty()) return UsageError(kCommand, "no file given");
  const std::filesystem::path thumbnail = parsed.Value("--thumbnail");
  // An empty path stands for no --thumbnail. With several files each thumbnail would go to the
  // same OUT, so exactly one file is accepted.
  if (!thumbnail.empty() && parsed.operands.size() != 1) {
    return UsageError(kCommand, "--thumbnail takes one slot file");
  }
  int status = kExitOk;
  for (const std::string& name : parsed.operands) {
    const auto file = ReadWholeFile(name);
    if (!file) {
      status = Failure(kCommand, name + ": cannot be read");
      continue;
    }
    if (file->size() == kPersistentFileSize && thumbnail.empty()) {
      // A failed checksum sets the status without a call to Failure, because the printed line
      // already says that it fails.
      if (!PrintPersistent(name, *file)) status = kExitFailed;
      continue;
    }
    // A file that is no slot image gives nothing here, and the message then shows its size beside
    // the two expected ones, which makes a cut-off file easy to recognise.
    const std::optional<SlotParts> parts = ReadSlotImage(*file);
    if (!parts) {
      status =
          Failure(kCommand, name + ": " + std::to_string(file->size()) +
                                " bytes, neither a slot file (" + std::to_string(kSaveFileSize) +
                                ") nor save0.dat (" + std::to_string(kPersistentFileSize) + ")");
      continue;
    }
    // The header is read again from the path, while the script position and the thumbnail come
    // from the bytes already in memory.
    PrintSlot(name, ReadSlotHeader(name), *parts);
    // Comes after the printout, so the slot's details are shown even when the PNG cannot be
    // written.
    if (!thumbnail.empty() && !WritePng(thumbnail, ReadThumbnail(*file), &error)) {
      status = Failure(kCommand, thumbnail.string() + ": " + error);
    }
  }
  return status;
}

}  // namespace tsumugi::tool
