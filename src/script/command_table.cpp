/*
 * Turns script words into handler calls and cuts the matched text apart. MatchCommand gives the
 * table index that CommandArguments and DispatchCommand take, and the two tables are matched by
 * prefix, so a word's position can decide which command runs. DispatchCommand hands the handler a
 * writable pointer into the line buffer itself, while CurrentCommandText lets a handler look back
 * at the whole command in the saved line. Inline tags go through MatchTag and TagArguments in the
 * same way, but have no handlers here.
 */
#include "script/command_table.h"

#include <algorithm>
#include <cstring>

#include "core/game_screen.h"
#include "core/text_compare.h"
#include "engine/form.h"
#include "extras/map_screen.h"
#include "extras/recollection.h"
#include "extras/selection_tree.h"
#include "extras/staff_roll.h"
#include "extras/viewer.h"
#include "graphics/animation_player.h"
#include "graphics/background_animation.h"
#include "graphics/effect_animation.h"
#include "graphics/movie_playback.h"
#include "graphics/picture_commands.h"
#include "graphics/screen_effects.h"
#include "script/choices.h"
#include "script/flow_commands.h"
#include "script/sound_commands.h"
#include "script/state_commands.h"
#include "script/system_commands.h"

namespace tsumugi {

// The order is the dispatch number; matching takes the first word that fits, so it matters.
const std::array<CommandEntry, kCommandCount> kCommandTable = {{
    {"gra ", CmdGra, kGoOn},
    {"music ", CmdMusic, kGoOn},
    {"cv ", CmdCv, kGoOn},
    {"go ", CmdGo, kGoOn},
    {"clrb", CmdClrb, kGoOn},
    {"select", CmdSelect, kYield},
    {"clickmap ", CmdClickmap, kYield},
    {"switch", CmdSwitch, kYield},
    {"chain ", CmdChain, kYield},
    {"wait_v_end", CmdWaitVoiceEnd, kYield},
    {"spr ", CmdSpr, kGoOn},
    {"calc ", CmdCalc, kGoOn},
    {"if ", CmdIf, kYield},
    {"ptset ", CmdPtset, kGoOn},
    {"call ", CmdCall, kYield},
    {"end", CmdEnd, kYield},
    {"mode ", CmdMode, kYield},
    {"load", CmdLoad, kYield},
    {"gameinit", CmdGameinit, kGoOn},
    {"grb ", CmdGrb, kGoOn},
    {"win_close", CmdWinClose, kGoOn},
    {"special ", CmdSpecial, kYield},
    {"gameclr", CmdGameclr, kGoOn},
    {"partsload ", CmdPartsload, kGoOn},
    {"movie ", CmdMovie, kGoOn},
    {"mark ", CmdMark, kGoOn},
    {"bg ", CmdBg, kGoOn},
    {"fix", CmdFix, kGoOn},
    {"sleep ", CmdSleep, kYield},
    {"seltree", CmdSeltree, kYield},
    {"string ", CmdString, kGoOn},
    {"direct ", CmdDirect, kGoOn},
    {"save", CmdSave, kYield},
    {"break", CmdBreak, kYield},
    {"win_open", CmdWinOpen, kGoOn},
    {"title ", CmdTitle, kGoOn},
    {"backto", CmdBackto, kGoOn},
    {"map", CmdMap, kYield},
    {"bg_anim", CmdBgAnim, kGoOn},
    {"roll ", CmdRoll, kYield},
    {"anim", CmdAnim, kYield},
    {"shake", CmdShake, kYield},
    {"cjmp", CmdCjmp, kGoOn},
    {"setname", CmdSetname, kYield},
    {"ovr", CmdOvr, kYield},
    {"viewer", CmdViewer, kYield},
    {"se ", CmdSe, kGoOn},
    {"seloop ", CmdSeloop, kGoOn},
    {"seoff", CmdSeoff, kGoOn},
    {"exitgame", CmdExitgame, kYield},
    {"rec", CmdRec, kGoOn},
    {"tw_set ", CmdTwSet, kGoOn},
    {"exit", CmdExit, kYield},
    {"obj_", CmdObj, kGoOn},
    {"sroll", CmdSroll, kYield},
    {"scroll ", CmdScroll, kYield},
    {"kaisou", CmdKaisou, kYield},
    {"chgprm", CmdChgprm, kYield},
    {"cgfull", CmdCgfull, kYield},
    {"effect", CmdEffect, kYield},
    {"vend", CmdExit, kYield},
    {"manpu ", CmdManpu, kGoOn},
    {"sprmv ", CmdSprmv, kYield},
    {"efxanim ", CmdEfxanim, kYield},
    {"wipeset ", CmdWipeset, kYield},
    {"config", CmdConfig, kYield},
    {"web ", CmdWeb, kYield},
    {"char ", CmdSpr, kGoOn},
    {"fadein", CmdFadein, kGoOn},
    {"fadeout", CmdFadeout, kGoOn},
}};

// Only `cv ` carries its blank here, so `[cv` without one does not match.
const std::array<const char*, kTagCount> kTagTable = {"gra",  "1",     "2", "col", "wait", "cv ",
                                                      "clrb", "delay", "?", "$",   "spr",  "bg"};

// Because the first fit wins, a longer word has to stand before its own prefix: `exitgame`
// precedes `exit`, otherwise `@exitgame` would run CmdExit.
int MatchCommand(std::string_view text) {
  for (int i = 0; i < kCommandCount; ++i) {
    if (StartsWithNoCase(text, kCommandTable[i].word)) return i;
  }
  return -1;
}

int MatchTag(std::string_view text) {
  for (int i = 0; i < kTagCount; ++i) {
    if (StartsWithNoCase(text, kTagTable[i])) return i;
  }
  return -1;
}

std::string_view TagArguments(std::string_view tag, int index) {
  // The clamp matters for a tag shorter than its word, since remove_prefix past the end of a view
  // is undefined.
  tag.remove_prefix(std::min(tag.size(), std::strlen(kTagTable[index])));
  if (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
  return tag;
}

std::string_view CurrentCommandText(const TForm1& f) {
  const char* line = f.script.saved.line.data();
  // An empty line has no marker to step over, and line + 1 would then read past its NUL. The view
  // points into the line buffer, so it changes when CmdIf moves a new command there.
  return *line == '\0' ? std::string_view() : std::string_view(line + 1);
}

std::string_view CommandWordOf(std::string_view line) {
  // With no blank, find_first_of gives npos and substr keeps the whole line.
  return line.substr(0, line.find_first_of(" \t"));
}

// The line must already have matched entry `index`, because neither the index nor the word is
// checked again.
const char* CommandArguments(int index, const char* line) {
  const char* word = kCommandTable[index].word;
  // Words without a trailing blank are followed by one in scripts; skip it too.
  const std::size_t word_length = std::strlen(word);
  // For `@go x` the word `go ` has three bytes, so the arguments start at offset 4, on the `x`.
  const char* args = line + 1 + word_length;
  // For `@select a` offset 7 is the blank and the result is 8. The skipped byte is not tested for
  // being a blank: in `@animq` it is the `q`, which is why such handlers read CurrentCommandText.
  // A bare `@end` stays on its NUL.
  if (word[word_length - 1] != ' ' && *args != '\0') ++args;
  return args;
}

int DispatchCommand(TForm1& f, int index, char* line) {
  const CommandEntry& entry = kCommandTable[index];
  // default_result counts only here; otherwise the handler's own return value decides, as when
  // CmdSleep returns kGoOn although its row says kYield.
  if (entry.handler == nullptr) return entry.default_result;
  // Commands draw into the off-screen pictures in many ways, not all shown at once.
  MarkDisplayChanged(f);
  // Adding the offset to `line` gives the handler a writable pointer without casting away const.
  return entry.handler(f, line + (CommandArguments(index, line) - line));
}

}  // namespace tsumugi
