#pragma once
// The sound engine's operations as the rest of the engine calls them. Until the output is
// started every operation returns at once, so a machine without sound plays silently.

#include <string>

namespace tsumugi {

class TForm1;

struct SoundEngine {
  bool ready = false;  // the output device is set up
};

// Sets the output up when the first script starts; false leaves the engine silent.
bool StartSoundOutput(TForm1& f);
// Plays a voice or an effect found by name; returns 1 when no archive holds it.
int PlaySoundByName(TForm1& f, const std::string& name);
bool SoundExists(const TForm1& f, const std::string& name);
void StopVoice(TForm1& f);
void StopLoopEffect(TForm1& f);
bool IsVoicePlaying(const TForm1& f);
void PlayMusicTrack(TForm1& f, int track);
void StopMusic(TForm1& f);
void FadeOutMusic(TForm1& f, int length);
// The periodic step of every timer tick: refills the music stream.
void PollMusicStream(TForm1& f);

}  // namespace tsumugi
