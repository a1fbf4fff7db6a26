// tsumugi-tool: the authoring tool. `tsumugi-tool <command> [options]`.

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "commands.h"

namespace tsumugi::tool {
namespace {

// One row per command; a new command adds a row here and its own file.
constexpr Command kCommands[] = {
    {"pack", "build a .kvl archive from files or folders", kPackHelp, RunPack},
    {"unpack", "write the members of a .kvl archive as files", kUnpackHelp, RunUnpack},
    {"list", "show the members of a .kvl archive", kListHelp, RunList},
    {"picture", "convert a PNG file into a packed picture", kPictureHelp, RunPicture},
    {"sound", "convert a WAV file into an effect, music or voice member", kSoundHelp, RunSound},
    {"save-info", "show what a slot file or save0.dat holds", kSaveInfoHelp, RunSaveInfo},
    {"anim", "build an animation member from PNG frames and a WAV file", kAnimHelp, RunAnim},
    {"movie", "write a movie file for @movie from PNG frames and a WAV file", kMovieHelp, RunMovie},
    {"check", "report every script mistake of a game, with its script and line", kCheckHelp,
     RunCheck},
    {"new", "write the sources of a small game to start from", kNewHelp, RunNew},
};

// The caller picks the stream: stdout when the help was asked for, stderr when it follows a
// mistake.
void PrintUsage(std::FILE* out) {
  std::fputs(
      "usage: tsumugi-tool <command> [options]\n"
      "       tsumugi-tool <command> --help\n"
      "       tsumugi-tool --version\n\ncommands:\n",
      out);
  for (const Command& command : kCommands) {
    // Names are padded to ten columns so that the summaries line up; a longer name would push its
    // own summary to the right.
    std::fprintf(out, "  %-10s %s\n", command.name, command.summary);
  }
}

// Matches the whole name, letter case included; nullptr when no row has it.
const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

// `--help` anywhere before a `--` asks for the command's help instead of running it.
bool AsksForHelp(const CommandArgs& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

// Handles the words that stand in place of a command first, then looks up the command and hands it
// the remaining arguments. The command's return value becomes the exit code.
int Main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  std::string_view first = argv[1];
  if (first == "--version") {
    // The two literals are joined at compile time, so TSUMUGI_VERSION must be defined as a quoted
    // string.
    std::puts("tsumugi-tool " TSUMUGI_VERSION);
    return kExitOk;
  }
  if (first == "--help" || first == "-h" || first == "help") {
    // "help pack" prints the help of pack. An unknown name after "help" falls through to the
    // general usage and still exits with kExitOk.
    if (first == "help" && argc > 2) {
      if (const Command* command = FindCommand(argv[2])) {
        std::fputs(command->help, stdout);
        return kExitOk;
      }
    }
    PrintUsage(stdout);
    return kExitOk;
  }
  const Command* command = FindCommand(first);
  if (command == nullptr) {
    std::fprintf(stderr, "tsumugi-tool: unknown command '%s'\n\n", argv[1]);
    PrintUsage(stderr);
    return kExitUsage;
  }
  // Skips the program and command names; with nothing after the command the list is empty.
  CommandArgs args(argv + 2, argv + argc);
  // Tested before the command parses anything, so help appears even when other arguments are wrong
  // or missing.
  if (AsksForHelp(args)) {
    std::fputs(command->help, stdout);
    return kExitOk;
  }
  return command->run(args);
}

}  // namespace
}  // namespace tsumugi::tool

int main(int argc, char** argv) { return tsumugi::tool::Main(argc, argv); }
