#pragma once
// The look of the menus and dialogs: warm paper with ink text and an indigo accent, softly
// rounded, so the engine's windows read as its own rather than as a debugging overlay.

#include <imgui.h>

namespace tsumugi {

void ApplyTheme(ImGuiStyle& style);

}  // namespace tsumugi
