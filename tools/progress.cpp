#include "progress.h"

#include <cstdio>

#include "platform/terminal.h"

namespace tsumugi::tool {

Progress::Progress(std::string verb, std::size_t total)
    : verb_(std::move(verb)),
      total_(total),
      shown_(total > kQuietUpTo),
      redraw_(shown_ && IsTerminal(stderr)) {}

void Progress::Advance() {
  ++done_;
  if (!shown_) return;
  // Without a terminal every line stays in the log, so only each tenth is written.
  if (redraw_ || done_ * 10 / total_ != (done_ - 1) * 10 / total_) Show();
}

void Progress::Finish() {
  if (redraw_) std::fputc('\n', stderr);
  redraw_ = false;
}

void Progress::Show() const {
  std::fprintf(stderr, "%s%s %zu/%zu files%s", redraw_ ? "\r" : "", verb_.c_str(), done_, total_,
               redraw_ ? "" : "\n");
  std::fflush(stderr);
}

}  // namespace tsumugi::tool
