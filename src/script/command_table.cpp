#include "script/command_table.h"

#include <cstring>

#include "script/flow_commands.h"
#include "script/text_compare.h"
#include "shell/form.h"

namespace tsumugi {

// The order is the dispatch number; matching takes the first word that fits, so it matters.
const std::array<CommandEntry, kCommandCount> kCommandTable = {{
    {"gra ", nullptr, kGoOn},        {"music ", nullptr, kGoOn},
    {"cv ", nullptr, kGoOn},         {"go ", CmdGo, kGoOn},
    {"clrb", nullptr, kGoOn},        {"select", nullptr, kYield},
    {"clickmap ", nullptr, kYield},  {"switch", nullptr, kYield},
    {"chain ", CmdChain, kYield},    {"wait_v_end", nullptr, kYield},
    {"spr ", nullptr, kGoOn},        {"calc ", CmdCalc, kGoOn},
    {"if ", nullptr, kYield},        {"ptset ", nullptr, kGoOn},
    {"call ", CmdCall, kYield},      {"end", CmdEnd, kYield},
    {"mode ", nullptr, kYield},      {"load", nullptr, kYield},
    {"gameinit", nullptr, kGoOn},    {"grb ", nullptr, kGoOn},
    {"win_close", nullptr, kGoOn},   {"special ", nullptr, kYield},
    {"gameclr", nullptr, kGoOn},     {"partsload ", nullptr, kGoOn},
    {"movie ", nullptr, kGoOn},      {"mark ", nullptr, kGoOn},
    {"bg ", nullptr, kGoOn},         {"fix", nullptr, kGoOn},
    {"sleep ", nullptr, kYield},     {"seltree", nullptr, kYield},
    {"string ", nullptr, kGoOn},     {"direct ", nullptr, kGoOn},
    {"save", nullptr, kYield},       {"break", nullptr, kYield},
    {"win_open", nullptr, kGoOn},    {"title ", nullptr, kGoOn},
    {"backto", nullptr, kGoOn},      {"map", nullptr, kYield},
    {"bg_anim", nullptr, kGoOn},     {"roll ", nullptr, kYield},
    {"anim", nullptr, kYield},       {"shake", nullptr, kYield},
    {"cjmp", nullptr, kGoOn},        {"setname", nullptr, kYield},
    {"ovr", nullptr, kYield},        {"viewer", nullptr, kYield},
    {"se ", nullptr, kGoOn},         {"seloop ", nullptr, kGoOn},
    {"seoff", nullptr, kGoOn},       {"exitgame", nullptr, kYield},
    {"rec", nullptr, kGoOn},         {"tw_set ", nullptr, kGoOn},
    {"exit", nullptr, kYield},       {"obj_", nullptr, kGoOn},
    {"sroll", nullptr, kYield},      {"scroll ", nullptr, kYield},
    {"kaisou", nullptr, kYield},     {"chgprm", nullptr, kYield},
    {"cgfull", nullptr, kYield},     {"effect", nullptr, kYield},
    {"vend", nullptr, kYield},       {"manpu ", nullptr, kGoOn},
    {"sprmv ", nullptr, kYield},     {"efxanim ", nullptr, kYield},
    {"wipeset ", nullptr, kYield},   {"config", nullptr, kYield},
    {"web ", nullptr, kYield},       {"char ", nullptr, kGoOn},
    {"fadein", nullptr, kGoOn},      {"fadeout", nullptr, kGoOn},
}};

const std::array<const char*, kTagCount> kTagTable = {
    "gra", "1", "2", "col", "wait", "cv ", "clrb", "delay", "?", "$", "spr", "bg"};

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

int DispatchCommand(TForm1& f, int index, char* line) {
  const CommandEntry& entry = kCommandTable[index];
  if (entry.handler == nullptr) return entry.default_result;
  // Words without a trailing blank are followed by one in scripts; skip it too.
  const std::size_t word_length = std::strlen(entry.word);
  char* args = line + 1 + word_length;
  if (entry.word[word_length - 1] != ' ' && *args != '\0') ++args;
  return entry.handler(f, args);
}

}  // namespace tsumugi
