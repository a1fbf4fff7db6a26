// A scene replayed from the viewer: it runs as story, and the viewer comes back on the same
// view and page when it ends.

#include "core/system_variables.h"
#include "core/text_compare.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "extras/viewer.h"
#include "graphics/background_animation.h"
#include "script/flow_commands.h"
#include "script/runner.h"
#include "script/script_store.h"
#include "sound/sound_engine.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

// Scenes whose names start so use the tinted window skin.
bool UsesTintedSkin(const std::string& name) {
  if (name.empty()) return false;
  const char c = UpperAscii(name[0]);
  return c == 'K' || c == 'V' || c == 'F';
}

}  // namespace

void StartViewerReplay(TForm1& f, int slot) {
  Viewer& v = f.viewer;
  const std::string script =
      v.slots[static_cast<std::size_t>(v.page)][static_cast<std::size_t>(slot)].value;
  const ReplayReturn record = SaveReplayReturn(f);
  // The scene is loaded before anything changes: a missing one leaves the viewer as it is.
  if (script.empty() || !LoadScript(f, script, kTargetScript)) return;
  f.replay.viewer_return = record;
  SwitchScreenMode(f, kScreenStory);
  f.replay.origin = kReplayFromViewer;
  ScriptSaved& s = f.script.saved;
  s.call_depth = 0;
  s.current_script_name = ScriptNameField(script);
  if (UsesTintedSkin(script)) {
    TintWindowSkin(f);
    InvalidateWindowPanel(f);
  }
  ResetRunner(f);
  f.text.saved.shown = false;
  f.vars.S[sys::kSkipIndicator] = 0;
  f.vars.S[sys::kSavingAllowed] = 1;
  f.vars.S[sys::kDayCounter] = 0;
  f.ui.menu.end_replay_visible = true;
  f.ui.menu.popup_saves_enabled = false;
  NotifyMenuStateChanged(f);
  v.hovered = 0;
}

void EndViewerReplay(TForm1& f) {
  StopLoopEffect(f);
  f.replay.origin = kReplayNone;
  ResetRunner(f);
  // A caller that cannot be loaded again leaves the scene's script in place; the viewer
  // still comes back.
  RestoreReplayReturn(f, f.replay.viewer_return);
  f.text.saved.shown = false;
  f.vars.S[sys::kNovelMode] = 0;
  f.text.window_state = 0;
  f.vars.S[sys::kDayCounter] = 0;
  f.vars.S[sys::kOverlayShown] = 0;
  f.layers.saved.overlay_name.clear();
  f.script.skip_mode = 0;
  StopLoopEffect(f);

  SetMusic(f, f.viewer.view.music);
  f.vars.S[sys::kSavingAllowed] = 0;
  SwitchScreenMode(f, kScreenViewer);
  DrawViewerPage(f);

  MenuModel& menu = f.ui.menu;
  menu.next_scene_visible = false;
  menu.end_replay_visible = false;
  menu.popup_saves_enabled = true;
  StopBackgroundAnimation(f);
  f.script.runner_hold = 0;
  f.vars.S[sys::kNovelStaging] = 0;
  f.vars.S[sys::kResumePoint] = 0;
  f.vars.S[sys::kSceneFilter] = 0;
  NotifyMenuStateChanged(f);
}

}  // namespace tsumugi
