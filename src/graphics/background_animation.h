#pragma once
// `@bg_anim`: background animations advanced by the frame loop, and their end.

#include <string_view>

namespace tsumugi {

class TForm1;

int CmdBgAnim(TForm1& f, char* args);

// A background animation is running (its active count is not 0): the message window draws
// into its frames and the menus and some keys are restricted.
bool BackgroundAnimationRuns(const TForm1& f);

// The frame loop's step on every pass whose counter is a multiple of the period.
void AdvanceBackgroundAnimation(TForm1& f);

// The frame loop's pass: advances when the period has come round.
void BackgroundAnimationPass(TForm1& f);

// Ending a replay or returning to the title: the animation stops, its bitmaps stay.
void StopBackgroundAnimation(TForm1& f);

// Digits "0"-"9" then letters "A"-"Z" (10-35) up to the first other character, at most 128.
int ReadFrameSequence(std::string_view text, bool letters, int* sequence);

}  // namespace tsumugi
