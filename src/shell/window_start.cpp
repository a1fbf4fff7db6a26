#include "shell/window_start.h"

#include <future>

namespace tsumugi {

std::unique_ptr<TForm1> OpenWindowWithForm(SdlPlatform& platform, EngineOptions options) {
  // The engine object's constructor only registers its screens and the modal idle, which
  // opening the window never touches.
  auto form = std::async(std::launch::async, [&platform, options = std::move(options)] {
    return std::make_unique<TForm1>(platform, options);
  });
  const bool opened = platform.Open();
  std::unique_ptr<TForm1> made = form.get();
  if (!opened) return nullptr;
  return made;
}

}  // namespace tsumugi
