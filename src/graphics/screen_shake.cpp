// `@shake` and the shifted draw it is made of.

#include <algorithm>
#include <cstring>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/lenient_number.h"
#include "engine/form.h"
#include "graphics/effect_loop.h"
#include "graphics/screen_effects.h"
#include "image/picture_copy.h"
#include "script/command_table.h"
#include "script/system_commands.h"

namespace tsumugi {
namespace {

constexpr int kDefaultAmplitude = 20;
constexpr int kDefaultPeriodMs = 50;
// Limits only the search for commas; the numbers themselves are read from the full text.
constexpr std::size_t kArgumentScan = 50;

// With a kind outside these the loop draws nothing but still runs its time.
enum ShakeKind : int { kVertical = 0, kHorizontal = 1, kRandom = 2 };

// The eight directions of the random shake, by (random AND 7).
constexpr int kDirections[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                   {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

struct ShakeArgs {
  int kind = kVertical;
  int amplitude = kDefaultAmplitude;
  int period = kDefaultPeriodMs;
};

// The amplitude after the first "," within the first 50 bytes, the period after the second.
ShakeArgs ScanShakeArgs(std::string_view text) {
  ShakeArgs args;
  // "1,30" gives kind 1 and amplitude 30 and keeps the default period.
  args.kind = ReadLenientNumber(text);
  const std::string_view head = text.substr(0, std::min(text.size(), kArgumentScan));
  const std::size_t first = head.find(',');
  if (first == std::string_view::npos) return args;
  args.amplitude = ReadLenientNumber(text.substr(first + 1));
  const std::size_t second = head.find(',', first + 1);
  if (second != std::string_view::npos) args.period = ReadLenientNumber(text.substr(second + 1));
  return args;
}

}  // namespace

// Only f.PB is written. The display buffer keeps the unshifted picture, so a call with (0, 0)
// brings it back.
void DrawShifted(TForm1& f, int dx, int dy) {
  FillPicture(f.PB, 0, 0, 0);
  const Picture& display = f.screens.display;
  CopyArea(display, {0, 0, display.width, display.height}, f.PB, dx, dy);
  InvalidateScreen(f);
}

int CmdShake(TForm1& f, char* args) {
  // Both conditions are needed to drop the shake: skipping, and the setting that cuts effects.
  if (f.script.skip_mode != 0 && f.settings.EFX_CUT != 0) return kYield;
  const ShakeArgs shake = ScanShakeArgs(args);
  // A larger shake shows nothing but black and would take minutes to settle.
  int a = std::min(shake.amplitude, shake.kind == kHorizontal ? kScreenWidth : kScreenHeight);
  // Zero and negative periods count as 1 ms.
  const int period = std::max(1, shake.period);
  BeginEffectLoop(f);
  RestartFrameClock(f);
  while (a > 0) {
    // Bit 1 of a flips whenever a drops by 2, so the side alternates: 20 gives -1, 18 gives +1, 16
    // gives -1. A drop of 4 keeps the side.
    const int sign = (a & 2) != 0 ? 1 : -1;
    switch (shake.kind) {
      case kVertical:
        DrawShifted(f, 0, sign * a);
        break;
      case kHorizontal:
        DrawShifted(f, sign * a, 0);
        break;
      case kRandom: {
        // The mask keeps the index within the eight rows of the table.
        const int* d = kDirections[NextRandom(f) & 7];
        DrawShifted(f, d[0] * a, d[1] * a);
        break;
      }
      default:
        break;
    }
    // If each wait returns 1, amplitude 20 is drawn as 20, 18, down to 2: ten periods. A larger
    // return shortens the shake in frames.
    a -= 2 * WaitFrameSlot(f, period);
  }
  // The last frame may still be displaced, so the picture is put back in place.
  DrawShifted(f, 0, 0);
  ProcessMessages(f);
  EndEffectLoop(f);
  AnswerEffectAbort(f);
  return kYield;
}

}  // namespace tsumugi
