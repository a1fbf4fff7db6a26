/*
 * Builds a picture name from S[sys::kDayNumber] and blends that picture over the display at a
 * fixed corner, provided none of the conditions at the top rules it out.
 */
#include "text/day_counter.h"

#include <cstdio>

#include "core/system_variables.h"
#include "engine/form.h"
#include "image/masked_draw.h"
#include "image/picture_loader.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

constexpr int kCounterX = 15;
constexpr int kCounterY = 15;

}  // namespace

void DrawDayCounter(TForm1& f) {
  if (f.saved.screen_mode != kScreenStory || f.vars.S[sys::kDayCounter] == 0 || IsNovelMode(f) ||
      f.replay.origin != 0) {
    return;
  }
  char name[32];
  std::snprintf(name, sizeof name, "day%02d", f.vars.S[sys::kDayNumber]);
  Picture day;
  // Day 7 loads "day07"; if loading fails, the display stays untouched.
  if (LoadPicture(f.archives, name, day)) {
    BlendMaskedStacked(f.screens.display, kCounterX, kCounterY, day);
  }
}

}  // namespace tsumugi
