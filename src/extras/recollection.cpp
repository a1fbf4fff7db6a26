/*
 * Ties the scene catalogue, the record slots and the replays to the engine object, with
 * f.recollection as the shared state. StartRecollection must run first, since slots and replays
 * are checked against its catalogue. CmdKaisou opens the screen and saves where the script stood;
 * ReplayPlaylistEntry then starts the scene at r.position, AdvanceRecollectionReplay moves on to
 * the next, and ReturnToRecollection restores the saved state and draws the screen again.
 */
#include "extras/recollection.h"

#include <span>

#include "core/system_variables.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "extras/recollection_screen.h"
#include "script/command_table.h"
#include "script/flow_commands.h"
#include "script/runner.h"
#include "script/script_store.h"
#include "sound/sound_engine.h"

namespace tsumugi {
namespace {

constexpr const char* kCatalogueScript = "sys_flashbak";
constexpr const char* kReplayPrefix = "k_";
constexpr int kScreenMusic = 11;

void SetReplayMenus(TForm1& f, bool next_scene, bool end_replay) {
  f.ui.menu.next_scene_visible = next_scene;
  f.ui.menu.end_replay_visible = end_replay;
}

// A playlist ends at its first 0 or at the end of the array. For 12, 30, 0 this is true at
// position 0 and false at position 1.
bool HasEntryAfter(const Recollection& r) {
  const auto next = static_cast<std::size_t>(r.position + 1);
  return next < r.playlist.size() && r.playlist[next] != 0;
}

}  // namespace

void StartRecollection(TForm1& f) {
  Recollection& r = f.recollection;
  r.catalogue = {};
  if (LoadScript(f, kCatalogueScript, kTargetData)) {
    r.catalogue = ParseFlashbackScript(
        std::span(f.script.data_buffer.data(), static_cast<std::size_t>(f.script.data_size)));
  }
  r.slots = DecodeRecordSlots(f.saves.recollection_file, r.catalogue);
}

void NoteRecollectionLoad(TForm1& f, std::string_view upper_name) {
  NoteRecollectionScene(f.recollection.catalogue, upper_name, f.vars.recollection);
}

void StoreRecordSlots(TForm1& f) {
  EncodeRecordSlots(f.recollection.slots, f.saves.recollection_file);
}

int CmdKaisou(TForm1& f, char*) {
  Recollection& r = f.recollection;
  OpenRecollectionLooks(f);
  r.open = true;
  r.slot = 0;
  r.chapter = 0;
  r.section.fill(0);
  r.drag = {};
  r.double_click = 0;
  // Taken before the mode switch; ReturnToRecollection restores it after a replay.
  r.back = SaveReplayReturn(f);
  SwitchScreenMode(f, kScreenRecollection);
  r.hovered = 0;
  DrawRecollection(f);
  return kYield;
}

// Without looks the screen's MouseMove, MouseDown and DrawRecollection return at once, so late
// calls do no harm.
void ForgetRecollectionScreen(TForm1& f) {
  Recollection& r = f.recollection;
  r.looks.reset();
  r.open = false;
  r.hovered = 0;
  r.drag = {};
}

void CloseRecollection(TForm1& f) {
  ForgetRecollectionScreen(f);
  SetReplayMenus(f, false, false);
  SwitchScreenMode(f, kScreenStory);
  StoreRecordSlots(f);
  // The slots the player arranged are kept even if the game ends badly later.
  RequestPersistentWrite(f);
  NotifyMenuStateChanged(f);
}

bool ReplayPlaylistEntry(TForm1& f, bool from_screen) {
  Recollection& r = f.recollection;
  const int number = r.playlist[static_cast<std::size_t>(r.position)];
  if (!r.catalogue.IsScene(number)) return false;
  const std::string name =
      kReplayPrefix + r.catalogue.lines[static_cast<std::size_t>(number)].script;
  // Loading first: without its replay script the screen, or the scene before, stays as it is.
  if (!LoadScript(f, name, kTargetScript)) return false;
  r.drag = {};
  SwitchScreenMode(f, kScreenStory);
  f.replay.origin = kReplayFromRecollection;
  ScriptSaved& s = f.script.saved;
  // The replay starts at depth 0, so its final `@end` ends the scene instead of returning to a
  // caller.
  s.call_depth = 0;
  s.current_script_name = ScriptNameField(name);
  ResetRunner(f);
  f.text.saved.shown = false;
  f.vars.S[sys::kSavingAllowed] = 1;
  f.vars.S[sys::kDayCounter] = 0;
  f.ui.menu.end_replay_visible = true;
  // Needed on the first scene only: the popup stays disabled along the playlist until
  // ReturnToRecollection enables it.
  if (from_screen) f.ui.menu.popup_saves_enabled = false;
  r.hovered = 0;
  NotifyMenuStateChanged(f);
  return true;
}

// The position moves on before each try. With 5, 9, 14 and no replay script for 9, the end of 5
// tries position 1, fails, and plays 14 at position 2.
void AdvanceRecollectionReplay(TForm1& f) {
  Recollection& r = f.recollection;
  StopLoopEffect(f);
  // A scene whose replay script is missing is passed over rather than ending the playlist.
  while (r.position + 1 < static_cast<int>(r.playlist.size()) &&
         r.playlist[static_cast<std::size_t>(r.position + 1)] != 0) {
    ++r.position;
    if (ReplayPlaylistEntry(f, false)) {
      SetReplayMenus(f, HasEntryAfter(r), true);
      NotifyMenuStateChanged(f);
      return;
    }
  }
  ReturnToRecollection(f);
}

void ReturnToRecollection(TForm1& f) {
  Recollection& r = f.recollection;
  StopLoopEffect(f);
  f.replay.origin = 0;
  ResetRunner(f);
  // Restored after the runner's reset, so that the reset cannot undo it.
  RestoreReplayReturn(f, r.back);
  f.layers.saved.overlay_name.clear();
  f.vars.S[sys::kOverlayShown] = 0;
  f.text.saved.shown = false;
  SwitchScreenMode(f, kScreenRecollection);
  DrawRecollection(f);
  SetReplayMenus(f, false, false);
  SetMusic(f, kScreenMusic);
  f.ui.menu.popup_saves_enabled = true;
  for (const int n :
       {sys::kSavingAllowed, sys::kNovelStaging, sys::kResumePoint, sys::kSceneFilter}) {
    f.vars.S[n] = 0;
  }
  NotifyMenuStateChanged(f);
}

}  // namespace tsumugi
