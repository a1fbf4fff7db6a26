// The message window over the frames of a running background animation.

#include "engine/form.h"
#include "graphics/blend.h"
#include "text/message_window.h"
#include "text/picture_area.h"
#include "text/window_geometry.h"

namespace tsumugi {

void PasteWindowIntoAnimationFrames(TForm1& f) {
  BackgroundAnimation& a = f.bg_anim;
  // The novel backdrop is the darkened scene, which frames do not have.
  if (a.active == 0 || !f.text.saved.shown || IsNovelMode(f)) return;
  const Picture& skin = f.text.panel.skin;
  const int w = WindowWidth(f);
  const int h = WindowHeight(f);
  if (w <= 0 || h <= 0 || skin.width != w || skin.height != 2 * h) return;
  Picture panel(w, h);
  const auto bytes = static_cast<std::size_t>(w) * 3;
  for (int k = 0; k < a.active && k < static_cast<int>(a.frames.size()); ++k) {
    BackgroundFrame& frame = a.frames[static_cast<std::size_t>(k)];
    if (frame.clean_window.width != w || frame.clean_window.height != h) continue;
    for (int r = 0; r < h; ++r) {
      BlendMasked(frame.clean_window.Row(r), skin.Row(r), skin.Row(h + r), panel.Row(r), bytes,
                  ZeroMaskGroups::kKeepBase);
    }
    PastePicture(panel, frame.picture, f.text.x, f.text.y);
    DrawPageText(f, frame.picture, false);
  }
}

}  // namespace tsumugi
