#pragma once
// The recollection over the engine object: the catalogue read at start-up, the recollection
// bits that loading a catalogued scene sets, `@kaisou`, and the replays of a slot's playlist.

#include <string_view>

namespace tsumugi {

class TForm1;

// Start-up, after kaiso.dat was read: the catalogue from `sys_flashbak` (empty when the game
// has none) and the record slots from kaiso.dat, checked against it.
void StartRecollection(TForm1& f);

// A script of that upper-cased name was loaded: its scene, and the heading above it, unlock.
void NoteRecollectionLoad(TForm1& f, std::string_view upper_name);

// `@kaisou`: opens the screen (mode 8); the calling script goes on once it is closed.
int CmdKaisou(TForm1& f, char* args);

// Button 1: the screen closes and the calling script goes on.
void CloseRecollection(TForm1& f);

// The game went back to its title from the screen or one of its replays: the screen is gone.
void ForgetRecollectionScreen(TForm1& f);

// Replays the playlist's entry at `position` ("k_" + its script). A missing replay script
// changes nothing and returns false.
bool ReplayPlaylistEntry(TForm1& f, bool from_screen);

// The end of a replayed scene (`@vend`, `@end` at depth 0, "次シーンへ"): the next scene of
// the playlist, or back to the screen after the last one.
void AdvanceRecollectionReplay(TForm1& f);
// "回想終了": back to the screen at once.
void ReturnToRecollection(TForm1& f);

// The slots as kaiso.dat holds them, after the player changed one.
void StoreRecordSlots(TForm1& f);

}  // namespace tsumugi
