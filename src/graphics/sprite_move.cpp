// `@sprmv`: one to four sprites moved from their layout places to new ones in 30 ms frames.

#include <vector>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/lenient_number.h"
#include "core/system_variables.h"
#include "core/text_compare.h"
#include "engine/form.h"
#include "graphics/command_fields.h"
#include "graphics/effect_loop.h"
#include "graphics/scene.h"
#include "graphics/screen_effects.h"
#include "graphics/sprite_list.h"
#include "script/command_table.h"
#include "script/system_commands.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

constexpr std::size_t kMaxFields = 32;
constexpr int kMaxMovingSprites = 4;
constexpr int kFrameMs = 30;

// One sprite's straight path; `frames` is its own duration, so sprites of one command may stop at
// different times.
struct SpriteMove {
  int start_x = 0;
  int start_y = 0;
  int target_x = 0;
  int target_y = 0;
  int frames = 0;

  bool MovingAt(int f) const { return frames > 0 && f < frames; }
  int At(int start, int target, int f) const {
    // A duration of 0 leaves the sprite at its start; the target is not used.
    if (frames == 0) return start;
    if (f >= frames) return target;
    // From 400 to 250 in 10 frames, frame 3 gives 400 - 45 = 355. The product is formed in long
    // long so that it cannot overflow int.
    return start + static_cast<int>(static_cast<long long>(target - start) * f / frames);
  }
};

}  // namespace

int CmdSprmv(TForm1& f, char* args) {
  InvalidateWindowPanel(f);
  if (EqualsNoCase(args, "INIT")) {
    SetDefaultSpriteLayouts(f);
    return kYield;
  }
  std::vector<std::string> fields = SplitFields(args, kMaxFields);
  // Drops the empty field of a trailing comma, which would spoil the count in fours.
  if (!fields.empty() && fields.back().empty()) fields.pop_back();
  const int n = static_cast<int>(fields.size() / 4);
  // No layout exists for more than four sprites.
  if (fields.size() % 4 != 0 || n == 0 || n > kMaxMovingSprites) return kYield;

  CloseWindow(f);
  std::string names;
  for (int i = 0; i < n; ++i)
    names += (i == 0 ? "" : ",") + fields[static_cast<std::size_t>(4 * i)];
  ParseSpriteState(f, names);
  const int base = SpriteLayoutBase(n);
  std::vector<SpriteMove> moves(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    SpriteMove& m = moves[static_cast<std::size_t>(i)];
    // Read before the loop overwrites these same variables, so each frame is worked out from the
    // fixed start and rounding does not add up.
    m.start_x = f.vars.S[sys::kSpriteCentres + base + i];
    m.start_y = f.vars.S[sys::kSpriteTops + base + i];
    m.target_x = ReadLenientNumber(fields[static_cast<std::size_t>(4 * i + 1)]);
    m.target_y = ReadLenientNumber(fields[static_cast<std::size_t>(4 * i + 2)]);
    // A negative duration counts as 0.
    m.frames = std::max(0, ReadLenientNumber(fields[static_cast<std::size_t>(4 * i + 3)]));
  }

  BeginEffectLoop(f);
  RestartFrameClock(f);
  for (int frame = 0;;) {
    bool moving = false;
    for (int i = 0; i < n; ++i) {
      const SpriteMove& m = moves[static_cast<std::size_t>(i)];
      // DrawSprites takes its places from these variables. They keep the last values, so a later
      // move in this layout starts where this one ended, unless the layout is set again.
      f.vars.S[sys::kSpriteCentres + base + i] = m.At(m.start_x, m.target_x, frame);
      f.vars.S[sys::kSpriteTops + base + i] = m.At(m.start_y, m.target_y, frame);
      moving = moving || m.MovingAt(frame);
    }
    const bool aborted = f.guards.abort_request != kAbortNone;
    // A click runs the moves to their end without drawing the frames between.
    if (aborted && moving) {
      ++frame;
      continue;
    }
    // Reached only once the moves are over, as an abort during them goes round the loop without
    // drawing.
    if (aborted) f.vars.S[sys::kCutShort] = 1;
    ComposeScene(f);
    ShowPicture(f, f.screens.scene);
    // Tested after drawing, so the end positions are on the screen before the loop is left.
    if (!moving) break;
    // May advance by more than one frame; At holds a sprite at its target when its end is passed.
    frame += WaitFrameSlot(f, kFrameMs);
  }
  BuildWindowPanel(f);
  f.screens.display = f.screens.scene;
  ProcessMessages(f);
  EndEffectLoop(f);
  AnswerEffectAbort(f);
  return kYield;
}

}  // namespace tsumugi
