#pragma once
// Start-up in the real window: the window opens while the engine object is made, since the one
// waits on the display server and the other on filling its screen buffers.

#include <memory>

#include "engine/form.h"
#include "platform/sdl_platform.h"

namespace tsumugi {

// The engine object over `platform` once its window is open; null when the window cannot open
// (platform.LastError() says why).
std::unique_ptr<TForm1> OpenWindowWithForm(SdlPlatform& platform, EngineOptions options);

}  // namespace tsumugi
