#include "sound/sound_engine.h"

#include "shell/form.h"

namespace tsumugi {

// No output device is driven yet: the engine runs silent, as it does on a machine without
// sound, and every operation is a no-op.
bool StartSoundOutput(TForm1& f) { return f.sound.ready; }
int PlaySoundByName(TForm1&, const std::string&) { return 1; }
bool SoundExists(const TForm1&, const std::string&) { return false; }
void StopVoice(TForm1&) {}
void StopLoopEffect(TForm1&) {}
bool IsVoicePlaying(const TForm1&) { return false; }
void PlayMusicTrack(TForm1&, int) {}
void StopMusic(TForm1&) {}
void FadeOutMusic(TForm1&, int) {}
void PollMusicStream(TForm1&) {}

}  // namespace tsumugi
