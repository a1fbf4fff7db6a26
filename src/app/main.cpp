// tsumugi: plays the game in a folder of kv_*.kvl archives, in a window or headless.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "platform/date_time.h"
#include "platform/files.h"
#include "platform/headless_platform.h"
#include "platform/instance_lock.h"
#include "platform/sdl_platform.h"
#include "shell/frame_loop.h"
#include "shell/game_start.h"
#include "shell/headless_runner.h"
#include "shell/shutdown.h"
#include "shell/window_start.h"

namespace {

// Turns the command line into one of two kinds of run. main looks only at the first argument:
// --headless leads to RunHeadlessCommand, which collects options, loads the scripted input and
// hands both to the headless runner, while anything but help and version goes to RunWindow. That
// one takes the instance lock, opens the window, settles the game folder and only then starts the
// game, loops and shuts down. Bad arguments end with status 2 through Fail, and a window run that
// cannot start ends with 1. The usage text is a raw string, printed with its line breaks and
// spacing as they stand here.
constexpr const char* kUsage = R"(Usage:
  tsumugi [--verbose] [GAME_DIR]
      Plays the game in GAME_DIR (default: the current folder) in a window; without
      GAME_DIR, when the current folder holds no game, asks for the game's folder.
      --verbose           tell script faults that players never see (an unknown command,
                          a missing picture, sound, label or script, a refused call, a
                          choice with nothing to choose) on standard error, each once,
                          as SCRIPT:LINE: message; the headless runner always does
  tsumugi --headless GAME_DIR [--input FILE] [--run-ms N] [--clock YYYY-MM-DDThh:mm:ss]
          [--audio] [--screenshot OUT.png] [--dump-state OUT.json]
      Plays without a window on virtual time, for automated playthroughs; script faults
      are told on standard error as with --verbose.
      --input FILE        scripted input, one event a line (see below)
      --run-ms N          stop at N ms of virtual time, even inside an effect or a dialog;
                          by default the run ends when the input is used up and nothing
                          has changed for 10 s
      --clock TIME        the local time the game sees at 0 ms (default
                          2000-01-01T00:00:00); it runs on with virtual time
      --audio             mix sound on virtual time as a sound device would, so voices
                          take their real length (without it the game runs silent)
      --screenshot FILE   write the game screen as PNG at the end
      --dump-state FILE   write the engine state as JSON at the end
  tsumugi --help | --version

Input events, one a line; <ms> is a time (500) or a time after the line before (+500);
# starts a comment at the start of a line or as a word of its own:
  <ms> click <x> <y> [left|right|middle]     <ms> move <x> <y>   <ms> wheel <notches>
  <ms> press <x> <y> [left|right|middle]     <ms> release <x> <y> [left|right|middle]
  <ms> key <name>                   <ms> keyup <name>      <ms> close
  <ms> menu <caption>[/<caption>]   (an item of the open popup, the menu bar or the strip)
  <ms> drop <path>                  (a file dropped on the window)
  <ms> answer yes|no                (answers the next yes/no box; default no)
  <ms> snapshot <name>              (writes <name>.png and <name>.json at that moment)
  <ms> dialog click <id>|<caption>  <ms> dialog select <id> <row>|#<n>
  <ms> dialog double-click <id> <row>|#<n>   <ms> dialog text <id> <text>
  <ms> dialog set <id> <number>     <ms> dialog tab <caption>
  <ms> dialog key Return|Escape|Up|Down   <ms> dialog sort <id> <column caption>
      (act on the open dialog; a modal one takes the dialog lines that come next and is
      closed as by Escape when the next line is another event; a line that finds no
      dialog or control is reported and the run exits with 2)
Scenario lines (the time may be left out; lines after a wait or choose must use +N):
  [<ms>] wait page                  (until the game next stops at the end of a page)
  [<ms>] wait choice                (until a choice waits for the player)
  [<ms>] choose <text>              (waits for a choice with that entry and clicks it)
  [<ms>] expect <condition>         (V001=3, F010=1&S005=2, script=STORY: checked when
      reached; a false one, or a wait the run never got past, ends it with exit code 3)
Key names are SDL's: Return, Space, Escape, Tab, Backspace, Left Ctrl, z, F1 ...

Example:
  tsumugi --headless build/demo-game --input play.txt --screenshot end.png
)";

// Returns the status as well as printing, so that a caller can report and leave in one statement.
int Fail(const std::string& message) {
  std::cerr << "tsumugi: " << message << "\n";
  return 2;
}

// Gives nothing unless the whole text converts to a number that fits 32 bits, so a caller can tell
// a bad value from a real 0.
std::optional<std::uint32_t> ParseMs(std::string_view text) {
  char* end = nullptr;
  // strtoul needs a terminating null, which a string_view does not promise.
  const std::string copy(text);
  const unsigned long value = std::strtoul(copy.c_str(), &end, 10);
  // The empty test is needed because strtoul turns an empty text into 0 and stops at its end, as
  // after a good number. "500ms" fails because end is left on the m; 4294967295 is the largest
  // value taken.
  if (copy.empty() || *end != '\0' || value > 0xFFFFFFFFul) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Parsing starts at index 2, since main has already matched --headless at index 1. Options and the
// folder may come in any order, and an option given twice keeps its last value.
int RunHeadlessCommand(int argc, char** argv) {
  tsumugi::HeadlessRunOptions options;
  std::string input_file;
  bool audio = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that needs a value but stands last matches none of the branches that test this,
    // and so ends in the error at the bottom of the chain. The value itself is not inspected here:
    // after --input, even a word starting with a dash is taken as the file name.
    const bool has_value = i + 1 < argc;
    if (arg == "--input" && has_value) {
      input_file = argv[++i];
    } else if (arg == "--audio") {
      audio = true;
    } else if (arg == "--verbose") {
      // Headless runs always tell the script's faults.
    } else if (arg == "--run-ms" && has_value) {
      options.run_ms = ParseMs(argv[++i]);
      if (!options.run_ms) return Fail(std::string("--run-ms needs a number of milliseconds"));
    } else if (arg == "--clock" && has_value) {
      options.clock = tsumugi::ParseDateTime(argv[++i]);
      if (!options.clock) {
        return Fail(
            "--clock needs a local time as YYYY-MM-DDThh:mm:ss, such as "
            "2024-04-01T09:30:00 (got '" +
            std::string(argv[i]) + "')");
      }
    } else if (arg == "--screenshot" && has_value) {
      options.screenshot = argv[++i];
    } else if (arg == "--dump-state" && has_value) {
      options.dump_state = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && options.game_dir.empty()) {
      // Only the first bare word becomes the folder; a second one finds game_dir filled and is
      // refused as an unknown option.
      options.game_dir = std::string(arg);
    } else {
      return Fail("unknown or incomplete option '" + std::string(arg) + "' (see --help)");
    }
  }
  // Checked after the loop because the folder may follow any of the options.
  if (options.game_dir.empty()) return Fail("--headless needs a game folder (see --help)");

  tsumugi::HeadlessPlatform platform;
  platform.SetAudioDevice(audio);
  if (!input_file.empty()) {
    std::string error;
    // An input file that does not load ends the command with status 2 before the game is run.
    if (!platform.LoadInputFile(input_file, &error)) return Fail(error);
  }
  const tsumugi::HeadlessRunResult result = tsumugi::RunHeadless(platform, options);
  // The error text is only printed; the exit status comes from the result's own code.
  if (!result.error.empty()) std::cerr << "tsumugi: " << result.error << "\n";
  return result.exit_code;
}

// Whether `dir` holds a game's script archive, in any letter case.
bool HoldsGame(const std::filesystem::path& dir) {
  // With an error_code, a folder that cannot be opened yields the end iterator instead of an
  // exception, so the loop is skipped and the answer is false.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    std::string name = entry.path().filename().string();
    // The cast matters for names with bytes above 127: where char is signed they would be
    // negative, which tolower does not accept.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "kv_data.kvl") return true;
  }
  return false;
}

int RunWindow(int argc, char** argv) {
  bool verbose = false;
  // Kept optional so that "no folder given" can be told apart later; only that case may lead to
  // the folder question.
  std::optional<std::string> game_dir;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--verbose") {
      verbose = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail("unknown option '" + std::string(arg) + "' (see --help)");
    } else if (game_dir) {
      return Fail("too many arguments (see --help)");
    } else {
      game_dir = std::string(arg);
    }
  }
  // One copy at a time; a second one leaves before it opens a window.
  std::string lock_error;
  // The lock stays in this variable until the function returns. Being declared before the platform
  // and the form, it is destroyed after both.
  auto lock =
      tsumugi::InstanceLock::Acquire(tsumugi::UserRuntimeDir(), "RPPUTEPAIKQJ", &lock_error);
  if (!lock) {
    // No lock and no error text means that another copy holds it; a text means that taking the
    // lock itself failed.
    std::cerr << "tsumugi: " << (lock_error.empty() ? "tsumugi is already running" : lock_error)
              << "\n";
    return 1;
  }

  tsumugi::EngineOptions options;
  if (game_dir) options.game_dir = *game_dir;
  tsumugi::SdlPlatform platform;
  // Declared after the platform it is opened on, so the form is destroyed first.
  const std::unique_ptr<tsumugi::TForm1> form = tsumugi::OpenWindowWithForm(platform, options);
  if (!form) {
    std::cerr << "tsumugi: cannot open a window: " << platform.LastError() << "\n";
    return 1;
  }
  // Started from the desktop's menu there is no game in the current folder: ask for one.
  if (!game_dir && !HoldsGame(std::filesystem::current_path())) {
    const char* home = std::getenv("HOME");
    // The folder question opens at the home folder, or at the root when HOME is not set.
    const std::optional<std::string> chosen = platform.ChooseFolder(home != nullptr ? home : "/");
    // Leaving the question without a choice is a normal way out, so the status is 0.
    if (!chosen) return 0;
    // The form already exists by now, so the folder is set in its own options, and this must
    // happen before FormCreate starts the game.
    form->options.game_dir = *chosen;
  }
  // Set ahead of FormCreate so that the choice already holds during start-up.
  form->diagnostics.enabled = verbose;
  const tsumugi::StartupResult startup = tsumugi::FormCreate(*form);
  if (!startup.ok) {
    platform.ShowMessageBox(startup.error, "tsumugi", tsumugi::MessageBoxKind::kError);
    return 1;
  }
  tsumugi::RunMainLoop(*form);
  // Reached only after a successful FormCreate and once the main loop has returned.
  tsumugi::FormDestroy(*form);
  // Read after FormDestroy, which is possible because the form object itself lives until its
  // unique_ptr goes at the end of this function.
  return form->exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  // Without arguments this is empty, matches no option below and falls through to the window run.
  // Since only the first place is examined, --headless after --verbose reaches RunWindow and is
  // refused there as unknown.
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::cout << kUsage;
    return 0;
  }
  if (first == "--version") {
    // The version is joined to its neighbours by the compiler, so the macro must expand to a
    // string literal.
    std::cout << "tsumugi " TSUMUGI_VERSION "\n";
    return 0;
  }
  if (first == "--headless") return RunHeadlessCommand(argc, argv);
  return RunWindow(argc, argv);
}
