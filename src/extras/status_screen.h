#pragma once
// The status screen: its pictures, opening it over the story and its screen object.

#include <memory>

#include "engine/screen.h"

namespace tsumugi {

class TForm1;

// Start-up: the screen's pictures, kept for the whole run.
void LoadStatusPictures(TForm1& f);

// Draws the calendar, rank and gauge from the variables, rolls the screen in from the top and
// takes the input (screen mode 10) with the menus locked until a click closes it.
void OpenStatus(TForm1& f);

std::unique_ptr<Screen> MakeStatusScreen();

}  // namespace tsumugi
