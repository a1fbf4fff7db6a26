// `@manpu`: a mark (a sweat drop, a question mark) shown or blinking at a spot until the
// screen is recomposed.

#include "core/game_screen.h"
#include "core/lenient_number.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "graphics/command_fields.h"
#include "graphics/screen_effects.h"
#include "image/masked_draw.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "script/command_table.h"

namespace tsumugi {
namespace {

constexpr std::size_t kMaxFields = 32;

enum MarkMode : int { kShownOnce = 0, kInDisplay = 1, kBlinking = 2 };

// Reads the position from the system variables at the moment of the call, so a changed kMarkX or
// kMarkY also moves the next blink.
void ShowAt(TForm1& f, const Picture& picture) {
  const int x = f.vars.S[sys::kMarkX];
  const int y = f.vars.S[sys::kMarkY];
  CopyArea(picture, {0, 0, picture.width, picture.height}, f.PB, x, y);
  InvalidateScreen(f);
}

}  // namespace

int CmdManpu(TForm1& f, char* args) {
  const std::vector<std::string> fields = SplitFields(args, kMaxFields);
  MarkState& m = f.effects.mark;
  Picture loaded;
  // Loaded into a local first, so a missing picture leaves the present mark as it was.
  if (!LoadPicture(f.archives, fields[0], loaded)) return kGoOn;
  m.picture = std::move(loaded);
  if (!FieldAt(fields, 1).empty()) m.mode = ReadLenientNumber(fields[1]);
  // x is taken along with y: a line that gives field 2 but not field 3 keeps both old coordinates.
  if (!FieldAt(fields, 3).empty()) {
    f.vars.S[sys::kMarkX] = ReadLenientNumber(fields[2]);
    f.vars.S[sys::kMarkY] = ReadLenientNumber(fields[3]);
  }
  m.active = true;
  // Colour and mask lie side by side, so the mark covers half the picture's width: an 80x40
  // picture takes 40x40 pixels.
  const PixelRect area{f.vars.S[sys::kMarkX], f.vars.S[sys::kMarkY], m.picture.width / 2,
                       m.picture.height};
  m.under = Picture(area.width, area.height);
  CopyArea(f.screens.scene, area, m.under, 0, 0);
  m.marked = m.under;
  BlendMaskedSideBySide(m.marked, 0, 0, m.picture);
  m.plain = m.under;
  ShowAt(f, m.marked);
  if (m.mode == kInDisplay) {
    CopyArea(m.marked, {0, 0, area.width, area.height}, f.screens.display, area.x, area.y);
  }
  return kGoOn;
}

// Draws on every fourth tick, and bit 2 of the counter picks the copy: ticks 4 and 12 show the
// marked one, ticks 8 and 16 the plain one.
void MarkTick(TForm1& f) {
  const MarkState& m = f.effects.mark;
  if (!m.active || m.mode != kBlinking) return;
  // A mark of mode 1 is part of the display buffer; the tick leaves it on the screen.
  if ((f.tick_counter & 3) == 0) ShowAt(f, (f.tick_counter & 4) != 0 ? m.marked : m.plain);
}

void RemoveMark(TForm1& f) {
  MarkState& m = f.effects.mark;
  if (!m.active) return;
  ShowAt(f, m.under);
  m.active = false;
}

}  // namespace tsumugi
