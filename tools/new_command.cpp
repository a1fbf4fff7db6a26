// tsumugi-tool new: writes the source tree of a small game that builds and plays at once.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "command_line.h"
#include "commands.h"
#include "new_game_art.h"
#include "platform/files.h"

namespace tsumugi::tool {

// The tree described here is written by WriteTree and packed by the generated build-game; a file
// renamed there has to be renamed here too.
const char kNewHelp[] =
    "usage: tsumugi-tool new DIR\n"
    "\n"
    "Writes the sources of a small, working game into DIR (created when missing; an existing\n"
    "DIR must be empty), to start a game from:\n"
    "\n"
    "  scripts/     UTF-8 scripts: _config (the layout), main, STITLE (the title menu) and\n"
    "               story (a page of text and a choice)\n"
    "  art/         PNG pictures: opaque/ backgrounds, stacked/ system pictures whose alpha\n"
    "               becomes a mask below the colour (message window sys_tw, name plate\n"
    "               sys_np, choice plates sys_sw and sys_sw2, click-wait mark sys_clickw)\n"
    "  build-game   packs both into DIR/game/ (kv_data.kvl and kv_gra.kvl)\n"
    "  play.txt     a playthrough test for the headless runner\n"
    "\n"
    "example:\n"
    "  tsumugi-tool new mygame && mygame/build-game && tsumugi mygame/game\n"
    "  tsumugi --headless mygame/game --input mygame/play.txt    (exit code 0: it passed)\n";

namespace {

constexpr const char kCommand[] = "new";

// The game's id names its settings and save folder: the folder's name in plain letters.
std::string GameId(const std::filesystem::path& dir) {
  // Works on the last part of the cleaned-up path, so "../games/My Game" gives "MyGame". A name
  // written wholly in Japanese leaves no letters at all and falls back to "newgame". The cut to 24
  // bytes cannot split a character, because only ASCII gets this far.
  std::string id;
  for (const char c : std::filesystem::absolute(dir).lexically_normal().filename().string()) {
    // The ranges are spelled out so that the result does not depend on the locale and the bytes of
    // a UTF-8 character, which may be negative as char, are simply left out.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain || c == '-' || c == '_') id += c;
  }
  return id.empty() ? "newgame" : id.substr(0, 24);
}

// Builds the text of `_config`, with the id as its only variable part. The numbers belong together
// and to the pictures in art/: the window starts at y 420 and is 170 high, so it ends at 590 on a
// screen of 600, and the click-wait mark is declared as 8 frames of 24x24. Changing a size here
// may mean redrawing its picture. NP_TYPE 1 and a CLICK_WAIT_PAT above 0 are also what makes
// `check` look for sys_np and sys_clickw.
std::string ConfigScript(const std::string& game_id) {
  return "; The game's layout: an 800x600 screen with the message window at the bottom.\n"
         "TITLE:はじめてのゲーム\n"
         "MAKER:tsumugi\n"
         "MAKER_REG:Software\\tsumugi-games\n"
         "GAME_ID:" +
         game_id +
         "\n"
         "NAME:1,ツムギ,F8C\n"
         "; The message window (sys_tw) and its text.\n"
         "TXW_OFS_X:20\nTXW_OFS_Y:420\nTXW_SIZE_X:760\nTXW_SIZE_Y:170\n"
         "TXW_COLOR_R:20\nTXW_COLOR_G:26\nTXW_COLOR_B:54\nTXW_ALPHA:160\n"
         "FONT_SIZE:22\n"
         "TX_OFS_X:24\nTX_OFS_Y:16\nTX_PITCH_X:13\nTX_PITCH_Y:30\nMOJI_MAX_X:52\nMOJI_MAX_Y:4\n"
         "TX2_OFS_X:60\nTX2_OFS_Y:60\nTX2_PITCH_X:13\nTX2_PITCH_Y:32\nMOJI_MAX2_X:52\n"
         "MOJI_MAX2_Y:15\n"
         "; The speaker's name plate (sys_np) above the window.\n"
         "NP_OFS_X:16\nNP_OFS_Y:-34\nNP_SZ_X:200\nNP_SZ_Y:34\nNP_TYPE:1\n"
         "; The click-wait mark (sys_clickw): eight frames of 24x24.\n"
         "CLICK_WAIT_OFS_X:720\nCLICK_WAIT_OFS_Y:136\nCLICK_WAIT_SIZE_X:24\n"
         "CLICK_WAIT_SIZE_Y:24\nCLICK_WAIT_PAT:8\nCLICK_WAIT_TIMING:1\n"
         "; The choice plates (sys_sw, sys_sw2): centred on y 240, 64 pixels apart.\n"
         "SELECT_Y_POS:240\nSELECT_Y_PITCH:64\nSELECT_EXPAND:20\nSELECT_TXT_OY:0\n"
         "SPD_MAX:10\n"
         "; Pictures come from kv_gra.kvl only.\n"
         "KVD_GRA:1\nKVD_GJP:0\nKVD_WAV:0\nKVD_OGG:0\nKVD_SE:0\nKVD_ANIM:0\n"
         "END\n";
}

// The engine starts with the script named main, and `check` reports an error without one. STITLE
// is a script of its own so that the story can chain back to it.
constexpr const char kMainScript[] =
    "; The game starts here: straight to the title.\n"
    "@chain STITLE\n";

// The choice はじめから is picked by its text in the playthrough, so rewording it here means rewording
// it there. The save lock set at the top is lifted by the story script, not here.
constexpr const char kTitleScript[] =
    "; The title: a menu over the title picture. Nothing can be saved here.\n"
    "!S000=1\n"
    "@win_close\n"
    "@bg TITLE,7\n"
    "@select\n"
    "{はじめから\n"
    "@chain story\n"
    "{おわる\n"
    "@exitgame\n"
    "}\n";

// A double backslash in these literals is a single one in the script, where it ends a page. Either
// choice passes three page ends: one before the choice, one in its branch and the closing one.
// V001 records the branch, 1 for the walk and 2 for the book, which lets the playthrough test
// which way it went.
constexpr const char kStoryScript[] =
    "; The story: a page of text, a choice, and back to the title.\n"
    "@title はじまりの朝\n"
    "; From here on the player may save and load.\n"
    "!S000=0\n"
    "!S028=1\n"
    "@bg ROOM,7\n"
    "朝の光が部屋に差しこんでいる。\n"
    "今日は何をしよう。\\\n"
    ">ツムギ\n"
    "「さて、どうしようかな」\n"
    "@select\n"
    "{散歩に出かける\n"
    "!V001=1\n"
    "外の空気は少し冷たくて、気持ちがいい。\\\n"
    "{本を読む\n"
    "!V001=2\n"
    "ページをめくる音だけが、静かに響く。\\\n"
    "}\n"
    "――おわり――\\\n"
    "@chain STITLE\n";

// Follows the second choice of the story: one wait and one click for each of its three page ends,
// with V001 expected to be 2 after the choice, and at the end the title's menu again. Adding or
// removing a page in the story needs the same change here, or the test waits at the wrong place.
constexpr const char kPlaythrough[] =
    "# A playthrough test: tsumugi --headless game --input play.txt (exit code 0: passed).\n"
    "choose はじめから\n"
    "wait page\n"
    "expect script=story\n"
    "+300 click 400 300\n"
    "choose 本を読む\n"
    "wait page\n"
    "expect V001=2\n"
    "+300 click 400 300\n"
    "wait page\n"
    "+300 click 400 300\n"
    "wait choice\n"
    "expect script=STITLE\n";

// Writes the shell script with the path of the running tool as its default, in single quotes so
// that blanks in it do not split it. If that path is no longer executable, the script falls back
// to tsumugi-tool from PATH. Both picture loops write into one work folder under the bare file
// name, so a name used in opaque/ and stacked/ would end up as the stacked picture only. The trap
// removes the work folder even when `set -e` stops the script early.
std::string BuildScript(const std::filesystem::path& tool) {
  return "#!/usr/bin/env bash\n"
         "# Builds the game folder (default: game/ beside this script) from scripts/ and art/:\n"
         "# the scripts into kv_data.kvl, the pictures into kv_gra.kvl, those of art/stacked/\n"
         "# with their alpha as a mask below the colour. Set TSUMUGI_TOOL to use another tool.\n"
         "set -euo pipefail\n"
         "here=$(cd \"$(dirname \"$0\")\" && pwd)\n"
         "out=${1:-$here/game}\n"
         "tool=${TSUMUGI_TOOL:-'" +
         tool.string() +
         "'}\n"
         "[ -x \"$tool\" ] || tool=tsumugi-tool\n"
         "work=$(mktemp -d \"${TMPDIR:-/tmp}/tsumugi-game.XXXXXX\")\n"
         "trap 'rm -rf \"$work\"' EXIT\n"
         "mkdir -p \"$out\" \"$work/pictures\"\n"
         "\"$tool\" pack --scripts -o \"$out/kv_data.kvl\" \"$here/scripts\"\n"
         "for png in \"$here\"/art/opaque/*.png; do\n"
         "  \"$tool\" picture \"$png\" -o \"$work/pictures/$(basename \"$png\" .png)\" >/dev/null\n"
         "done\n"
         "for png in \"$here\"/art/stacked/*.png; do\n"
         "  \"$tool\" picture \"$png\" -o \"$work/pictures/$(basename \"$png\" .png)\" "
         "--mask stacked >/dev/null\n"
         "done\n"
         "\"$tool\" pack -o \"$out/kv_gra.kvl\" \"$work/pictures\" >/dev/null\n"
         "echo \"game built in $out: play it with tsumugi $out\"\n";
}

// The running tool, so that the build script finds it outside PATH too.
std::filesystem::path ThisTool() {
  // On Linux this link names the running executable. Where it cannot be read the bare name is
  // used, which leaves the search to PATH.
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("tsumugi-tool") : self;
}

// Puts the path in front of the reason, since the caller writes many files and prints just this
// one text.
bool Write(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  std::string reason;
  if (WriteFileAtomically(path, bytes, &reason)) return true;
  error = path.string() + ": " + reason;
  return false;
}

bool WriteTree(const std::filesystem::path& dir, std::string& error) {
  // The texts are all built before the first file is written. Paths are relative to `dir`, and
  // nothing here creates folders, so WriteFileAtomically has to provide missing ones such as
  // scripts/.
  const std::pair<const char*, std::string> texts[] = {
      {"scripts/_config.txt", ConfigScript(GameId(dir))},
      {"scripts/main.txt", kMainScript},
      {"scripts/STITLE.txt", kTitleScript},
      {"scripts/story.txt", kStoryScript},
      {"play.txt", kPlaythrough},
      {"build-game", BuildScript(ThisTool())},
  };
  for (const auto& [name, text] : texts) {
    // The first failure ends the work, and files already written stay. A second run then finds the
    // folder not empty and refuses it until it is cleared.
    if (!Write(dir / name, text, error)) return false;
  }
  for (const TemplatePicture& picture : DrawTemplatePictures()) {
    const std::vector<std::uint8_t> png = EncodePng(picture.png, &error);
    // An empty result is how EncodePng reports failure; it has put the reason in `error` by then.
    if (png.empty()) return false;
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    if (!Write(dir / "art" / picture.path, bytes, error)) return false;
  }
  std::error_code mode_error;
  // Adds the execute bits to the mode the file already has. Without the `add` option these three
  // bits would replace the whole mode, and the script could no longer be read or edited.
  std::filesystem::permissions(dir / "build-game",
                               std::filesystem::perms::owner_exec |
                                   std::filesystem::perms::group_exec |
                                   std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add, mode_error);
  if (mode_error) error = (dir / "build-game").string() + ": " + mode_error.message();
  return !mode_error;
}

}  // namespace

int RunNew(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  // An empty table makes any option an error, but "--" still works, so a folder name that begins
  // with a dash can be given after it.
  if (!ParseArgs(args, {}, parsed, error)) return UsageError(kCommand, error);
  if (parsed.operands.size() != 1) {
    return UsageError(kCommand,
                      parsed.operands.empty() ? "no folder given" : "give exactly one folder");
  }
  const std::filesystem::path dir = parsed.operands[0];
  std::error_code status_error;
  // A path that does not exist skips these tests. An existing one must be an empty folder, because
  // WriteTree does not look for files of the same name before it writes.
  if (std::filesystem::exists(dir, status_error)) {
    if (!std::filesystem::is_directory(dir, status_error)) {
      return Failure(kCommand, dir.string() + " exists and is not a folder");
    }
    if (!std::filesystem::is_empty(dir, status_error)) {
      return Failure(kCommand, dir.string() +
                                   " is not empty; new writes only into an empty or new folder, "
                                   "so that nothing of yours is overwritten");
    }
  }
  if (!WriteTree(dir, error)) return Failure(kCommand, error);
  std::printf("a new game in %s: build it with %s/build-game, then play it with tsumugi %s/game\n",
              dir.string().c_str(), dir.string().c_str(), dir.string().c_str());
  return kExitOk;
}

}  // namespace tsumugi::tool
