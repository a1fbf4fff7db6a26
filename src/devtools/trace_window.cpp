/*
 * Shows the script line the runner will fetch next, with the script's name and the read offset.
 * Update compares the wanted state with shown_ and opens, refills or closes the window to match.
 */
#include "devtools/trace_window.h"

#include <cstring>

#include "engine/form.h"
#include "platform/encoding.h"

namespace tsumugi {
namespace {

constexpr const char* kLineId = "TraceLine";
constexpr const char* kWhereId = "TraceWhere";

}  // namespace

TraceWindow::TraceWindow() {
  model_.caption = "Developer";
  // In the top-left corner, clear of the message window and the standing pictures.
  model_.width = 380;
  model_.height = 100;
  model_.left = 0;
  model_.top = 0;
  model_.controls = {
      {.id = kWhereId, .kind = ControlKind::kLabel},
      {.id = kLineId, .kind = ControlKind::kLabel, .width = 350},
  };
  model_.on_close = [this](DialogModel&, int) { shown_ = false; };
}

void TraceWindow::Update(TForm1& f) {
  if (!f.script.trace_mode) {
    // shown_ is cleared by the close callback, not here; a window closed while trace mode stays on
    // is therefore opened again by the next Update.
    if (shown_) f.platform.CloseToolWindow(model_);
    return;
  }
  const ScriptSaved& s = f.script.saved;
  // The runner fetches the line at the read offset next.
  std::string line;
  // The text ends at a zero byte or at the script's end: at offset 90 of 100, at most 10 bytes are
  // read.
  if (s.read_offset >= 0 && s.read_offset < s.script_size) {
    const auto* start =
        reinterpret_cast<const char*>(f.script.script_buffer.data() + s.read_offset);
    line = SjisToUtf8(std::string_view(
        start, strnlen(start, static_cast<std::size_t>(s.script_size - s.read_offset))));
  }
  if (line != line_ || !shown_) {
    line_ = std::move(line);
    model_.Find(kLineId)->caption = line_.empty() ? "(end of script)" : line_;
    model_.Find(kWhereId)->caption =
        SjisToUtf8(s.loaded_script_name) + " @" + std::to_string(s.read_offset);
  }
  if (!shown_) {
    shown_ = true;
    f.platform.OpenToolWindow(model_);
  }
}

}  // namespace tsumugi
