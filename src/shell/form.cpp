/*
 * Connects the platform's window events and the engine core's requests to the free functions that
 * handle them, passing the form itself as their shared state. Apart from registering the screens
 * and the modal idle callback, the form does almost nothing itself: OnRunEnd just sets `closed`,
 * which RunMainLoop tests before and after processing messages.
 */
#include "engine/form.h"

#include <utility>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "save/persistent_data.h"
#include "save/save_load_dialog.h"
#include "script/script_store.h"
#include "shell/frame_loop.h"
#include "shell/full_screen.h"
#include "shell/game_start.h"
#include "shell/input.h"
#include "shell/menus.h"
#include "shell/questions.h"
#include "shell/scenario_steps.h"
#include "shell/screen_setup.h"
#include "shell/settings_entry.h"
#include "shell/shutdown.h"
#include "shell/state_dump.h"

namespace tsumugi {

TForm1::TForm1(Platform& platform_in, EngineOptions options_in)
    : EngineCore(platform_in), options(std::move(options_in)) {
  RegisterScreens(screen_table);
  // The callback lets due timer ticks run while a modal dialog keeps the main loop from turning.
  // It captures this form's address, so it must not stay registered longer than the form lives.
  platform.SetModalIdle([this] { RunDueTimerTick(*this); });
}

// The platform is only referenced here and may outlive the form, so the callback is removed before
// its captured pointer goes stale.
TForm1::~TForm1() { platform.SetModalIdle(nullptr); }

void TForm1::OnMouseDown(MouseButton button, int x, int y) { PBMouseDown(*this, button, x, y); }
void TForm1::OnMouseUp(MouseButton button, int x, int y) { PBMouseUp(*this, button, x, y); }
void TForm1::OnMouseMove(int x, int y) { PBMouseMove(*this, x, y); }
void TForm1::OnMouseWheel(int delta) { FormMouseWheel(*this, delta); }
void TForm1::OnKeyDown(int key_code) { FormKeyDown(*this, key_code); }
void TForm1::OnKeyUp(int key_code) { FormKeyUp(*this, key_code); }
void TForm1::OnKeyPress(char character) { FormKeyPress(*this, character); }
void TForm1::OnCloseRequest() { CloseMainWindow(*this); }
void TForm1::OnFileDropped(const std::string& path_utf8) { LoadDroppedScript(*this, path_utf8); }
void TForm1::OnMenuCommand(int command_id) { HandleMenuCommand(*this, command_id); }
std::string TForm1::OnSnapshot() { return DumpState(*this, platform.Milliseconds()); }
// The run is over whatever loop is running: nothing more of the script runs.
void TForm1::OnRunEnd() { closed = true; }
ScenarioVerdict TForm1::OnScenarioStep(ScenarioStep& step) {
  return CheckScenarioStep(*this, step);
}
void TForm1::OnTimerTick() { Timer1Timer(*this); }
void TForm1::OnMenuStateChanged() { UpdateMenus(*this); }
void TForm1::OnBanner(std::string_view text_utf8, int ms) { ShowBanner(*this, text_utf8, ms); }
void TForm1::OnPersistentDataChanged() { WritePersistentData(*this, false); }
void TForm1::OnSettingsRequest() { OpenSettings(*this); }
void TForm1::OnDisplayModeChanged(DisplayMode mode) { FollowDisplayMode(*this, mode); }
std::string TForm1::FaultLocation() const { return RunningScriptLocation(*this); }
// The flag becomes a slot direction, so saving and loading share one dialog.
void TForm1::OnSaveLoadDialog(bool saving) {
  OpenSaveLoadDialog(*this, saving ? SlotDirection::kSave : SlotDirection::kLoad);
}

}  // namespace tsumugi
