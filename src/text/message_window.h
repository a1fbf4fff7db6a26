#pragma once
// The message window: its state, and the operations through which the runner types a page,
// the shell animates the click-wait mark and the scene code lays the window over the scene.

#include <memory>
#include <string>
#include <string_view>

#include "image/picture.h"
#include "platform/glyph_font.h"
#include "text/glyph_renderer.h"
#include "text/quick_buttons.h"
#include "text/text_page.h"
#include "text/text_saved.h"

namespace tsumugi {

class TForm1;

// The window's picture over the scene, and what it was built from.
struct WindowPanel {
  Picture skin;   // `sys_tw`, tinted: colour rows over as many opacity rows
  Picture panel;  // the scene under the window with the skin blended over it
  int built_x = 0;
  int built_y = 0;
  bool valid = false;
  Picture composite;  // the scene with the panel in place
};

struct NamePlate {
  Picture plate;
  Picture background;  // what lies under the plate when no name is shown
  Picture picture;     // `sys_np` of picture plates, colour over opacity
};

struct ClickWaitMark {
  Picture frames;  // `sys_clickw`: the frames side by side, colour rows over opacity rows
  Picture work;
  int ticks = 0;
  bool visible = false;
  int x = 0;  // where it was last drawn
  int y = 0;
};

struct TextWindow {
  TextSaved saved;

  int window_state = 0;  // 0 closed, 1 normal, 2 novel
  int speaker_colour = 0xFFFFFF;
  int x = 0;  // top-left corner on the screen
  int y = 0;

  GlyphRenderer glyphs;
  std::unique_ptr<GlyphFont> ruby_font;
  WindowPanel panel;
  NamePlate plate;
  ClickWaitMark mark;
  QuickButtons quick;
  Picture hidden_display;  // the screen as it was before the player hid the window
};

// True in novel mode (system variable 160).
bool IsNovelMode(const TForm1& f);

// Start-up, once the layout, the settings and the picture archives are known: the font and
// the glyph cache, the window's pictures and its start position.
void CreateMessageWindow(TForm1& f);

// After the settings dialog changed the font or the window colours: the new font, glyph
// cache and skin, and the window rebuilt over the scene.
void ApplyTextLookSettings(TForm1& f);

// --- The page -------------------------------------------------------------------------------

// An empty page in a shown window (the old text erased).
void NewPage(TForm1& f);
// Clears the grids, cursor and page flags; draws nothing.
void ClearPage(TForm1& f);
// Places one character of 1 or 2 bytes at the cursor, stores it and draws it.
void PutCharacter(TForm1& f, const char* bytes, int width);
// The `>` line: the speaker's colour and the name plate.
void ShowSpeakerName(TForm1& f, const std::string& name);
// Draws the page again from the grids (after the display buffer was rebuilt).
void RedrawPageText(TForm1& f);
// The page's characters drawn into `target`; the display's redraw also draws the name plate
// and shows what it drew.
void DrawPageText(TForm1& f, Picture& target, bool with_plate);
// The same for the characters of `chars`, each in its colour of `attrs` or, without them, all
// in `colour_index`. The text colour is left at the last one used.
void DrawPageGrid(TForm1& f, Picture& target, bool with_plate, const TextPage::Grid& chars,
                  const TextPage::Grid* attrs, int colour_index);
// `[col N]`: the text colour of the palette entry N AND 7 (0 is the speaker's colour).
void SelectTextColour(TForm1& f, int index);
void SetWideSpacing(TForm1& f, bool on);
// `<text>`: the annotation above the character typed next.
void DrawRuby(TForm1& f, const std::string& text);
// A blank script line: the cursor moves one row down.
void MoveCursorDown(TForm1& f);
// The end of a text line: column 0 of the next row.
void MoveCursorToNextRow(TForm1& f);

// --- The window over the scene --------------------------------------------------------------

// The window's look changed (skin, tint): the next build starts afresh. A changed scene under
// the window is noticed without this.
void InvalidateWindowPanel(TForm1& f);
// Loads `sys_tw` and `sys_tw1` and tints the skin with the TXBG_* settings.
void TintWindowSkin(TForm1& f);
// The window panel from the scene and the skin; in novel mode the darkened novel backdrop.
void BuildWindowPanel(TForm1& f);
// Lays the window (or the novel backdrop) into the display buffer and redraws the text;
// nothing while the window is hidden.
void PasteWindowPanel(TForm1& f);
// Rebuilds the display buffer from the scene with the window over it.
void RecomposeScreen(TForm1& f);
// Toggled: the window moves between its two heights (system variable 79) and the screen is
// shown with a short fade; otherwise the height of the current index is applied again.
void ToggleWindowPosition(TForm1& f, bool toggle);

// While a background animation runs, every frame it uses carries the window over its own
// picture: its clean window area, the skin blended over that, and the page's text.
void PasteWindowIntoAnimationFrames(TForm1& f);

// --- Opening, closing and hiding ------------------------------------------------------------

// The cross-fade from the saved display to the display of the window's fades: kind 1 quick,
// 3 and 4 slow, others medium.
void WindowFade(TForm1& f, int kind);
void OpenWindow(TForm1& f);
void CloseWindow(TForm1& f);
int CmdWinOpen(TForm1& f, char* args);
int CmdWinClose(TForm1& f, char* args);
// The player's hide-window mode: the scene alone until the next click brings the window back.
// Only while saving is allowed (system variable 28).
void HideWindow(TForm1& f);
void RestoreWindow(TForm1& f);

// --- The click-wait mark --------------------------------------------------------------------

// One 55 ms tick of the mark while the runner waits for a click.
void AnimateClickWait(TForm1& f);
// Takes the mark off the screen.
void EraseClickWait(TForm1& f);
// The frame shown at tick count `ticks`: frames change every 2^timing ticks.
int ClickWaitFrame(int ticks, int timing, int frame_count);

}  // namespace tsumugi
