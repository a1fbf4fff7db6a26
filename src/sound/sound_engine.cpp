/*
 * Brings the sound output up and down and keeps its volumes and channels in step with the
 * settings. The state is the SoundEngine inside the form, whose ready flag says that the output
 * exists. The functions here that touch the mixer test it first, except ApplyMasterVolume, which
 * leaves that to its caller.
 */
#include "sound/sound_engine.h"

#include "engine/form.h"
#include "sound/sound_engine_parts.h"

namespace tsumugi {

int MusicVolumeNow(const TForm1& f) {
  // A fade level of 0 means none is running: with Vol3 at -500, a fade at -800 gives -800 and a
  // fade at 0 gives -500.
  return f.sound.fade_volume != 0 ? f.sound.fade_volume : f.settings.Vol3;
}

void ApplyMasterVolume(TForm1& f) {
  const SoundEngine& s = f.sound;
  int volume = s.master_volume;
  if (s.muted) {
    volume = kMutedVolume;
  } else if (f.settings.DirectSoundGlobal == 0 && !f.platform.WindowActive()) {
    volume = kSilentVolume;
  }
  s.output->mixer().SetMasterVolume(volume);
}

bool StartSoundOutput(TForm1& f) {
  SoundEngine& s = f.sound;
  if (s.ready) return true;
  s.output = std::make_unique<SoundOutput>(f.platform);
  if (!s.output->Open()) {
    s.output.reset();
    return false;
  }
  s.music_source = kMusicNone;
  s.fade_volume = 0;
  s.pending_music_ticks = 0;
  // Set before ApplyVolumes, which does nothing while the engine is not ready.
  s.ready = true;
  ApplyVolumes(f);
  return true;
}

void ReleaseSoundOutput(TForm1& f) {
  SoundEngine& s = f.sound;
  if (!s.ready) return;
  // Both streams need the mixer in order to stop, so they go before the output is destroyed.
  s.music.Stop(s.output->mixer());
  s.movie_sound.Stop(s.output->mixer());
  s.output->mixer().StopAll();
  s.output.reset();
  s.music_source = kMusicNone;
  s.fade_volume = 0;
  s.pending_music_ticks = 0;
  s.ready = false;
}

void StopVoice(TForm1& f) {
  if (f.sound.ready) f.sound.output->mixer().Stop(MixerChannel::kVoice);
}

void StopLoopEffect(TForm1& f) {
  // Cleared even without an output, so a save no longer names the loop.
  f.sound.saved.loop_effect.clear();
  if (f.sound.ready) f.sound.output->mixer().Stop(MixerChannel::kLoopEffect);
}

void StopAllChannels(TForm1& f) {
  SoundEngine& s = f.sound;
  if (!s.ready) return;
  s.music.Stop(s.output->mixer());
  s.movie_sound.Stop(s.output->mixer());
  s.output->mixer().StopAll();
}

bool IsVoicePlaying(const TForm1& f) {
  if (!f.sound.ready) return false;
  const Mixer& mixer = f.sound.output->mixer();
  return mixer.IsPlaying(MixerChannel::kVoice) || mixer.IsPlaying(MixerChannel::kEffect);
}

void ApplyVolumes(TForm1& f) {
  SoundEngine& s = f.sound;
  if (!s.ready) return;
  ApplyMasterVolume(f);
  Mixer& mixer = s.output->mixer();
  mixer.SetVolume(MixerChannel::kVoice, f.settings.Vol1);
  mixer.SetVolume(MixerChannel::kEffect, f.settings.Vol2);
  mixer.SetVolume(MixerChannel::kLoopEffect, f.settings.Vol2);
  s.music_volume = MusicVolumeNow(f);
  mixer.SetVolume(MixerChannel::kMusic, s.music_volume);
  mixer.SetVolume(MixerChannel::kExtra, s.music_volume);
}

void MuteMaster(TForm1& f) {
  f.sound.muted = true;
  ApplyVolumes(f);
}

void UnmuteMaster(TForm1& f) {
  f.sound.muted = false;
  ApplyVolumes(f);
}

}  // namespace tsumugi
