#pragma once
// A progress line for long runs: redrawn in place on a terminal, every tenth otherwise.

#include <cstddef>
#include <string>

namespace tsumugi::tool {

class Progress {
 public:
  // Shows nothing for `total` of at most kQuietUpTo items.
  static constexpr std::size_t kQuietUpTo = 200;

  Progress(std::string verb, std::size_t total);
  void Advance();  // one more item done
  void Finish();   // ends a redrawn line

 private:
  void Show() const;

  std::string verb_;
  std::size_t total_;
  std::size_t done_ = 0;
  bool shown_;
  bool redraw_;
};

}  // namespace tsumugi::tool
