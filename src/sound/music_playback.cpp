#include <algorithm>
#include <cstdio>

#include "archive/archive_index.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "sound/sound_engine.h"
#include "sound/sound_engine_parts.h"

namespace tsumugi {
namespace {

void ClearFade(SoundEngine& s) {
  s.fade_volume = 0;
  s.fade_step = 0;
}

// Starts a stream in place of whatever music plays; false leaves the music stopped.
bool StartMusicStream(TForm1& f, std::unique_ptr<WadyByteSource> source, std::uint64_t size,
                      int music_source) {
  SoundEngine& s = f.sound;
  Mixer& mixer = s.output->mixer();
  ClearFade(s);
  s.music.Stop(mixer);
  s.music_source = kMusicNone;
  s.music_volume = f.settings.Vol3;
  if (!s.music.Start(mixer, MixerChannel::kMusic, std::move(source), size, s.music_volume,
                     f.vars.S[sys::kMusicOnce])) {
    return false;
  }
  s.music_source = music_source;
  return true;
}

}  // namespace

void SetMusic(TForm1& f, int track) {
  int step = 0;
  if (track < 0) {
    // Any step past the fade's whole range ends the music on the next tick.
    step = track < -10000 ? 10000 : -track;
    track = 0;
  }
  f.vars.S[sys::kMusicRequested] = track;
  if (track == f.vars.S[sys::kMusicPlaying]) return;
  if (f.settings.BGM_ENA != 0) {
    if (track > 0) {
      PlayMusicTrack(f, track);
    } else if (step != 0) {
      FadeOutMusic(f, step);
    } else {
      StopMusic(f);
    }
    f.vars.S[sys::kMusicPlaying] = track;
  } else {
    StopMusic(f);
    f.vars.S[sys::kMusicPlaying] = 0;
  }
}

void RestartMusic(TForm1& f) {
  const int requested = f.vars.S[sys::kMusicRequested];
  SetMusic(f, 0);
  SetMusic(f, requested);
}

void PlayMusicTrack(TForm1& f, int track) {
  SoundEngine& s = f.sound;
  if (!s.ready) return;
  if (!f.platform.WindowActive()) {
    s.pending_music_track = track;
    s.pending_music_ticks = kPendingMusicTicks;
    return;
  }
  s.pending_music_ticks = 0;
  char name[16];
  std::snprintf(name, sizeof name, "M%02d", track);
  const ArchiveIndex& bgm = f.archives.bgm;
  const int member = FindMember(bgm, name);
  if (member < 0) {
    // The old track does not play on under the new track's number.
    StopMusic(f);
    return;
  }
  const auto i = static_cast<std::size_t>(member);
  const auto offset = static_cast<std::uint32_t>(bgm.offsets[i]);
  const auto size = static_cast<std::uint32_t>(bgm.sizes[i]);
  StartMusicStream(f, std::make_unique<FileRangeByteSource>(bgm.path, offset, size), size,
                   kMusicArchive);
}

void StopMusic(TForm1& f) {
  SoundEngine& s = f.sound;
  // A track still put off would otherwise start after it was stopped.
  s.pending_music_ticks = 0;
  ClearFade(s);
  if (!s.ready || s.music_source == kMusicNone) return;
  s.music_source = kMusicNone;
  s.music.Stop(s.output->mixer());
}

void FadeOutMusic(TForm1& f, int step) {
  SoundEngine& s = f.sound;
  s.pending_music_ticks = 0;
  if (!s.ready || s.music_source == kMusicNone) return;
  // Minus one, so that a fade from full volume is not taken for no fade at all.
  s.fade_volume = MusicVolumeNow(f) - 1;
  s.fade_step = std::clamp(step, 1, 10000);
}

void PollMusicStream(TForm1& f) {
  SoundEngine& s = f.sound;
  if (!s.ready) return;
  ApplyMasterVolume(f);
  if (s.music_source == kMusicNone) return;
  if (s.fade_volume != 0) {
    s.fade_volume -= s.fade_step;
    if (s.fade_volume < kFadeEndVolume) {
      StopMusic(f);
      return;
    }
  }
  Mixer& mixer = s.output->mixer();
  if (!s.music.Poll(mixer, f.vars.S[sys::kMusicOnce])) {
    s.music_source = kMusicNone;
    ClearFade(s);
    return;
  }
  const int volume = MusicVolumeNow(f);
  if (volume != s.music_volume) {
    s.music_volume = volume;
    mixer.SetVolume(MixerChannel::kMusic, volume);
  }
  // An animation's sound starts at the effect volume and then follows the music.
  mixer.SetVolume(MixerChannel::kExtra, volume);
}

void CountDownPendingMusic(TForm1& f) {
  SoundEngine& s = f.sound;
  if (s.pending_music_ticks > 0 && --s.pending_music_ticks == 0) {
    PlayMusicTrack(f, s.pending_music_track);
  }
}

bool StreamAnimationMusic(TForm1& f, std::unique_ptr<WadyByteSource> source, std::uint64_t size) {
  SoundEngine& s = f.sound;
  if (!s.ready) return false;
  if (s.music_source == kMusicArchive) StopMusic(f);
  return StartMusicStream(f, std::move(source), size, kMusicAnimation);
}

void StopAnimationMusic(TForm1& f) {
  SoundEngine& s = f.sound;
  // The game's own music is left to the script.
  if (!s.ready || s.music_source != kMusicAnimation) return;
  s.music_source = kMusicNone;
  ClearFade(s);
  s.music.Stop(s.output->mixer());
}

}  // namespace tsumugi
