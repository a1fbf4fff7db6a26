/*
 * Plays numbered pictures over the display, blocking until the list ends or a picture fails to
 * load. The argument text becomes a base name, a period and a list of numbers, from which
 * CmdEfxanim builds each picture name, blends that picture into the blend buffer and shows it. The
 * display buffer is only read, so showing it again at the end removes the animation.
 */
#include "graphics/effect_animation.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/lenient_number.h"
#include "engine/form.h"
#include "graphics/blend.h"
#include "graphics/command_fields.h"
#include "graphics/effect_loop.h"
#include "image/picture_loader.h"
#include "script/command_table.h"
#include "script/system_commands.h"

namespace tsumugi {
namespace {

constexpr int kDefaultPeriodMs = 50;
constexpr std::size_t kMaxEntries = 100;

// The colour half over the display through the mask half, into the blend buffer. Only the
// rows and columns the picture has are blended; the rest shows the display.
void BlendFrame(TForm1& f, const Picture& frame) {
  const Picture& display = f.screens.display;
  Picture& blend = f.screens.blend;
  blend = display;
  const int half = frame.width / 2;
  // Colour is the left half and mask the right, so a picture 1600 wide gives 800 columns; an odd
  // last column is ignored.
  const int columns = std::min(half, display.width);
  const int rows = std::min(frame.height, display.height);
  for (int r = 0; r < rows && columns > 0; ++r) {
    const std::uint8_t* over = frame.Row(r);
    BlendMasked(display.Row(r), over, over + half * 3, blend.Row(r),
                static_cast<std::size_t>(columns) * 3, ZeroMaskGroups::kKeepBase);
  }
}

}  // namespace

EffectAnimationArgs ScanEffectAnimationArgs(std::string_view args) {
  const std::vector<std::string> fields = SplitFields(args, 2 + kMaxEntries);
  EffectAnimationArgs scanned;
  scanned.base = fields[0];
  const std::string_view period_field = FieldAt(fields, 1);
  scanned.period_ms =
      period_field.empty() ? kDefaultPeriodMs : std::max(1, ReadLenientNumber(period_field));
  for (std::size_t i = 2; i < fields.size() && scanned.numbers.size() < kMaxEntries; ++i) {
    // The list ends at the first empty field: "a,50,3,,7" shows frame 3 alone.
    if (fields[i].empty()) break;
    scanned.numbers.push_back(ReadLenientNumber(fields[i]));
  }
  if (scanned.numbers.empty()) {
    for (std::size_t n = 0; n < kMaxEntries; ++n) scanned.numbers.push_back(static_cast<int>(n));
  }
  return scanned;
}

std::string EffectAnimationFrameName(const EffectAnimationArgs& args, std::size_t j) {
  char name[64];
  std::snprintf(name, sizeof name, "%.40s_%03d", args.base.c_str(), args.numbers[j]);
  return name;
}

int CmdEfxanim(TForm1& f, char* args) {
  const EffectAnimationArgs scanned = ScanEffectAnimationArgs(args);
  BeginEffectLoop(f);
  RestartFrameClock(f);
  Picture frame;
  for (std::size_t j = 0; j < scanned.numbers.size();) {
    if (!LoadPicture(f.archives, EffectAnimationFrameName(scanned, j), frame)) break;
    BlendFrame(f, frame);
    ShowPicture(f, f.screens.blend);
    // The index advances by what WaitFrameSlot returns, so 3 at j = 4 goes on to j = 7 and two
    // pictures are not even loaded.
    j += static_cast<std::size_t>(WaitFrameSlot(f, scanned.period_ms));
  }
  ShowPicture(f, f.screens.display);
  EndEffectLoop(f);
  AnswerEffectAbort(f);
  return kYield;
}

}  // namespace tsumugi
