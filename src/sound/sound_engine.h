#pragma once
// The sound engine as the rest of the engine calls it: voices, effects, a looping effect, the
// streamed music and an animation's sound, each on its own mixer channel, with the player's
// volumes. Until the output is started every operation returns at once, so a machine without
// sound plays silently.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "archive/archive_set.h"
#include "sound/music_ring.h"
#include "sound/sound_output.h"
#include "sound/sound_saved.h"
#include "sound/stream_ring.h"
#include "sound/wady_stream.h"

namespace tsumugi {

class TForm1;

// Where the playing music comes from.
enum MusicSource : int { kMusicNone = 0, kMusicArchive = 1, kMusicAnimation = 2 };

// Volumes are hundredths of a decibel. A fade lowers the music by `fade_step` a timer tick and
// ends the track below this.
inline constexpr int kFadeEndVolume = -3000;
inline constexpr int kMutedVolume = -9999;
// Ticks by which a track asked for while the window is in the background is put off.
inline constexpr int kPendingMusicTicks = 3;

struct SoundEngine {
  SoundSaved saved;

  bool device_present = false;  // the system reports an audio device
  bool ready = false;           // the output device is set up
  std::unique_ptr<SoundOutput> output;
  int master_volume = 0;  // the settings dialog's master bar; not stored
  bool muted = false;

  MusicRing music;
  int music_source = kMusicNone;
  int music_volume = 0;  // as last applied to the music channel
  int fade_volume = 0;   // 0: no fade running
  int fade_step = 0;
  int pending_music_ticks = 0;
  int pending_music_track = 0;
  StreamRing movie_sound;
};

// Sets the output up when the first script starts; false leaves the engine silent.
bool StartSoundOutput(TForm1& f);
// Stops every channel and gives the device back; the engine is silent afterwards.
void ReleaseSoundOutput(TForm1& f);

// The settings' voice test; it plays even while a dialog, not the game, is in front.
inline constexpr const char* kSampleVoice = "SAMPLECV";

// Plays a voice (when voices are on) or else an effect found by name, on the channel its
// archive belongs to. Returns 1 when no archive holds it, 0 otherwise (also when it is not
// played because the window is in the background or the data is damaged).
int PlaySoundByName(TForm1& f, const std::string& name);
// Whether any voice, wave or effect archive holds the name.
bool SoundExists(const TForm1& f, const std::string& name);
// The same over the archives alone, whatever the voice and effect switches say.
bool SoundInArchives(const ArchiveSet& archives, std::string_view name);
// The "V" key and the menu's replay of the last voice.
void ReplayLastVoice(TForm1& f);

void StopVoice(TForm1& f);
// Forgets the looping effect and stops it.
void StopLoopEffect(TForm1& f);
// Stops every channel; the music track stays the one asked for until StopMusic.
void StopAllChannels(TForm1& f);
// A voice or a one-shot effect is still sounding.
bool IsVoicePlaying(const TForm1& f);

// Puts the volumes of the settings, the master volume and the mute onto the channels.
void ApplyVolumes(TForm1& f);
void MuteMaster(TForm1& f);
void UnmuteMaster(TForm1& f);

// `@music n`: track n (1 and up), 0 stops, -n fades out by n a tick. Keeps system variable 3
// (asked for) and 5 (playing) and follows the music switch.
void SetMusic(TForm1& f, int track);
// After the music switch changed: stops, then asks again for the track last asked for.
void RestartMusic(TForm1& f);
// Starts member "M" + two digits of the music archive; put off while the window is inactive.
void PlayMusicTrack(TForm1& f, int track);
void StopMusic(TForm1& f);
void FadeOutMusic(TForm1& f, int step);
// The periodic step of every timer tick: the output's focus, the fade and the music refill.
void PollMusicStream(TForm1& f);
// The timer's countdown of a put-off track; plays it when the count runs out.
void CountDownPendingMusic(TForm1& f);

// An animation's one-shot sound: a whole streaming-codec WADY file, on the extra channel.
void PlayAnimationSound(TForm1& f, std::span<const std::uint8_t> wady_file);
// An animation's long sound track, streamed like music from `source` (a WADY file of `size`
// bytes). False when it cannot start.
bool StreamAnimationMusic(TForm1& f, std::unique_ptr<WadyByteSource> source, std::uint64_t size);
void StopAnimationSound(TForm1& f);

// A movie's sound track on the extra channel, pulled from `reader` as it plays. False when
// the engine is silent.
bool StartMovieSound(TForm1& f, StreamRing::Reader reader);
// The frame loop's refill; nothing when no movie sound plays.
void FeedMovieSound(TForm1& f);
void StopMovieSound(TForm1& f);
void StopAnimationMusic(TForm1& f);

}  // namespace tsumugi
