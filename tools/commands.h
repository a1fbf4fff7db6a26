#pragma once
// Subcommands of tsumugi-tool. Each command lives in its own file and is listed once in the
// table in tool_main.cpp; `--help` is answered there from the command's help text.

#include <string>
#include <vector>

namespace tsumugi::tool {

// The arguments after the command name.
using CommandArgs = std::vector<std::string>;

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // bad input data, unreadable or unwritable files
inline constexpr int kExitUsage = 2;   // bad command line

struct Command {
  const char* name;
  const char* summary;  // one line for `tsumugi-tool --help`
  const char* help;     // full text for `tsumugi-tool <command> --help`, with an example
  int (*run)(const CommandArgs& args);
};

extern const char kPackHelp[];
int RunPack(const CommandArgs& args);

extern const char kUnpackHelp[];
int RunUnpack(const CommandArgs& args);

extern const char kListHelp[];
int RunList(const CommandArgs& args);

extern const char kPictureHelp[];
int RunPicture(const CommandArgs& args);

extern const char kSoundHelp[];
int RunSound(const CommandArgs& args);

extern const char kSaveInfoHelp[];
int RunSaveInfo(const CommandArgs& args);

extern const char kAnimHelp[];
int RunAnim(const CommandArgs& args);

extern const char kMovieHelp[];
int RunMovie(const CommandArgs& args);

extern const char kNewHelp[];
int RunNew(const CommandArgs& args);

extern const char kCheckHelp[];
int RunCheck(const CommandArgs& args);

}  // namespace tsumugi::tool
