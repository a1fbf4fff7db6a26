#pragma once
// The picture and music viewer (screen mode 6), opened by `@viewer NAME` from the `view` script.

#include <memory>
#include <string_view>

#include "engine/screen.h"
#include "platform/platform.h"

namespace tsumugi {

class TForm1;

// `@viewer NAME`: stops skip and auto mode and opens the view; the script goes on when the
// player leaves it.
int CmdViewer(TForm1& f, char* args);

// Opens a view by name; a missing `view` script or section leaves the game where it was, with
// the menus as they were.
void OpenView(TForm1& f, std::string_view name);
// Draws the current page with its plates and percentage and shows it.
void DrawViewerPage(TForm1& f);

// The element under the pointer: slots 1..49, the buttons, the page and view tabs, or 0.
int ViewerHitTest(const TForm1& f, int x, int y);
void ViewerHover(TForm1& f, int x, int y);
void ViewerTick(TForm1& f);
void ViewerClick(TForm1& f, MouseButton button);

// Kind 0: shows the next seen picture of the full view's group; a tall one scrolls.
void ShowFullView(TForm1& f);

// Kind 1: replays the slot's scene in story mode; the viewer comes back when it ends.
void StartViewerReplay(TForm1& f, int slot);
void EndViewerReplay(TForm1& f);

std::unique_ptr<Screen> MakeViewerScreen();

}  // namespace tsumugi
