#include "core/game_screen.h"

#include "core/engine_core.h"
#include "image/picture_copy.h"

namespace tsumugi {

void InvalidateScreen(EngineCore& f) { f.screen_dirty = true; }

void ShowArea(EngineCore& f, const Picture& from, PixelRect area) {
  CopyArea(from, area, f.PB, area.x, area.y);
  InvalidateScreen(f);
}

void ShowPicture(EngineCore& f, const Picture& from) {
  ShowArea(f, from, PixelRect{0, 0, from.width, from.height});
}

}  // namespace tsumugi
