#pragma once
// `@efxanim`: a numbered series of masked full-screen pictures laid over the screen once.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

class TForm1;

// `@efxanim base[,period[,n...]]`.
struct EffectAnimationArgs {
  std::string base;
  int period_ms = 0;
  std::vector<int> numbers;  // the frames in the order shown; 0 to 99 when none are named
};
EffectAnimationArgs ScanEffectAnimationArgs(std::string_view args);

// The picture of the animation's frame `j`: the base and the frame's number in three digits.
std::string EffectAnimationFrameName(const EffectAnimationArgs& args, std::size_t j);

int CmdEfxanim(TForm1& f, char* args);

}  // namespace tsumugi
