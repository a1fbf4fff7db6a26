/*
 * Finds a named sound in the archives, decodes it whole and hands it to the mixer channel its
 * archive stands for. PlaySoundByName runs the chain: FindPlayableSound picks archive and channel
 * under the player's switches, ReadMember fetches the bytes, and the channel chooses the codec.
 * Animation and movie sounds skip the lookup and share the extra channel, the first decoded in
 * full, the second pulled through the movie_sound ring.
 */
#include <optional>
#include <vector>

#include "archive/archive_index.h"
#include "engine/form.h"
#include "sound/ogg_decoder.h"
#include "sound/sound_engine.h"
#include "sound/wady_block.h"

namespace tsumugi {
namespace {

enum class SoundChannel { kVoice, kEffect, kLoopEffect };

// The archive pointer leads into the form's ArchiveSet, so a location must not outlive it.
struct SoundLocation {
  const ArchiveIndex* archive = nullptr;
  int member = -1;
  SoundChannel channel = SoundChannel::kVoice;
};

// Voices first (archive 3, the male voices of archive 2 when they are on, then 1), then the
// one-shot effects of archives 0 and 1 and the loops of archive 2.
std::optional<SoundLocation> FindPlayableSound(const TForm1& f, const std::string& name) {
  const ArchiveSet& archives = f.archives;
  if (f.settings.CV1 != 0) {
    // The first hit wins, so a voice held in slots 2 and 0 plays from slot 2.
    for (int slot : {2, 1, 0}) {
      if (slot == 1 && f.settings.CV2 == 0) continue;
      const int member = FindMember(archives.ogg[slot], name);
      if (member >= 0) return SoundLocation{&archives.ogg[slot], member, SoundChannel::kVoice};
    }
  }
  if (f.settings.SE_ENA != 0) {
    for (int slot : {0, 1, 2}) {
      const int member = FindMember(archives.se[slot], name);
      if (member < 0) continue;
      return SoundLocation{&archives.se[slot], member,
                           slot == 2 ? SoundChannel::kLoopEffect : SoundChannel::kEffect};
    }
  }
  return std::nullopt;
}

std::optional<PcmSound> Decode(SoundChannel channel, const std::vector<std::uint8_t>& bytes) {
  return channel == SoundChannel::kVoice ? DecodeOgg(bytes) : DecodeWadyBlock(bytes);
}

}  // namespace

int PlaySoundByName(TForm1& f, const std::string& name) {
  const std::optional<SoundLocation> found = FindPlayableSound(f, name);
  // This comes before the ready test, so an unknown name reports 1 even when the engine is silent.
  if (!found) return 1;
  SoundEngine& s = f.sound;
  if (!s.ready) return 0;
  if (name != kSampleVoice && !f.platform.WindowActive()) return 0;
  // Decoding happens here, before the mixer sees the sound, so the device never waits on it.
  const std::optional<std::vector<std::uint8_t>> bytes = ReadMember(*found->archive, found->member);
  // A voice that cannot be read counts as not found, an effect that cannot be read as merely not
  // played.
  if (!bytes) return found->channel == SoundChannel::kVoice ? 1 : 0;
  std::optional<PcmSound> sound = Decode(found->channel, *bytes);
  if (!sound) return 0;
  Mixer& mixer = s.output->mixer();
  switch (found->channel) {
    case SoundChannel::kVoice:
      mixer.Play(MixerChannel::kVoice, std::move(*sound), f.settings.Vol1, false);
      break;
    case SoundChannel::kEffect:
      mixer.Play(MixerChannel::kEffect, std::move(*sound), f.settings.Vol2, false);
      break;
    case SoundChannel::kLoopEffect:
      mixer.Play(MixerChannel::kLoopEffect, std::move(*sound), f.settings.Vol2, true);
      // Recorded only after decoding succeeded, so a damaged loop leaves the earlier name in
      // place.
      s.saved.loop_effect = name;
      break;
  }
  return 0;
}

bool SoundExists(const TForm1& f, const std::string& name) {
  return SoundInArchives(f.archives, name);
}

// Searches the wav archives too and ignores the switches, so a name found here may still make
// PlaySoundByName return 1.
bool SoundInArchives(const ArchiveSet& archives, std::string_view name) {
  const auto in_any = [&name](const auto& slots) {
    for (const ArchiveIndex& index : slots) {
      if (FindMember(index, name) >= 0) return true;
    }
    return false;
  };
  return in_any(archives.ogg) || in_any(archives.wav) || in_any(archives.se);
}

void ReplayLastVoice(TForm1& f) {
  if (!f.sound.saved.last_voice.empty()) PlaySoundByName(f, f.sound.saved.last_voice);
}

void PlayAnimationSound(TForm1& f, std::span<const std::uint8_t> wady_file) {
  if (!f.sound.ready) return;
  std::optional<PcmSound> sound = DecodeWadyStreamFile(wady_file);
  if (!sound) return;
  f.sound.output->mixer().Play(MixerChannel::kExtra, std::move(*sound), f.settings.Vol2, false);
}

void StopAnimationSound(TForm1& f) {
  if (f.sound.ready) f.sound.output->mixer().Stop(MixerChannel::kExtra);
}

// On false the reader is dropped without being called.
bool StartMovieSound(TForm1& f, StreamRing::Reader reader) {
  if (!f.sound.ready) return false;
  f.sound.movie_sound.Start(f.sound.output->mixer(), MixerChannel::kExtra, f.settings.Vol2,
                            std::move(reader));
  return true;
}

void FeedMovieSound(TForm1& f) {
  // Poll returns at once when no reader is set, so this can run on every frame.
  if (f.sound.ready) f.sound.movie_sound.Poll(f.sound.output->mixer());
}

void StopMovieSound(TForm1& f) {
  if (f.sound.ready) f.sound.movie_sound.Stop(f.sound.output->mixer());
}

}  // namespace tsumugi
