#pragma once
// Fills the engine object's screen table with the screens of every area.

namespace tsumugi {

class ScreenTable;

void RegisterScreens(ScreenTable& table);

}  // namespace tsumugi
