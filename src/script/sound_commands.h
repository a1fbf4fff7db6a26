#pragma once
// The dispatcher's side of the sound commands; the channels are the sound engine's.

#include <array>
#include <string>

namespace tsumugi {

class TForm1;

int CmdMusic(TForm1& f, char* args);
int CmdCv(TForm1& f, char* args);
int CmdSe(TForm1& f, char* args);
int CmdSeloop(TForm1& f, char* args);
int CmdSeoff(TForm1& f, char* args);

// The voice of `@cv` and `[cv ...]`: adds it to the page's voice list, plays it (not while
// skipping) and remembers it for the replay key.
void PlayScriptVoice(TForm1& f, const std::string& name);

// An "SEHc..." effect (upper case) whose category c is switched off in the settings.
bool EffectCategoryMuted(const TForm1& f, const std::string& upper_name);

// The variant of a loop effect of category 4 for the player's level setting.
std::string LoopEffectVariant(const std::string& upper_name, const std::array<int, 5>& levels);

}  // namespace tsumugi
