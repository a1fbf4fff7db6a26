#include <memory>

#include "engine/form.h"
#include "extras/viewer.h"

namespace tsumugi {
namespace {

// Screen mode 6: the pointer and the frame passes drive the viewer; keys and the wheel do
// nothing here.
class ViewerScreen final : public Screen {
 public:
  void MouseDown(TForm1& f, MouseButton button, int x, int y) override {
    // A click acts on what lies under it, also when no move came before it.
    if (!f.viewer.busy) ViewerHover(f, x, y);
    ViewerClick(f, button);
  }
  void MouseMove(TForm1& f, int x, int y) override { ViewerHover(f, x, y); }
  bool FramePass(TForm1& f, std::uint32_t) override {
    ViewerTick(f);
    return true;
  }
  void EndReplay(TForm1& f, ReplayEnd) override { EndViewerReplay(f); }
};

}  // namespace

std::unique_ptr<Screen> MakeViewerScreen() { return std::make_unique<ViewerScreen>(); }

}  // namespace tsumugi
