#pragma once
// The command words and inline tags of the script language, and the dispatcher.

#include <array>
#include <string_view>

namespace tsumugi {

class TForm1;

// What a command tells the runner.
enum DispatchResult : int { kGoOn = 0, kYield = 1, kRerun = 2 };

// A command handler gets the text after its word (and the blank that follows it).
using CommandHandler = int (*)(TForm1& f, char* args);

struct CommandEntry {
  const char* word;  // words that need an argument end with a blank
  CommandHandler handler;
  int default_result;  // the result when the command has no handler in this build
};

inline constexpr int kCommandCount = 70;
extern const std::array<CommandEntry, kCommandCount> kCommandTable;

inline constexpr int kTagCount = 12;
extern const std::array<const char*, kTagCount> kTagTable;

// Index of the first command word that `text` (the bytes after `@` or `*`) starts with,
// without regard to case, or -1.
int MatchCommand(std::string_view text);

// The command word of a command line as written, its `@` or `*` included: up to the first
// blank, for messages.
std::string_view CommandWordOf(std::string_view line);

// Where the arguments of command `index` start in its line (whose first byte is `@` or `*`):
// right after a word that ends in a blank, one byte further after the other words.
const char* CommandArguments(int index, const char* line);

// Index of the first inline tag word that `text` (after `[`) starts with, or -1.
int MatchTag(std::string_view text);

// The text of tag `index` after its word and the blank that follows it.
std::string_view TagArguments(std::string_view tag, int index);

// The line being executed after its `@` or `*`: the handlers of words that are the start of
// other words (`anim` and `animq`, `obj_`) read the command themselves.
std::string_view CurrentCommandText(const TForm1& f);

// Runs command `index` on the line buffer `line` (its first byte is `@` or `*`).
int DispatchCommand(TForm1& f, int index, char* line);

}  // namespace tsumugi
