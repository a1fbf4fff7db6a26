#pragma once
// `@bg_anim`: background animations advanced by the frame loop, and their end.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// `@bg_anim`'s arguments in upper case, split at commas and trimmed.
std::vector<std::string> BackgroundAnimationFields(std::string_view args);

// The frames of `@bg_anim`'s fields: the field of each frame's
// picture name, or in the OFS form the first of its three offsets; then the sequence field
// ("#...", or ">..." played once in the named form) when one ends the list.
struct BackgroundFrameList {
  std::vector<std::size_t> frames;
  std::string_view sequence;
};
BackgroundFrameList ReadBackgroundFrameList(const std::vector<std::string>& fields);

// Digits "0"-"9" then letters "A"-"Z" (10-35) up to the first other character, at most 128.
int ReadFrameSequence(std::string_view text, bool letters, int* sequence);

}  // namespace tsumugi
