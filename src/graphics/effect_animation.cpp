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
constexpr int kMaxEntries = 100;
constexpr int kLastEntry = 99;

std::vector<int> FrameNumbers(const std::vector<std::string>& fields) {
  std::vector<int> numbers;
  for (std::size_t i = 2; i < fields.size() && numbers.size() < kMaxEntries; ++i) {
    if (fields[i].empty()) break;
    numbers.push_back(ReadLenientNumber(fields[i]));
  }
  if (numbers.empty()) {
    for (int n = 0; n < kMaxEntries; ++n) numbers.push_back(n);
  }
  return numbers;
}

// The colour half over the display through the mask half, into the blend buffer. Only the
// rows and columns the picture has are blended; the rest shows the display.
void BlendFrame(TForm1& f, const Picture& frame) {
  const Picture& display = f.screens.display;
  Picture& blend = f.screens.blend;
  blend = display;
  const int half = frame.width / 2;
  const int columns = std::min(half, display.width);
  const int rows = std::min(frame.height, display.height);
  for (int r = 0; r < rows && columns > 0; ++r) {
    const std::uint8_t* over = frame.Row(r);
    BlendMasked(display.Row(r), over, over + half * 3, blend.Row(r),
                static_cast<std::size_t>(columns) * 3, ZeroMaskGroups::kKeepBase);
  }
}

}  // namespace

int CmdEfxanim(TForm1& f, char* args) {
  const std::vector<std::string> fields = SplitFields(args, 2 + kMaxEntries);
  const std::string base = fields[0];
  const std::string_view period_field = FieldAt(fields, 1);
  const int period =
      period_field.empty() ? kDefaultPeriodMs : std::max(1, ReadLenientNumber(period_field));
  const std::vector<int> numbers = FrameNumbers(fields);

  BeginEffectLoop(f);
  RestartFrameClock(f);
  Picture frame;
  for (int j = 0; j < static_cast<int>(numbers.size()) && j <= kLastEntry;) {
    char name[64];
    std::snprintf(name, sizeof name, "%.40s_%03d", base.c_str(), numbers[j]);
    if (!LoadPicture(f.archives, name, frame)) break;
    BlendFrame(f, frame);
    ShowPicture(f, f.screens.blend);
    j += WaitFrameSlot(f, period);
  }
  ShowPicture(f, f.screens.display);
  EndEffectLoop(f);
  AnswerEffectAbort(f);
  return kYield;
}

}  // namespace tsumugi
