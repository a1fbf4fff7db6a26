#pragma once
// The developer window of trace mode: the line the runner runs next, where it is, while the
// runner steps one line per click.

#include <string>

#include "platform/dialog_model.h"

namespace tsumugi {

class TForm1;

class TraceWindow {
 public:
  TraceWindow();
  TraceWindow(const TraceWindow&) = delete;
  TraceWindow& operator=(const TraceWindow&) = delete;

  // Opens, follows and closes the window with trace mode.
  void Update(TForm1& f);
  const std::string& Line() const { return line_; }

 private:
  DialogModel model_;
  bool shown_ = false;
  std::string line_;  // UTF-8
};

}  // namespace tsumugi
