#pragma once
// The quick buttons on and near the message window (buttons 1 to 19 of QB_MS ... QB_S7), each
// in its normal, hovered or on look, and the auto-speed indicator. The window's drawing steps
// lay them into the panel and the display buffer; the shell acts on their clicks.

#include <array>

#include "image/picture.h"

namespace tsumugi {

class TForm1;

enum QuickButton : int {
  kQuickNone = 0,
  kQuickSkip = 1,
  kQuickAuto = 2,
  kQuickHideWindow = 3,
  kQuickSave = 4,
  kQuickLoad = 5,
  kQuickBacklog = 6,
  kQuickVoice = 7,
  kQuickSettings = 8,
  kQuickWindowUpper = 9,   // shown while the window is at its first position
  kQuickWindowLower = 10,  // shown while it is at its second one
  kQuickFaster = 11,       // QB_A+: a lower auto level waits less
  kQuickSlower = 12,
  kQuickStatus = 13,
  kQuickLast = 19,
};

enum QuickButtonLook : int { kLookNormal = 0, kLookHovered = 1, kLookOn = 2 };

// What DrawQuickButtons draws into: the display when the panel is pasted, the screen (and the
// panel) to update the buttons, the panel while it is built.
enum class QuickButtonDraw { kPaste, kUpdate, kPanel };

struct QuickButtons {
  // Placement 1 (on the window) and 2 (on the screen), each normal, hovered and on.
  std::array<std::array<Picture, 3>, 2> looks;
  Picture composite;  // the buttons blended over the window composite
  int hovered = kQuickNone;
  Picture autobar;  // sys_autobar and one mark sys_auto, colour beside opacity
  Picture automark;
  Picture indicator_background;  // under the auto-speed indicator, kept when the panel is built
};

// Start-up, after the window's pictures.
void LoadQuickButtons(TForm1& f);

// Nothing during an effect loop, a selection tree, or outside the story and the rewind.
void DrawQuickButtons(TForm1& f, QuickButtonDraw kind);

// The button under (x, y) becomes the hovered one unless the state of the game refuses it.
void HoverQuickButtons(TForm1& f, int x, int y);
// Button n shows its on look for a moment as it acts.
void FlashQuickButton(TForm1& f, int n);
// No button hovered.
void ResetQuickButtonHover(TForm1& f);
// Whether button n may act now (the refusals of hovering).
bool QuickButtonAllowed(const TForm1& f, int n);

}  // namespace tsumugi
