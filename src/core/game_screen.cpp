/*
 * Records changes to the game screen in two damage lists and hands the first to the platform when
 * presenting. Drawing helpers copy into the screen picture and only mark the area; nothing reaches
 * the window until the next present.
 */
#include "core/game_screen.h"

#include <array>
#include <span>

#include "core/engine_core.h"
#include "image/picture_copy.h"

namespace tsumugi {

void InvalidateScreen(EngineCore& f) {
  f.screen_damage.AddWhole();
  f.page_damage.AddWhole();
}

void InvalidateScreen(EngineCore& f, PixelRect area) {
  f.screen_damage.Add(area);
  f.page_damage.Add(area);
}

void MarkDisplayChanged(EngineCore& f) { f.page_damage.AddWhole(); }

void PresentChangedScreen(EngineCore& f) {
  if (f.screen_damage.Empty()) return;
  std::array<ScreenRect, ScreenDamage::kMaxRects> changed;
  // The array cannot overflow, because ScreenDamage folds its list into one box beyond kMaxRects.
  std::size_t n = 0;
  for (const PixelRect& r : f.screen_damage.Rects()) changed[n++] = {r.x, r.y, r.width, r.height};
  // Clearing is possible here because the rectangles were copied out above.
  f.screen_damage.Clear();
  f.platform.PresentScreen(f.PB.pixels.data(), f.PB.width, f.PB.height, f.PB.stride,
                           std::span<const ScreenRect>(changed.data(), n));
}

void ShowArea(EngineCore& f, const Picture& from, PixelRect area) {
  CopyArea(from, area, f.PB, area.x, area.y);
  InvalidateScreen(f, area);
}

void ShowPicture(EngineCore& f, const Picture& from) {
  ShowArea(f, from, PixelRect{0, 0, from.width, from.height});
}

}  // namespace tsumugi
