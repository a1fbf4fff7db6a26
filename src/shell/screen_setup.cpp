/*
 * Connects each screen mode and overlay of the engine to the object that handles it, by making the
 * screens and handing them to the table the caller passes in. This is plain start-up wiring:
 * nothing here draws or takes input.
 */
#include "shell/screen_setup.h"

#include "engine/screen_table.h"
#include "extras/map_screen.h"
#include "extras/recollection_screen.h"
#include "extras/staff_roll.h"
#include "extras/status_screen.h"
#include "extras/viewer.h"
#include "shell/config_screen_overlay.h"
#include "shell/question_overlay.h"
#include "shell/story_screen.h"
#include "text/backlog_screen.h"
#include "text/hidden_window_screen.h"
#include "text/rewind_screen.h"

namespace tsumugi {

// The staff roll and the scroll effect run in loops of their own and keep the idle screen.
void RegisterScreens(ScreenTable& table) {
  table.SetMode(kScreenStory, MakeStoryScreen());
  table.SetMode(kScreenHiddenWindow, MakeHiddenWindowScreen());
  table.SetMode(kScreenMap, MakeMapScreen());
  table.SetMode(kScreenScrollingRoll, MakeScrollingRollScreen());
  table.SetMode(kScreenRewind, MakeRewindScreen());
  table.SetMode(kScreenViewer, MakeViewerScreen());
  table.SetMode(kScreenRecollection, MakeRecollectionScreen());
  table.SetMode(kScreenStatus, MakeStatusScreen());
  // Overlays go in under their own enumeration, apart from the modes above; the backlog belongs
  // here although its factory is named like a screen's.
  table.SetOverlay(Overlay::kQuestion, MakeQuestionOverlay());
  table.SetOverlay(Overlay::kConfigScreen, MakeConfigScreenOverlay());
  table.SetOverlay(Overlay::kBacklog, MakeBacklogScreen());
}

}  // namespace tsumugi
