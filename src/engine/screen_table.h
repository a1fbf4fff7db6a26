#pragma once
// Which screen object serves each screen mode and each overlay. The shell registers the
// screens when the engine object is made; a mode or overlay that has none gets the idle
// screen, which takes its events and does nothing with them.

#include <array>
#include <cstddef>
#include <memory>
#include <utility>

#include "core/core_saved.h"
#include "engine/screen.h"

namespace tsumugi {

// The screens that open over the screen mode, each shown by its owner's flag: the question's
// state, the config screen's and the backlog's open flags.
enum class Overlay : int { kQuestion, kConfigScreen, kBacklog };

class ScreenTable {
 public:
  void SetMode(ScreenMode mode, std::unique_ptr<Screen> screen) {
    modes_.at(static_cast<std::size_t>(mode)) = std::move(screen);
  }
  void SetOverlay(Overlay overlay, std::unique_ptr<Screen> screen) {
    overlays_.at(static_cast<std::size_t>(overlay)) = std::move(screen);
  }

  Screen& ForMode(int mode) {
    const auto slot = static_cast<std::size_t>(mode);
    return slot < modes_.size() && modes_[slot] ? *modes_[slot] : idle_;
  }
  Screen& ForOverlay(Overlay overlay) {
    const auto& screen = overlays_[static_cast<std::size_t>(overlay)];
    return screen ? *screen : idle_;
  }

 private:
  std::array<std::unique_ptr<Screen>, kScreenStatus + 1> modes_;
  std::array<std::unique_ptr<Screen>, static_cast<std::size_t>(Overlay::kBacklog) + 1> overlays_;
  Screen idle_;
};

}  // namespace tsumugi
