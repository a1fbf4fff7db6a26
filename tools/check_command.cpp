// tsumugi-tool check: finds a game's script mistakes before anyone plays it.

#include <cstdio>

#include "check_sources.h"
#include "command_line.h"
#include "commands.h"
#include "game_check.h"
#include "progress.h"

namespace tsumugi::tool {

// Editors and scripts rely on the line format and exit statuses promised here; they are produced
// by FormatFinding and by the return values of RunCheck, so the three must change together.
const char kCheckHelp[] =
    "usage: tsumugi-tool check GAME_DIR\n"
    "       tsumugi-tool check SCRIPT_DIR [--archives GAME_DIR]\n"
    "\n"
    "Reads every script of a game as the engine does and prints one line for each problem,\n"
    "as SCRIPT:LINE: error: MESSAGE or SCRIPT:LINE: warning: MESSAGE, so that editors can\n"
    "jump to it: command words that match no command, jumps, calls, chains and @if targets\n"
    "to scripts or labels that do not exist, pictures, voices, sounds, animations and movies\n"
    "that nothing holds, @select and '{' blocks that do not close, variables that do not\n"
    "exist, _config keys that are unknown, set twice or whose values do not parse, and the\n"
    "engine's own pictures (choice plates, window skin, name plate, quick buttons ...) that\n"
    "the game's features need and lacks. Every problem is reported in one run.\n"
    "\n"
    "GAME_DIR is a folder with kv_data.kvl and the other archives. SCRIPT_DIR is a folder of\n"
    "UTF-8 script sources (.txt or .s, as for pack --scripts); lines are then named by their\n"
    "file, and characters that have no Shift-JIS form are reported too. Pictures and sounds\n"
    "of sources are looked up in the archives of --archives GAME_DIR, and not checked\n"
    "without it.\n"
    "\n"
    "Exit status: 0 when there is no error (warnings allowed), 1 when there is one, 2 for a\n"
    "bad command line.\n"
    "\n"
    "  --archives GAME_DIR   the game folder whose archives hold the sources' pictures,\n"
    "                        sounds and animations\n"
    "\n"
    "examples:\n"
    "  tsumugi-tool check build/demo-game\n"
    "  tsumugi-tool check demo/scripts --archives build/demo-game\n";

namespace {

constexpr const char kCommand[] = "check";
constexpr OptionSpec kOptions[] = {{"--archives", nullptr, true}};

}  // namespace

// Turns either kind of folder into one GameUnderCheck, so that CheckGame and the report after it
// need not know where the scripts came from. Problems in the scripts are collected as findings and
// do not stop the run; only a bad command line, an unreadable folder or one without scripts ends
// it early.
int RunCheck(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, kOptions, parsed, error)) return UsageError(kCommand, error);
  if (parsed.operands.size() != 1) return UsageError(kCommand, "give exactly one folder");
  const std::filesystem::path folder = parsed.operands[0];
  // Decides both which reader is used and whether --archives is allowed, since a game folder
  // already holds its own archives.
  const bool game_folder = IsGameFolder(folder);
  if (game_folder && parsed.Has("--archives")) {
    return UsageError(kCommand, "--archives is for a folder of script sources");
  }

  // Created before the reading because ReadSourceFolder can add findings of its own, such as
  // characters without a Shift-JIS form. CheckGame then adds to the same list.
  Findings findings;
  std::optional<GameUnderCheck> game =
      game_folder ? ReadGameFolder(folder, error)
                  : ReadSourceFolder(folder, parsed.Value("--archives"), findings, error);
  if (!game) return Failure(kCommand, error);
  // A folder without scripts is a failure; otherwise a mistyped path would pass as a game with no
  // errors.
  if (game->scripts.empty()) return Failure(kCommand, folder.string() + ": no scripts found");
  if (!game->has_media) {
    // Not a finding, so it is not counted among the warnings in the summary.
    Warn(kCommand, "pictures, sounds and animations are not checked (give --archives GAME_DIR)");
  }

  // The total is the number of story scripts, which need not be the number of all scripts given in
  // the summary. The callback below holds a reference to this object, which therefore has to live
  // until CheckGame returns.
  Progress progress("checking", StoryScriptCount(*game));
  CheckGame(
      *game, folder.string(), [&progress] { progress.Advance(); }, findings);
  // Ends the progress display before the first finding is printed.
  progress.Finish();

  int errors = 0;
  int warnings = 0;
  for (const Finding& finding : findings.list()) {
    // Findings go to standard output and the summary to standard error, so a pipe or an editor
    // receives nothing but problem lines.
    std::puts(FormatFinding(finding).c_str());
    (finding.severity == Severity::kError ? errors : warnings) += 1;
  }
  std::fprintf(stderr, "tsumugi-tool check: %zu scripts, %d error%s, %d warning%s\n",
               game->scripts.size(), errors, errors == 1 ? "" : "s", warnings,
               warnings == 1 ? "" : "s");
  // Warnings alone still count as success: 0 errors and 5 warnings give kExitOk.
  return errors > 0 ? kExitFailed : kExitOk;
}

std::string FormatFinding(const Finding& finding) {
  std::string text = finding.where;
  if (finding.line > 0) text += ":" + std::to_string(finding.line);
  text += finding.severity == Severity::kError ? ": error: " : ": warning: ";
  return text + finding.message;
}

}  // namespace tsumugi::tool
