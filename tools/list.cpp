// tsumugi-tool list: shows the members of an archive.

#include <cstdio>

#include "archive_opening.h"
#include "command_line.h"
#include "commands.h"
#include "platform/encoding.h"

namespace tsumugi::tool {

// The line format promised here is the one RunList prints, in the same order and with the same
// tabs; change both together, as scripts may read it.
const char kListHelp[] =
    "usage: tsumugi-tool list ARCHIVE.kvl [--layout a|b]\n"
    "\n"
    "Prints one line per member in index order: its name, the byte offset of its data in\n"
    "the archive and its size in bytes, separated by tabs. A damaged archive is reported\n"
    "with what is wrong, and the command fails.\n"
    "\n"
    "  --layout a|b  the index layout: a for script archives, b for all others; without\n"
    "                it the index is read in whichever layout reads cleanly, and when both\n"
    "                do, kv_data*.kvl is layout a\n"
    "\n"
    "example:\n"
    "  tsumugi-tool list game/kv_gra.kvl\n";

namespace {

constexpr const char kCommand[] = "list";
// The option takes a value, so a closing "--layout" with nothing after it is already refused by
// ParseArgs.
constexpr OptionSpec kOptions[] = {{"--layout", nullptr, true}};

}  // namespace

int RunList(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, kOptions, parsed, error)) return UsageError(kCommand, error);
  if (parsed.operands.size() != 1) return UsageError(kCommand, "give exactly one archive");
  // Stays empty without --layout, which leaves the choice of layout to OpenArchive. A value that
  // ParseLayout does not know is a usage error and not a silent fallback to that choice.
  std::optional<IndexLayout> forced;
  if (parsed.Has("--layout")) {
    forced = ParseLayout(parsed.Value("--layout"));
    if (!forced) return UsageError(kCommand, "--layout takes a or b");
  }
  ArchiveIndex index;
  IndexLayout layout;
  if (!OpenArchive(parsed.operands[0], forced, index, layout, error)) {
    return Failure(kCommand, error);
  }
  for (std::size_t i = 0; i < index.count(); ++i) {
    // Names are held in Shift-JIS and printed as UTF-8. Names, offsets and sizes are parallel
    // lists, so one index picks the same member from each.
    std::printf("%s\t%d\t%d\n", SjisToUtf8(index.names[i]).c_str(), index.offsets[i],
                index.sizes[i]);
  }
  return kExitOk;
}

}  // namespace tsumugi::tool
