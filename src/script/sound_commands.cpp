#include "script/sound_commands.h"

#include "core/lenient_number.h"
#include "core/system_variables.h"
#include "core/text_compare.h"
#include "engine/form.h"
#include "script/command_table.h"
#include "sound/sound_engine.h"
#include "text/backlog.h"

namespace tsumugi {
namespace {

// "SEHc...": effects of category c (0..4) follow the SE0..SE4 switches; -1 for other names.
int EffectCategory(const std::string& upper_name) {
  if (upper_name.size() < 4 || upper_name.compare(0, 3, "SEH") != 0) return -1;
  const char c = upper_name[3];
  return c >= '0' && c <= '4' ? c - '0' : -1;
}

// A sound the script names that no archive holds is told to authors; the engine's own choice
// sounds are optional and stay unmentioned.
void TellMissingSound(TForm1& f, const std::string& name) {
  if (!SoundInArchives(f.archives, name)) ReportMissing(f, "sound", name);
}

}  // namespace

bool EffectCategoryMuted(const TForm1& f, const std::string& upper_name) {
  const int category = EffectCategory(upper_name);
  return category >= 0 && f.settings.SE[category] == 0;
}

int CmdMusic(TForm1& f, char* args) {
  SetMusic(f, ReadLenientNumber(args));
  return kGoOn;
}

void PlayScriptVoice(TForm1& f, const std::string& name) {
  TellMissingSound(f, name);
  AddPageVoice(f, name);
  if (f.script.skip_mode == 0) PlaySoundByName(f, name);
  f.sound.saved.last_voice = name;
}

int CmdCv(TForm1& f, char* args) {
  std::string name(args);
  // With changed player names a take that avoids the default name is used when it exists.
  if (f.vars.S[sys::kNameChanged] == 1 && SoundExists(f, name + "X")) name += "X";
  PlayScriptVoice(f, name);
  AppendBacklogText(f, "@" + name);
  BreakBacklogLine(f);
  return kGoOn;
}

int CmdSe(TForm1& f, char* args) {
  if (f.script.skip_mode != 0 && f.settings.EFX_CUT != 0) return kGoOn;
  const std::string name = UpperCaseSjis(args);
  TellMissingSound(f, name);
  if (!EffectCategoryMuted(f, name)) PlaySoundByName(f, name);
  return kGoOn;
}

std::string LoopEffectVariant(const std::string& upper_name, const std::array<int, 5>& levels) {
  std::string name = upper_name;
  if (EffectCategory(name) != 4 || name.size() < 11) return name;
  const int k = name[8] - '1';
  if (k >= 0 && k < 5) name[10] = static_cast<char>(name[10] + levels[k]);
  return name;
}

int CmdSeloop(TForm1& f, char* args) {
  const std::string name = UpperCaseSjis(args);
  TellMissingSound(f, name);
  if (!EffectCategoryMuted(f, name)) {
    PlaySoundByName(f, LoopEffectVariant(name, f.settings.SE_LVL));
  }
  return kGoOn;
}

int CmdSeoff(TForm1& f, char*) {
  StopLoopEffect(f);
  return kGoOn;
}

}  // namespace tsumugi
