#pragma once
// Pieces shared by the sound engine's source files; not for callers outside the engine.

namespace tsumugi {

class TForm1;

// The music's volume now: the fade's while one runs, else the player's music volume.
int MusicVolumeNow(const TForm1& f);

// The output's overall volume: muted, silent while the window is in the background (unless
// the player keeps sound then), else the master volume.
void ApplyMasterVolume(TForm1& f);

}  // namespace tsumugi
